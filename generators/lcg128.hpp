// The 128-bit linear congruential step under numpy's PCG64 and PCG64DXSM:
// s <- a s + c mod 2^128 on two 64-bit halves (support::UInt128), with its
// jump by repeated squaring and the PCG seeding.
#pragma once

#include <cstdint>

#include "support/uint128.hpp"

namespace generators {

using support::UInt128;

// The full product of two 64-bit words: the compiler's 128-bit integers
// where the target has them (one multiply instruction on 64-bit targets),
// support::multiply_64x64 elsewhere.
inline UInt128 full_product(std::uint64_t a, std::uint64_t b) {
#if defined(__SIZEOF_INT128__)
  __extension__ typedef unsigned __int128 Wide;
  const Wide product = static_cast<Wide>(a) * b;
  return UInt128{static_cast<std::uint64_t>(product >> 64), static_cast<std::uint64_t>(product)};
#else
  return support::multiply_64x64(a, b);
#endif
}

// a + b mod 2^128.
inline UInt128 add_mod_2_128(UInt128 a, UInt128 b) {
  UInt128 sum{a.high + b.high, a.low + b.low};
  if (sum.low < a.low) ++sum.high;
  return sum;
}

// a b mod 2^128.
inline UInt128 multiply_mod_2_128(UInt128 a, UInt128 b) {
  UInt128 product = full_product(a.low, b.low);
  product.high += a.high * b.low + a.low * b.high;
  return product;
}

struct Lcg128 {
  UInt128 multiplier;
  UInt128 increment;  // odd

  UInt128 step(UInt128 state) const {
    return add_mod_2_128(multiply_mod_2_128(multiplier, state), increment);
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
            add_mod_2_128(multiply_mod_2_128(total_increment, power_multiplier), power_increment);
      }
      power_increment =
          multiply_mod_2_128(add_mod_2_128(power_multiplier, UInt128{0, 1}), power_increment);
      power_multiplier = multiply_mod_2_128(power_multiplier, power_multiplier);
    }
    return add_mod_2_128(multiply_mod_2_128(total_multiplier, state), total_increment);
  }

  // PCG's seeding: from 0 one step, plus the initial state, one step.
  UInt128 seeded_state(UInt128 initial) const {
    return step(add_mod_2_128(step(UInt128{0, 0}), initial));
  }
};

// The increment of stream `sequence`: 2 sequence + 1 mod 2^128.
inline UInt128 pcg_increment(UInt128 sequence) {
  UInt128 increment = support::shift_left(sequence, 1);
  increment.low |= 1;
  return increment;
}

}  // namespace generators
