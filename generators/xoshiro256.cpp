#include "generators/xoshiro256.hpp"

#include "generators/splitmix64.hpp"

namespace generators {

Xoshiro256Words xoshiro256_seed_words(std::uint64_t seed) {
  SplitMix64 seeder(seed);
  Xoshiro256Words words{};
  for (auto& word : words) word = seeder.next_native();
  return words;
}

const Gf2Jump<4>& xoshiro256_jumps() {
  static const Gf2Jump<4> jumps(&xoshiro256_step);
  return jumps;
}

}  // namespace generators
