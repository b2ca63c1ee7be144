// RANMC: the multiplicative congruential generator modulo 2^32 with the
// multiplier 663608941, its 32-bit state read as a signed number and mapped
// onto (0, 1).
#pragma once

#include <cstdint>

#include "support/arithmetic.hpp"

namespace generators {

// 663608941 = 0x278DDE6D; congruent to 5 mod 8, so from 1 the state visits all
// 2^30 values congruent to 1 mod 4.
inline constexpr std::int32_t congruential_multiplier = 663608941;

// scale = 2147483649 / 2^63 = 2^-32 (1 + 2^-31), bits 0x3DF0000000200000:
// the double nearest to 1/4294967294. The number is seed x scale + 0.5.
inline constexpr double congruential_scale = 0x1.00000002p-32;

// seed x scale + 0.5 formed exactly in extended and rounded once to double:
// the double nearest to (2^62 + 2147483649 seed) / 2^63. The numerator lies in
// 1 .. 2^63 - 2^32 - 3 for every state, so one conversion of that integer
// (one rounding) and an exact scaling by 2^-63 give the same bits.
inline double congruential_value(std::int32_t seed) {
  const std::int64_t numerator = (std::int64_t{1} << 62) + std::int64_t{2147483649} * seed;
  return support::store_double(static_cast<double>(numerator) * 0x1p-63);
}

// The generator: advances MSEED in place, the low 32 bits of the product
// kept as they wrap, and returns the number of the new state.
inline double RANMC(std::int32_t& MSEED) {
  support::mul32_in_place(MSEED, congruential_multiplier);
  return congruential_value(MSEED);
}

}  // namespace generators
