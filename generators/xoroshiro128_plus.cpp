#include "generators/xoroshiro128_plus.hpp"

#include "generators/splitmix64.hpp"

namespace generators {

Xoroshiro128Plus Xoroshiro128Plus::seeded(std::uint64_t seed) {
  SplitMix64 seeder(seed);
  const std::uint64_t first = seeder.next_native();
  return Xoroshiro128Plus(Xoroshiro128Words{first, seeder.next_native()});
}

const Gf2Jump<2>& xoroshiro128_jumps() {
  static const Gf2Jump<2> jumps(&xoroshiro128_step);
  return jumps;
}

}  // namespace generators
