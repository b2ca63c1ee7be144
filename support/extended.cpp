#include "support/extended.hpp"

#include <bit>
#include <cassert>
#include <cstdint>
#include <utility>

#include "support/termination.hpp"
#include "support/uint128.hpp"

namespace support {
namespace {

// A binary format by its precision and the exponents of the leading bit of
// its normal numbers.
struct Format {
  int precision;
  int min_exponent;
  int max_exponent;
};
constexpr Format extended_format{64, -16382, 16383};
constexpr Format double_format{53, -1022, 1023};
constexpr Format single_format{24, -126, 127};

// significand x 2^lsb_exponent; the significand has at most `precision` bits.
struct Rounded {
  std::uint64_t significand;
  int lsb_exponent;
};

// An exact magnitude: bits x 2^exponent. The lowest bit may be a sticky bit
// standing for further nonzero bits below it, as long as the value carries at
// least two bits below the precision it is rounded to.
struct Exact {
  UInt128 bits;
  int exponent;
};

int leading_zeros_64(std::uint64_t value) {
  return count_leading_zeros(UInt128{0, value}) - 64;
}

// Rounds the nonzero magnitude to the format: to nearest, a tie to the value
// whose last significand bit is 0. Below the normal range the precision
// shrinks bit by bit down to the smallest denormal, and may round to zero.
Rounded round_to_format(Exact exact, const Format& format) {
  const int leading_zeros = count_leading_zeros(exact.bits);
  UInt128 bits = shift_left(exact.bits, leading_zeros);  // leading bit at 127
  const int leading_exponent = exact.exponent - leading_zeros + 127;

  int kept = format.precision;
  if (leading_exponent < format.min_exponent) kept -= format.min_exponent - leading_exponent;
  const int lsb_exponent = leading_exponent - kept + 1;
  if (kept < 0) return Rounded{0, lsb_exponent};  // below half the smallest denormal

  std::uint64_t significand = 0;
  UInt128 remainder = bits;  // kept == 0: every bit lies below the last place
  if (kept > 0) {
    significand = shift_right(bits, 128 - kept).low;
    remainder = subtract(bits, shift_left(UInt128{0, significand}, 128 - kept));
  }
  const UInt128 half = shift_left(UInt128{0, 1}, 127 - kept);
  const bool above_half = less(half, remainder);
  const bool tie = remainder == half;
  if (above_half || (tie && (significand & 1) != 0)) ++significand;

  Rounded result{significand, lsb_exponent};
  // A carry out of the top bit: 1.11..1 rounds to 10.00..0. Only the narrow
  // formats and extended denormals come here (round_to_extended keeps the
  // normal extended values), so kept < 64 and the shift is defined.
  assert(kept < 64);
  if (kept == format.precision && (significand >> kept) != 0) {
    result.significand >>= 1;
    ++result.lsb_exponent;
  }
  return result;
}

// Rounds to the 64-bit significand of a normal extended value, where a carry
// out of the top bit wraps the significand to zero; denormals go to
// round_to_format.
Rounded round_to_extended(Exact exact) {
  const int leading_zeros = count_leading_zeros(exact.bits);
  const UInt128 bits = shift_left(exact.bits, leading_zeros);
  const int leading_exponent = exact.exponent - leading_zeros + 127;
  if (leading_exponent >= extended_format.min_exponent) {
    std::uint64_t significand = bits.high;
    const std::uint64_t remainder = bits.low;
    const std::uint64_t half = std::uint64_t{1} << 63;
    int lsb_exponent = leading_exponent - 63;
    if (remainder > half || (remainder == half && (significand & 1) != 0)) {
      ++significand;
      if (significand == 0) {  // 0xFFFF...F + 1: carry out of the top bit
        significand = Extended::integer_bit;
        ++lsb_exponent;
      }
    }
    return Rounded{significand, lsb_exponent};
  }
  return round_to_format(exact, extended_format);  // denormal: fewer than 64 bits
}

Extended pack_extended(bool negative, Rounded rounded) {
  if (rounded.significand == 0) return Extended::from_fields(negative, 0, 0);
  const int top = 63 - leading_zeros_64(rounded.significand);
  const int leading_exponent = rounded.lsb_exponent + top;
  if (top == 63) {
    if (leading_exponent > extended_format.max_exponent) report_math_error(MathErrorKind::overflow);
    return Extended::from_fields(negative, leading_exponent + Extended::exponent_bias,
                                 rounded.significand);
  }
  // A denormal keeps the exponent of the smallest normal, without its integer
  // bit; a carry into bit 63 makes it the smallest normal.
  return Extended::from_fields(negative, 0, rounded.significand);
}

// The IEEE bits of a rounded value in a format of `exponent_width` bits.
std::uint64_t pack_ieee(bool negative, Rounded rounded, const Format& format, int exponent_width) {
  const int fraction_bits = format.precision - 1;
  const std::uint64_t sign = negative ? std::uint64_t{1} << (fraction_bits + exponent_width) : 0;
  if (rounded.significand == 0) return sign;
  const int top = 63 - leading_zeros_64(rounded.significand);
  const int leading_exponent = rounded.lsb_exponent + top;
  const std::uint64_t fraction_mask = (std::uint64_t{1} << fraction_bits) - 1;
  if (top == fraction_bits) {
    if (leading_exponent > format.max_exponent) report_math_error(MathErrorKind::overflow);
    const auto biased = static_cast<std::uint64_t>(leading_exponent + format.max_exponent);
    return sign | (biased << fraction_bits) | (rounded.significand & fraction_mask);
  }
  return sign | rounded.significand;  // denormal
}

// The magnitude of a finite extended value: significand x 2^exponent.
int lsb_exponent_of(const Extended& x) {
  const int biased = x.biased_exponent() == 0 ? 1 : x.biased_exponent();
  return biased - Extended::exponent_bias - 63;
}

Extended quiet_nan() {
  return Extended::from_fields(false, Extended::max_biased_exponent, 0xC000000000000000u);
}

Extended infinity(bool negative) {
  return Extended::from_fields(negative, Extended::max_biased_exponent, Extended::integer_bit);
}

Extended from_magnitude(bool negative, std::uint64_t magnitude) {
  if (magnitude == 0) return Extended{};
  const int shift = leading_zeros_64(magnitude);
  return Extended::from_fields(negative, Extended::exponent_bias + 63 - shift, magnitude << shift);
}

// Loads an IEEE value of the given layout exactly.
Extended from_ieee(std::uint64_t bits, int fraction_bits, int exponent_width) {
  const bool negative = ((bits >> (fraction_bits + exponent_width)) & 1) != 0;
  const int max_field = (1 << exponent_width) - 1;
  const int bias = max_field >> 1;
  const int field =
      static_cast<int>((bits >> fraction_bits) & static_cast<std::uint64_t>(max_field));
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << fraction_bits) - 1);
  const int align = 63 - fraction_bits;
  if (field == max_field) {
    return Extended::from_fields(negative, Extended::max_biased_exponent,
                                 Extended::integer_bit | (fraction << align));
  }
  if (field == 0) {
    if (fraction == 0) return Extended::from_fields(negative, 0, 0);
    // A denormal of the narrow format is a normal extended value.
    const int shift = leading_zeros_64(fraction);
    const int leading_exponent = (1 - bias) - fraction_bits + (63 - shift);
    return Extended::from_fields(negative, leading_exponent + Extended::exponent_bias,
                                 fraction << shift);
  }
  return Extended::from_fields(negative, field - bias + Extended::exponent_bias,
                               Extended::integer_bit | (fraction << align));
}

