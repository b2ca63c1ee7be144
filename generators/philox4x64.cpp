#include "generators/philox4x64.hpp"

// Without a 128-bit integer type (32-bit targets) Random123 forms the
// 64 x 64-bit product of its rounds in portable C.
#if !defined(__SIZEOF_INT128__) && !defined(R123_USE_MULHILO64_C99)
#define R123_USE_MULHILO64_C99 1
#endif
#include <Random123/philox.h>

#include "generators/counter_blocks.hpp"
#include "generators/seed_sequence.hpp"

namespace generators {

std::array<std::uint64_t, 4> philox4x64_block(const std::array<std::uint64_t, 4>& counter,
                                              const std::array<std::uint64_t, 2>& key) {
  philox4x64_ctr_t in = {{counter[0], counter[1], counter[2], counter[3]}};
  philox4x64_key_t k = {{key[0], key[1]}};
  const philox4x64_ctr_t out = philox4x64_R(10, in, k);
  return {out.v[0], out.v[1], out.v[2], out.v[3]};
}

Philox4x64 Philox4x64::seeded(std::uint64_t seed) {
  const std::vector<std::uint64_t> words = seed_sequence_words(seed, 2);
  Philox4x64State state;
  state.key = {words[0], words[1]};
  return Philox4x64(state);
}

void Philox4x64::advance_counter(std::uint64_t blocks) {
  add_blocks(state_.counter, blocks);
  block_ = philox4x64_block(state_.counter, state_.key);
}

void Philox4x64::discard(std::uint64_t n) {
  if (n == 0) return;
  const BlockMove move = move_by(state_.used, n, 4);
  state_.used = move.used;
  if (move.blocks != 0) advance_counter(move.blocks);
}

}  // namespace generators
