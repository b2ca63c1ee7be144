#include "generators/pcg64_dxsm.hpp"

#include <vector>

#include "generators/seed_sequence.hpp"

namespace generators {

Pcg64Dxsm Pcg64Dxsm::seeded(std::uint64_t seed) {
  const std::vector<std::uint64_t> words = seed_sequence_words(seed, 4);
  Pcg64DxsmState state;
  state.increment = pcg_increment(UInt128{words[2], words[3]});
  // numpy seeds it as it seeds PCG64, whose two steps of the seeding take
  // PCG64's 128-bit multiplier, 0x2360ed051fc65da4 4385df649fccf645.
  const Lcg128 seeding{UInt128{0x2360ed051fc65da4, 0x4385df649fccf645}, state.increment};
  state.state = seeding.seeded_state(UInt128{words[0], words[1]});
  return Pcg64Dxsm(state);
}

}  // namespace generators