Extended add_signed(const Extended& a, bool b_negative, const Extended& b_magnitude_of) {
  const Extended& b = b_magnitude_of;
  if (a.is_nan() || b.is_nan()) return quiet_nan();
  if (a.is_infinite() || b.is_infinite()) {
    if (a.is_infinite() && b.is_infinite() && a.negative() != b_negative)
      report_math_error(MathErrorKind::invalid);  // infinity minus infinity
    return a.is_infinite() ? a : infinity(b_negative);
  }
  if (b.is_zero()) {
    // x + 0 is x; (-0) + (-0) is -0, (+0) + (-0) is +0.
    if (a.is_zero()) return Extended::from_fields(a.negative() && b_negative, 0, 0);
    return a;
  }
  if (a.is_zero()) return Extended::from_fields(b_negative, b.biased_exponent(), b.significand());

  // Both significands with the leading bit at 126, leaving a bit for the
  // carry and 63 guard bits; the smaller operand is aligned with a sticky bit.
  Exact x{UInt128{a.significand() >> 1, a.significand() << 63}, lsb_exponent_of(a) - 63};
  Exact y{UInt128{b.significand() >> 1, b.significand() << 63}, lsb_exponent_of(b) - 63};
  bool x_negative = a.negative();
  bool y_negative = b_negative;
  // Order by magnitude: (biased exponent, significand) compares magnitudes.
  const bool swap =
      b.biased_exponent() > a.biased_exponent() ||
      (b.biased_exponent() == a.biased_exponent() && b.significand() > a.significand());
  if (swap) {
    std::swap(x, y);
    std::swap(x_negative, y_negative);
  }
  y.bits = shift_right_sticky(y.bits, x.exponent - y.exponent);

  Exact sum{x_negative == y_negative ? add(x.bits, y.bits) : subtract(x.bits, y.bits), x.exponent};
  if (sum.bits == UInt128{}) return Extended{};  // x - x is +0 under round to nearest
  return pack_extended(x_negative, round_to_extended(sum));
}

}  // namespace

