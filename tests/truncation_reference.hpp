// The truncating conversion of an extended value to a 32-bit integer, the
// exact definition that RANPR's quotient follows: the fraction discarded,
// then the low 32 bits of the 64-bit integer read as signed. The program
// itself truncates with the host's conversion (generators/minstd_real.hpp);
// the tests hold it to this definition.
#pragma once

#include <cstdint>

#include "support/extended.hpp"
#include "support/termination.hpp"

namespace testing_reference {

// The integer part of x as a 64-bit integer; an integer part beyond the
// 64-bit range, an infinity or a NaN is an invalid operation (M6101).
// -2.75 -> -2, -0.5 -> 0.
inline std::int64_t truncate_to_int64(const support::Extended& x) {
  using support::Extended;
  using support::MathErrorKind;
  if (x.is_nan() || x.is_infinite()) support::report_math_error(MathErrorKind::invalid);
  if (x.is_zero()) return 0;
  // |x| = significand x 2^shift.
  const int biased = x.biased_exponent() == 0 ? 1 : x.biased_exponent();
  const int shift = biased - Extended::exponent_bias - 63;
  constexpr std::uint64_t two_to_63 = std::uint64_t{1} << 63;
  std::uint64_t magnitude = 0;
  if (shift > 0) {
    support::report_math_error(MathErrorKind::invalid);  // at least 2^64
  } else if (shift == 0) {
    magnitude = x.significand();  // 2^63 .. 2^64 - 1
  } else if (shift > -64) {
    magnitude = x.significand() >> -shift;
  }
  if (magnitude > two_to_63 || (magnitude == two_to_63 && !x.negative())) {
    support::report_math_error(MathErrorKind::invalid);
  }
  // Two's complement: -2^63 keeps its bit pattern.
  return static_cast<std::int64_t>(x.negative() ? std::uint64_t{0} - magnitude : magnitude);
}

// 2147483648.0 -> -2147483648, -2147483649.0 -> 2147483647, 4294967296.5 -> 0.
inline std::int32_t truncate_to_int32(const support::Extended& x) {
  const auto bits = static_cast<std::uint64_t>(truncate_to_int64(x));
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
}

}  // namespace testing_reference
