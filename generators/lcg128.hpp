// The 128-bit linear congruential step under numpy's PCG64 and PCG64DXSM:
// s <- a s + c mod 2^128 on two 64-bit halves (support::UInt128), with its
// jump by repeated squaring and the PCG seeding.
#pragma once

#include <cstdint>

#include "support/uint128.hpp"

namespace generators {

using support::UInt128;

// a b mod 2^128.
inline UInt128 multiply_mod_2_128(UInt128 a, UInt128 b) {
  UInt128 product = support::multiply_64x64(a.low, b.low);
  product.high += a.high * b.low + a.low * b.high;
  return product;
}

struct Lcg128 {
  UInt128 multiplier;
  UInt128 increment;  // odd

  UInt128 step(UInt128 state) const {
    return support::add(multiply_mod_2_128(multiplier, state), increment);
  }

  // The state n steps on: the affine map s -> A s + C of n steps, built by
  // squaring the one-step map (Brown, "Random number generation with
  // arbitrary strides", 1994). O(log n).
  UInt128 jump(UInt128 state, std::uint64_t n) const {
    UInt128 total_multiplier{0, 1}, total_increment{0, 0};
    UInt128 power_multiplier = multiplier, power_increment = increment;
    for (; n != 0; n >>= 1) {
      if (n & 1) {
        total_multiplier = multiply_mod_2_128(total_multiplier, power_multiplier);
        total_increment =
            support::add(multiply_mod_2_128(total_increment, power_multiplier), power_increment);
      }
      power_increment =
          multiply_mod_2_128(support::add(power_multiplier, UInt128{0, 1}), power_increment);
      power_multiplier = multiply_mod_2_128(power_multiplier, power_multiplier);
    }
    return support::add(multiply_mod_2_128(total_multiplier, state), total_increment);
  }

  // PCG's seeding: from 0 one step, plus the initial state, one step.
  UInt128 seeded_state(UInt128 initial) const {
    return step(support::add(step(UInt128{0, 0}), initial));
  }
};

// The increment of stream `sequence`: 2 sequence + 1 mod 2^128.
inline UInt128 pcg_increment(UInt128 sequence) {
  UInt128 increment = support::shift_left(sequence, 1);
  increment.low |= 1;
  return increment;
}

}  // namespace generators