Extended Extended::from_int32(std::int32_t value) {
  return from_int64(value);
}

Extended Extended::from_int64(std::int64_t value) {
  const std::uint64_t magnitude = value < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(value)
                                            : static_cast<std::uint64_t>(value);
  return from_magnitude(value < 0, magnitude);
}

Extended Extended::from_double(double value) {
  return from_ieee(std::bit_cast<std::uint64_t>(value), 52, 11);
}

Extended Extended::from_float(float value) {
  return from_ieee(std::bit_cast<std::uint32_t>(value), 23, 8);
}

double Extended::to_double() const {
  if (is_nan()) return std::bit_cast<double>(std::uint64_t{0x7FF8000000000000u});
  const std::uint64_t sign = negative_ ? std::uint64_t{1} << 63 : 0;
  if (is_infinite()) return std::bit_cast<double>(sign | 0x7FF0000000000000u);
  if (is_zero()) return std::bit_cast<double>(sign);
  const Rounded rounded =
      round_to_format(Exact{UInt128{0, significand_}, lsb_exponent_of(*this)}, double_format);
  return std::bit_cast<double>(pack_ieee(negative_, rounded, double_format, 11));
}

float Extended::to_float() const {
  if (is_nan()) return std::bit_cast<float>(std::uint32_t{0x7FC00000u});
  const std::uint32_t sign = negative_ ? std::uint32_t{1} << 31 : 0;
  if (is_infinite()) return std::bit_cast<float>(sign | 0x7F800000u);
  if (is_zero()) return std::bit_cast<float>(sign);
  const Rounded rounded =
      round_to_format(Exact{UInt128{0, significand_}, lsb_exponent_of(*this)}, single_format);
  return std::bit_cast<float>(
      static_cast<std::uint32_t>(pack_ieee(negative_, rounded, single_format, 8)));
}

Extended operator+(const Extended& a, const Extended& b) {
  return add_signed(a, b.negative(), b);
}

