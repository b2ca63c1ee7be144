#include "generators/sfc64.hpp"

#include <vector>

#include "generators/seed_sequence.hpp"
#include "support/platform.hpp"

namespace generators {

Sfc64 Sfc64::seeded(std::uint64_t seed) {
  const std::vector<std::uint64_t> words = seed_sequence_words(seed, 3);
  Sfc64 engine(Sfc64State{words[0], words[1], words[2], 1});
  for (int i = 0; i < 12; ++i) engine.next_native();
  return engine;
}

void Sfc64::discard(std::uint64_t n) {
  constexpr std::uint64_t between_looks = std::uint64_t{1} << 20;
  while (n != 0) {
    const std::uint64_t steps = n < between_looks ? n : between_looks;
    for (std::uint64_t i = 0; i < steps; ++i) next_native();
    n -= steps;
    if (n != 0 && support::platform::interrupt_requested()) return;
  }
}

}  // namespace generators
