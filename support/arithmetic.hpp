// The arithmetic operations of the program beyond plain extended arithmetic:
// truncation to a 32-bit integer, the larger and smaller of two reals, and the
// 32-bit integer operations with two's-complement wrap-around and no
// undefined behaviour.
#pragma once

#include <cfloat>
#include <cstdint>

#include "support/extended.hpp"
#include "support/termination.hpp"

namespace support {

// The fraction of x discarded, then the low 32 bits of the 64-bit integer:
// 2147483648.0 -> -2147483648, -2147483649.0 -> 2147483647, 4294967296.5 -> 0.
// An integer part outside the 64-bit range is an invalid operation.
std::int32_t truncate_to_int32(const Extended& x);

// b when b >= a, else a: on equal operands the second operand.
const Extended& max_real(const Extended& a, const Extended& b);
// b when b < a, else a: on equal operands the first operand.
const Extended& min_real(const Extended& a, const Extended& b);

// The low 32 bits of the product: 663608941 * 663608941 -> -78431639.
constexpr std::int32_t mul32(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

// p := mul32(p, b); returns the new value.
constexpr std::int32_t mul32_in_place(std::int32_t& p, std::int32_t b) {
  p = mul32(p, b);
  return p;
}

namespace detail {
// |-2147483648| is 2^31 as an unsigned value.
constexpr std::uint32_t magnitude(std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  return value < 0 ? 0u - bits : bits;
}
constexpr std::int32_t with_sign(std::uint32_t magnitude, bool negative) {
  return static_cast<std::int32_t>(negative ? 0u - magnitude : magnitude);
}
}  // namespace detail

// Quotient of the magnitudes, negated when exactly one operand is negative:
// -7 / 2 -> -3, 7 / -2 -> -3, -2147483648 / -1 -> -2147483648 (2^31 unnegated).
// A zero divisor ends the program with the integer-divide report.
inline std::int32_t div32(std::int32_t a, std::int32_t b) {
  if (b == 0) report_startup_error(StartupError::integer_divide_by_zero);
  return detail::with_sign(detail::magnitude(a) / detail::magnitude(b), (a < 0) != (b < 0));
}

// Remainder with the sign of the dividend: -7 rem 2 -> -1, 7 rem -2 -> 1,
// -2147483648 rem -1 -> 0. A zero divisor ends the program as for div32.
inline std::int32_t rem32(std::int32_t a, std::int32_t b) {
  if (b == 0) report_startup_error(StartupError::integer_divide_by_zero);
  return detail::with_sign(detail::magnitude(a) % detail::magnitude(b), a < 0);
}

// Forces a value computed with excess precision (the x87 unit, where
// FLT_EVAL_METHOD is 2) to its declared format, as storing it to memory does.
// Where the host evaluates in the declared format this is the identity.
inline double store_double(double value) {
#if FLT_EVAL_METHOD == 0 || FLT_EVAL_METHOD == 1
  return value;
#else
  volatile double stored = value;
  return stored;
#endif
}
inline float store_single(float value) {
#if FLT_EVAL_METHOD == 0
  return value;
#else
  volatile float stored = value;
  return stored;
#endif
}

// The 32-bit sum and difference with wrap-around.
constexpr std::int32_t add32(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
constexpr std::int32_t sub32(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

}  // namespace support
