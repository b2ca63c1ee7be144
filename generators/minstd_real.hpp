// RANPR: the minimal standard generator, state x 16807 modulo 2147483647,
// stepped in double-precision arithmetic: the quotient by the modulus comes
// from a multiplication by the reciprocal and a truncation.
#pragma once

#include <cstdint>

#include "generators/state_blocks.hpp"
#include "support/arithmetic.hpp"

namespace generators {

inline constexpr double ranpr_multiplier = 16807.0;    // 0x40D069C000000000
inline constexpr double ranpr_modulus = 2147483647.0;  // 0x41DFFFFFFFC00000
// The double nearest to 1/2147483647: 2147483649 / 2^62 = 2^-31 (1 + 2^-31),
// bits 0x3E00000000200000; used for the quotient and for the scaling.
inline constexpr double ranpr_reciprocal = 0x1.00000002p-31;

struct RealStep {
  double state;  // the new DSEED
  double value;  // the number drawn
};

// One step from `seed`, a whole number in 1 .. 2147483646.
//  1. P = seed x 16807, a whole number below 2^46, exact.
//  2. K = P x reciprocal truncated: floor(P / 2147483647), since the product
//     differs from the quotient by less than 2^-38 while the quotient lies at
//     least 1/2147483647 from a whole number (the modulus is prime). The
//     product rounded to double or to extended truncates alike.
//  3. state = P - K x 2147483647, every step exact.
//  4. value = state x reciprocal: exact in extended (63 bits), rounded once.
inline RealStep ranpr_step(double seed) {
  const double product = seed * ranpr_multiplier;
  const auto quotient = static_cast<std::int32_t>(product * ranpr_reciprocal);
  const double state = product - static_cast<double>(quotient) * ranpr_modulus;
  return RealStep{state, support::store_double(state * ranpr_reciprocal)};
}

inline double RANPR() {
  const RealStep step = ranpr_step(DSEED);
  DSEED = step.state;
  return step.value;
}

}  // namespace generators
