// The text of a numeric item of a free-format record: integers in a field of
// 11 columns, singles in 15, doubles in 24. The real conversion runs in
// stages that can be tested alone:
//   decimal_digits  binary value -> up to 16 decimal digits and an exponent
//   real_form       fixed point (F) or with an exponent (E)
//   round_digits    the digits cut to what the field shows, with carry
//   lay_out_real    the digits laid out as the field's text
// format_real runs them in that order.
//
// The digits come from a fixed 80-bit algorithm, not from a correctly
// rounded conversion; transcripts depend on its exact output.
#pragma once

#include <cstddef>
#include <cstdint>

namespace console {

// Field parameters of a real item.
struct RealField {
  int width;               // w: columns of the field
  int fraction_digits;     // d: digits after the decimal point
  int exponent_digits;     // e: digits of the exponent in E form
  int significant_digits;  // g: most significant digits shown
};
inline constexpr RealField single_field{15, 6, 2, 7};
inline constexpr RealField double_field{24, 15, 3, 16};
inline constexpr int integer_field_width = 11;

// Most digits the conversion produces.
inline constexpr int max_decimal_digits = 16;

// 0.d1 d2 ... dn x 10^exponent, 1 to 16 digits, the first not "0", trailing
// zeros dropped. Zero of either sign gives "0", exponent 0, not negative.
struct DecimalDigits {
  bool negative = false;
  int exponent = 0;
  int count = 0;
  char digits[max_decimal_digits] = {};  // '0'..'9', not terminated
};

// The 16 unrounded digits of x and its decimal exponent; requires x finite.
// 0.5 -> "5" x 10^0, 1.0 -> "1" x 10^1, 12.36 -> "1236" x 10^2.
DecimalDigits decimal_digits(double x);

enum class RealForm { fixed, exponent };

// F form when 1 <= exponent <= w - d - 2 (magnitudes from 1 to just below
// 10^7 for both fields), E form otherwise, zero included.
RealForm real_form(int exponent, const RealField& field);

// Cuts the digits to at most `keep`, adding one to the last kept digit when
// the first digit cut off is 5 to 9; a carry out of the first digit gives "1"
// and raises the exponent. Trailing zeros are dropped again. Requires
// 1 <= keep; a value with `keep` digits or fewer is left as it is.
// "99999995" keep 7 -> "1" with exponent + 1; "12349" keep 4 -> "1235".
void round_digits(DecimalDigits& value, int keep);

// Longest text of any item: 24 columns for a double, one more for the field
// of an F-form value whose rounding carried (never for the program's own
// singles and doubles), and room to spare.
inline constexpr std::size_t max_number_text = 32;

// Writes the digits laid out in `form` (no blank fill) into `out`, digit
// places beyond the digit string as "0"; returns the text's length.
std::size_t lay_out_real(const DecimalDigits& value, RealForm form, const RealField& field,
                         char* out);

// Writes the text of the integer (no blank fill) into `out`; returns its
// length, at most 11.
std::size_t format_integer(std::int32_t value, char* out);

// Writes the text of the real (no blank fill) into `out`; returns its length.
// A single is widened exactly to double first. A NaN or an infinity gives
// w - 2 characters without a sign: "NaN" or "Infinity" right-justified.
std::size_t format_real(double value, const RealField& field, char* out);

}  // namespace console
