#include "console/number_layout.hpp"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdint>

#include "console/power_table.hpp"
#include "support/extended.hpp"
#include "support/uint128.hpp"

namespace console {
namespace {

// The estimate of the decimal exponent from the register fields of a nonzero
// |x|: S = E x 0x4D10 + 0x4D x (E >> 8) + 0x9A x B - 0x134312F4 in 32-bit
// arithmetic and P = S >> 16, E the biased exponent and B the top 8 bits of
// the significand. 0x4D10 / 2^16 + 0x4D / 2^24 = 0.30102998 is log10(2) to
// 7 digits (E >> 8 stands for E / 256); 0x9A x B / 2^16 follows log10 of the
// significand along a chord below it. So the estimate is never above the
// exponent of 0.d1d2... x 10^P and at most one below it: over every double,
// |x| x 10^-P lies between 0.1001 and 1.067. The sum is formed unsigned and
// read as signed (well defined since C++20), and >> of a negative value is
// the arithmetic shift.
// 1.0: E = 0x3FFF, B = 0x80 -> S = 65519, P = 0; 0.5: S = 45791, P = 0.
int estimate_decimal_exponent(const support::Extended& magnitude) {
  const auto e = static_cast<std::uint32_t>(magnitude.biased_exponent());
  const auto b = static_cast<std::uint32_t>(magnitude.significand() >> 56);
  const std::uint32_t s = e * 0x4D10u + 0x4Du * (e >> 8) + 0x9Au * b - 0x134312F4u;
  return static_cast<std::int32_t>(s) >> 16;
}

// y x 10^-p, multiplying by the table's powers for the octal digits of |p|,
// lowest first, each product rounded to 64 bits. Requires |p| <= 383.
// p = 83 (octal 123): y x 10^-3, then x 10^-16, then x 10^-64.
support::Extended scale_by_power_of_ten(support::Extended y, int p) {
  const support::Extended* powers = p > 0 ? negative_powers_of_ten : positive_powers_of_ten;
  unsigned magnitude = p > 0 ? static_cast<unsigned>(p) : 0u - static_cast<unsigned>(p);
  assert(magnitude <= power_table_max_exponent);
  for (int place = 0; magnitude != 0; ++place, magnitude >>= 3) {
    const int digit = static_cast<int>(magnitude & 7u);
    if (digit != 0) y = y * powers[power_table_index(place, digit)];
  }
  return y;
}

// A fraction with 72 bits after the binary point, kept in the low 72 bits of
// a 128-bit value; the bits above them take the digit of each step.
constexpr int fraction_bits = 72;

// y as a 72-bit fraction: its significand shifted right by 16382 minus its
// biased exponent, the bits shifted out kept in the low 8 bits. Requires
// 2^-4 <= y < 1 (step 5 may leave y a hair below 0.1), so the shift is 0 to 3
// and nothing is lost.
support::UInt128 to_fraction(const support::Extended& y) {
  const int shift = (support::Extended::exponent_bias - 1) - y.biased_exponent();
  assert(shift >= 0 && shift <= 3);
  const support::UInt128 widened{y.significand() >> 56, y.significand() << 8};
  return support::shift_right(widened, shift);
}

// The next digit of the fraction: fraction x 10, the part above the binary
// point returned, the fraction keeping its 72 bits.
int next_digit(support::UInt128& fraction) {
  const support::UInt128 low_product = support::multiply_64x64(fraction.low, 10);
  const std::uint64_t high = fraction.high * 10 + low_product.high;  // below 2^76
  fraction = support::UInt128{high & 0xFF, low_product.low};
  return static_cast<int>(high >> (fraction_bits - 64));
}

bool is_zero(const DecimalDigits& value) {
  return value.count == 1 && value.digits[0] == '0';
}

char digit_at(const DecimalDigits& value, int index) {
  return index < value.count ? value.digits[index] : '0';
}

// True when every text of the field fits in max_number_text: an F-form text
// takes at most w + 1 (sign and a carried digit), an E-form text at most a
// sign, d + 2 digits and point, "E", the exponent's sign and max(e, 3) digits.
[[maybe_unused]] bool field_is_sound(const RealField& field) {
  return field.width >= 10 && field.fraction_digits >= 1 && field.exponent_digits >= 1 &&
         field.significant_digits >= 1 && field.significant_digits <= max_decimal_digits &&
         field.width + 1 <= static_cast<int>(max_number_text) &&
         field.fraction_digits + std::max(field.exponent_digits + 5, 7) <=
             static_cast<int>(max_number_text);
}

// "NaN" or "Infinity" right-justified in w - 2 characters, no sign.
std::size_t format_non_finite(bool nan, const RealField& field, char* out) {
  const std::size_t length = static_cast<std::size_t>(field.width - 2);
  const char* word = nan ? "NaN" : "Infinity";
  const std::size_t word_length = nan ? 3 : 8;
  std::fill(out, out + (length - word_length), ' ');
  std::copy(word, word + word_length, out + (length - word_length));
  return length;
}

}  // namespace

DecimalDigits decimal_digits(double x) {
  DecimalDigits result;

  // 1. Zero of either sign: "0", exponent 0, no sign.
  if (x == 0.0) {
    result.count = 1;
    result.digits[0] = '0';
    return result;
  }

  // 2. The sign aside, |x| in the register format. The extended arithmetic is
  // always 64-bit and round to nearest, so there is no setting to switch.
  const support::Extended loaded = support::Extended::from_double(x);
  result.negative = loaded.negative();
  const support::Extended magnitude = result.negative ? -loaded : loaded;

  // 3. Estimate the decimal exponent.
  int p = estimate_decimal_exponent(magnitude);

  // 4. Scale into 0.1 <= y < 1, or 1 <= y < 1.067 when the estimate is one low.
  support::Extended y = scale_by_power_of_ten(magnitude, p);

  // 5. One decade down when the bias would carry y to 1 or beyond:
  // 1.0 estimates P = 0 and becomes 0.1 x 10^1.
  if (y >= scaled_limit) {
    ++p;
    y = y * one_tenth;
  }

  // 6. Sixteen digits of the biased fraction, not rounded; y < 1 - 922 x 2^-64
  // keeps the biased fraction below 1.
  support::UInt128 fraction = support::add(to_fraction(y), support::UInt128{0, digit_bias << 8});
  for (int i = 0; i < max_decimal_digits; ++i) {
    result.digits[i] = static_cast<char>('0' + next_digit(fraction));
  }
  int count = max_decimal_digits;
  while (count > 1 && result.digits[count - 1] == '0') --count;
  assert(result.digits[0] != '0');
  result.count = count;
  result.exponent = p;
  return result;
}

RealForm real_form(int exponent, const RealField& field) {
  const int widest = field.width - field.fraction_digits - 2;
  return exponent >= 1 && exponent <= widest ? RealForm::fixed : RealForm::exponent;
}

void round_digits(DecimalDigits& value, int keep) {
  assert(keep >= 1);
  if (value.count <= keep) return;
  const bool round_up = value.digits[keep] >= '5';
  value.count = keep;
  if (round_up) {
    // Carry through the nines: "12999|7" -> "13".
    int last = keep - 1;
    while (last >= 0 && value.digits[last] == '9') --last;
    if (last < 0) {
      // Out of the first digit: "99999|5" -> "1", one decade up.
      value.digits[0] = '1';
      value.count = 1;
      ++value.exponent;
      return;
    }
    ++value.digits[last];
    value.count = last + 1;
  }
  while (value.count > 1 && value.digits[value.count - 1] == '0') --value.count;
}

std::size_t lay_out_real(const DecimalDigits& value, RealForm form, const RealField& field,
                         char* out) {
  assert(field_is_sound(field));
  char* next = out;
  if (value.negative) *next++ = '-';

  if (form == RealForm::fixed) {
    // "16807" x 10^5 -> 16807.000000000000000
    assert(value.exponent >= 1 && value.exponent <= field.width - field.fraction_digits - 1);
    for (int i = 0; i < value.exponent; ++i) *next++ = digit_at(value, i);
    *next++ = '.';
    for (int i = 0; i < field.fraction_digits; ++i) *next++ = digit_at(value, value.exponent + i);
    return static_cast<std::size_t>(next - out);
  }

  // "5" x 10^0 -> 5.000000000000000E-001; zero shows the exponent 0.
  *next++ = digit_at(value, 0);
  *next++ = '.';
  for (int i = 1; i <= field.fraction_digits; ++i) *next++ = digit_at(value, i);

  const int exponent = is_zero(value) ? 0 : value.exponent - 1;
  const unsigned magnitude =
      exponent < 0 ? 0u - static_cast<unsigned>(exponent) : static_cast<unsigned>(exponent);
  int exponent_length = 1;
  for (unsigned rest = magnitude / 10; rest != 0; rest /= 10) ++exponent_length;
  // An exponent wider than its e digits takes the place of the "E":
  // 1e100 in the single field -> 1.000000+100.
  if (exponent_length <= field.exponent_digits) {
    *next++ = 'E';
    exponent_length = field.exponent_digits;
  }
  *next++ = exponent < 0 ? '-' : '+';
  unsigned rest = magnitude;
  for (int i = exponent_length - 1; i >= 0; --i) {
    next[i] = static_cast<char>('0' + rest % 10);
    rest /= 10;
  }
  next += exponent_length;
  return static_cast<std::size_t>(next - out);
}

std::size_t format_integer(std::int32_t value, char* out) {
  // The magnitude unsigned, so -2147483648 needs no special case.
  const auto bits = static_cast<std::uint32_t>(value);
  std::uint32_t magnitude = value < 0 ? 0u - bits : bits;
  char reversed[10];
  int count = 0;
  do {
    reversed[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);

  char* next = out;
  if (value < 0) *next++ = '-';
  while (count > 0) *next++ = reversed[--count];
  return static_cast<std::size_t>(next - out);
}

std::size_t format_real(double value, const RealField& field, char* out) {
  assert(field_is_sound(field));
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
  constexpr std::uint64_t exponent_mask = 0x7FF0000000000000;
  if ((bits & exponent_mask) == exponent_mask) {
    return format_non_finite((bits & 0x000FFFFFFFFFFFFF) != 0, field, out);
  }

  DecimalDigits digits = decimal_digits(value);
  const RealForm form = real_form(digits.exponent, field);
  // F form shows P digits before the point, E form one; both d after it.
  const int wanted =
      form == RealForm::fixed ? digits.exponent + field.fraction_digits : field.fraction_digits + 1;
  round_digits(digits, std::min(wanted, field.significant_digits));
  return lay_out_real(digits, form, field, out);
}

}  // namespace console