Extended operator-(const Extended& a, const Extended& b) {
  return add_signed(a, !b.negative(), b);
}

Extended operator*(const Extended& a, const Extended& b) {
  const bool negative = a.negative() != b.negative();
  if (a.is_nan() || b.is_nan()) return quiet_nan();
  if (a.is_infinite() || b.is_infinite()) {
    if (a.is_zero() || b.is_zero()) report_math_error(MathErrorKind::invalid);  // 0 x infinity
    return infinity(negative);
  }
  if (a.is_zero() || b.is_zero()) return Extended::from_fields(negative, 0, 0);
  const Exact product{multiply_64x64(a.significand(), b.significand()),
                      lsb_exponent_of(a) + lsb_exponent_of(b)};
  return pack_extended(negative, round_to_extended(product));
}

Extended operator/(const Extended& a, const Extended& b) {
  const bool negative = a.negative() != b.negative();
  if (a.is_nan() || b.is_nan()) return quiet_nan();
  if (a.is_infinite()) {
    if (b.is_infinite()) report_math_error(MathErrorKind::invalid);  // infinity / infinity
    return infinity(negative);
  }
  if (b.is_infinite()) return Extended::from_fields(negative, 0, 0);
  if (b.is_zero()) {
    if (a.is_zero()) report_math_error(MathErrorKind::invalid);  // 0 / 0
    report_math_error(MathErrorKind::divide_by_zero);
  }
  if (a.is_zero()) return Extended::from_fields(negative, 0, 0);

  // Normalise both significands (denormal operands have leading zeros), then
  // divide bit by bit: quotient = floor(dividend x 2^66 / divisor), which has
  // 66 or 67 bits, plus a sticky bit for a nonzero remainder.
  const int dividend_shift = leading_zeros_64(a.significand());
  const int divisor_shift = leading_zeros_64(b.significand());
  const std::uint64_t dividend = a.significand() << dividend_shift;
  const std::uint64_t divisor = b.significand() << divisor_shift;
  constexpr int quotient_extra_bits = 66;

  UInt128 remainder{};
  UInt128 quotient{};
  for (int bit = 63 + quotient_extra_bits; bit >= 0; --bit) {
    const std::uint64_t next =
        bit >= quotient_extra_bits ? (dividend >> (bit - quotient_extra_bits)) & 1 : 0;
    remainder = add(shift_left(remainder, 1), UInt128{0, next});
    quotient = shift_left(quotient, 1);
    if (!less(remainder, UInt128{0, divisor})) {
      remainder = subtract(remainder, UInt128{0, divisor});
      quotient.low |= 1;
    }
  }
  if (!(remainder == UInt128{})) quotient.low |= 1;  // sticky
  const int exponent = (lsb_exponent_of(a) - dividend_shift) -
                       (lsb_exponent_of(b) - divisor_shift) - quotient_extra_bits;
  return pack_extended(negative, round_to_extended(Exact{quotient, exponent}));
}

std::weak_ordering operator<=>(const Extended& a, const Extended& b) {
  if (a.is_nan() || b.is_nan()) report_math_error(MathErrorKind::invalid);
  if (a.is_zero() && b.is_zero()) return std::weak_ordering::equivalent;
  if (a.negative() != b.negative()) {
    return a.negative() ? std::weak_ordering::less : std::weak_ordering::greater;
  }
  // Same sign: order the magnitudes by (biased exponent, significand).
  std::weak_ordering magnitude = std::weak_ordering::equivalent;
  if (a.biased_exponent() != b.biased_exponent()) {
    magnitude = a.biased_exponent() < b.biased_exponent() ? std::weak_ordering::less
                                                          : std::weak_ordering::greater;
  } else if (a.significand() != b.significand()) {
    magnitude =
        a.significand() < b.significand() ? std::weak_ordering::less : std::weak_ordering::greater;
  }
  if (!a.negative()) return magnitude;
  return 0 <=> magnitude;
}

}  // namespace support
