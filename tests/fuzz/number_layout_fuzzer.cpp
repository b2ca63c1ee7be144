// Fuzz target: the text of a real item for arbitrary bits. The first 8 bytes
// of an input are the bits of a double, the next 4 those of a single (little
// endian, missing bytes zero); each is laid out in its own field.
//
// For every value the text must
//  - fit its field: at most w characters, with one exception: a negative
//    value whose rounding carries to 10^7 keeps F form with 8 digits before
//    the point and its sign takes one more column (the program's only
//    negative number, the seconds across midnight, stays above -86400);
//  - have the shape of its form: F form "[-]ddd.ddd" with d digits after the
//    point, or E form "[-]d.ddd" and an exponent of e digits after "E" and
//    its sign; F form exactly for magnitudes from 1 up to 10^7, E form for
//    the rest (a rounding that carries to 1 or 10^7 keeps the form it
//    started in); never more than g significant digits;
//  - read back, exactly, to within one unit of its last significant digit
//    of the value;
//  - for a zero of either sign be the same text, with no minus sign;
//  - for a NaN or an infinity be w - 2 characters without a sign.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "console/number_layout.hpp"

namespace {

void require(bool holds, const char* what, std::string_view text) {
  if (holds) return;
  std::fprintf(stderr, "number_layout_fuzzer: %s: \"%.*s\"\n", what, static_cast<int>(text.size()),
               text.data());
  std::abort();
}

// A natural number of any size, in 32-bit limbs, lowest first: just enough
// to compare a decimal text with a binary value exactly.
class Natural {
 public:
  explicit Natural(std::uint64_t value = 0) {
    for (; value != 0; value >>= 32) limbs_.push_back(static_cast<std::uint32_t>(value));
  }

  Natural& multiply_add(std::uint32_t factor, std::uint32_t addend = 0) {
    std::uint64_t carry = addend;
    for (std::uint32_t& limb : limbs_) {
      const std::uint64_t product = std::uint64_t{limb} * factor + carry;
      limb = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
    trim();
    return *this;
  }
  Natural& times_power_of_ten(int exponent) {
    for (; exponent >= 9; exponent -= 9) multiply_add(1'000'000'000);
    for (; exponent > 0; --exponent) multiply_add(10);
    return *this;
  }
  Natural& times_power_of_two(int exponent) {
    limbs_.insert(limbs_.begin(), static_cast<std::size_t>(exponent / 32), 0u);
    const int bits = exponent % 32;
    if (bits != 0) multiply_add(std::uint32_t{1} << bits);
    trim();
    return *this;
  }

  friend Natural operator+(const Natural& a, const Natural& b) {
    Natural sum;
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < std::max(a.limbs_.size(), b.limbs_.size()) || carry != 0; ++i) {
      const std::uint64_t total = carry + a.limb(i) + b.limb(i);
      sum.limbs_.push_back(static_cast<std::uint32_t>(total));
      carry = total >> 32;
    }
    sum.trim();
    return sum;
  }
  friend bool operator<=(const Natural& a, const Natural& b) {
    if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size();
    for (std::size_t i = a.limbs_.size(); i-- > 0;) {
      if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i];
    }
    return true;
  }

 private:
  std::uint32_t limb(std::size_t i) const { return i < limbs_.size() ? limbs_[i] : 0; }
  void trim() {
    while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
  }
  std::vector<std::uint32_t> limbs_;
};

// A text taken apart: sign, all its digits as one whole number D, and the
// power of ten of its last digit, so that |text| = D x 10^last_place.
struct ParsedText {
  bool negative = false;
  bool exponent_form = false;
  std::string digits;      // integer and fraction digits, in order
  int integer_digits = 0;  // digits before the point
  int exponent = 0;        // E form: the printed exponent
  int last_place = 0;
};

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// Parses and checks the shape of a finite value's text in `field`.
ParsedText parse(std::string_view text, const console::RealField& field) {
  ParsedText parsed;
  std::size_t at = 0;
  if (at < text.size() && text[at] == '-') parsed.negative = true, ++at;
  while (at < text.size() && is_digit(text[at])) parsed.digits += text[at++];
  parsed.integer_digits = static_cast<int>(parsed.digits.size());
  require(parsed.integer_digits >= 1 && at < text.size() && text[at] == '.',
          "no digit and point at the front", text);
  ++at;
  const std::size_t fraction_start = at;
  while (at < text.size() && is_digit(text[at])) parsed.digits += text[at++];
  require(at - fraction_start == static_cast<std::size_t>(field.fraction_digits),
          "not d digits after the point", text);
  parsed.exponent_form = at < text.size();
  if (parsed.exponent_form) {
    // "E+007", or without the "E" when the exponent needs more than e digits.
    const bool has_letter = text[at] == 'E';
    if (has_letter) ++at;
    require(at < text.size() && (text[at] == '+' || text[at] == '-'), "no exponent sign", text);
    const bool exponent_negative = text[at++] == '-';
    const std::string_view exponent_digits = text.substr(at);
    const std::size_t wanted = static_cast<std::size_t>(field.exponent_digits);
    require(has_letter ? exponent_digits.size() == wanted : exponent_digits.size() > wanted,
            "an exponent of the wrong width", text);
    int exponent = 0;
    for (const char c : exponent_digits) {
      require(is_digit(c), "a non-digit in the exponent", text);
      exponent = exponent * 10 + (c - '0');
    }
    require(has_letter || exponent_digits[0] != '0', "a zero-filled exponent without E", text);
    parsed.exponent = exponent_negative ? -exponent : exponent;
    require(parsed.integer_digits == 1, "E form with more than one digit before the point", text);
    parsed.last_place = parsed.exponent - field.fraction_digits;
  } else {
    require(parsed.digits[0] != '0', "F form with a leading zero", text);
    parsed.last_place = -field.fraction_digits;
  }
  return parsed;
}

// Checks the text of one finite value.
void check_finite(double value, const console::RealField& field, std::string_view text) {
  const ParsedText parsed = parse(text, field);
  const bool zero = parsed.digits.find_first_not_of('0') == std::string::npos;
  require(!parsed.negative || !zero, "a zero with a minus sign", text);
  require(parsed.negative == std::signbit(value) || value == 0.0, "the wrong sign", text);

  // The digits shown: never more than g from the first nonzero one, the
  // places beyond them "0".
  const std::size_t first_nonzero = parsed.digits.find_first_not_of('0');
  const std::size_t last_nonzero = parsed.digits.find_last_not_of('0');
  if (!zero) {
    require(last_nonzero - first_nonzero + 1 <= static_cast<std::size_t>(field.significant_digits),
            "more than g significant digits", text);
  }

  // The form: F form from 1 to 10^7, E form below 1 or from 10^7 on; a
  // carry to 1 (0.99..9 -> 1.0E+000) or to 10^7 keeps the form it began in.
  if (parsed.exponent_form) {
    const bool carried_to_one = parsed.exponent == 0 && parsed.digits[0] == '1' &&
                                parsed.digits.find_first_not_of('0', 1) == std::string::npos;
    require(zero || parsed.exponent < 0 || parsed.exponent >= 7 || carried_to_one,
            "E form for a magnitude from 1 to 10^7", text);
    require(!zero || parsed.exponent == 0, "a zero with an exponent other than 0", text);
  } else {
    const bool carried_to_ten_million =
        parsed.integer_digits == 8 && parsed.digits[0] == '1' &&
        parsed.digits.find_first_not_of('0', 1) == std::string::npos;
    require(parsed.integer_digits <= 7 || carried_to_ten_million,
            "F form for a magnitude from 10^7 on", text);
  }

  // The width: within the field, but for a negative value carried to 10^7.
  const auto width = static_cast<std::size_t>(field.width);
  const bool negative_carry =
      parsed.negative && !parsed.exponent_form && parsed.integer_digits == 8;
  require(text.size() <= width || (negative_carry && text.size() == width + 1),
          "a text wider than its field", text);

  // Reading back: with |value| = m x 2^e and |text| = D x 10^k, and the unit
  // 10^u of the last significant digit shown (u = k in E form, where every
  // digit is significant; in F form the place of the g-th digit when digits
  // beyond it are cut), |D x 10^k - m x 2^e| <= 10^u. Everything is scaled
  // by 10^-k and 2^-e where those are negative, so all are whole numbers.
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const int biased = static_cast<int>(bits >> 52 & 0x7FF);
  const std::uint64_t fraction = bits & 0x000FFFFFFFFFFFFF;
  const std::uint64_t m = biased == 0 ? fraction : fraction | std::uint64_t{1} << 52;
  const int e = biased == 0 ? -1074 : biased - 1075;
  const int k = parsed.last_place;
  int u = k;
  if (!parsed.exponent_form) {
    const int shown =
        std::min(parsed.integer_digits + field.fraction_digits, field.significant_digits);
    u = parsed.integer_digits - shown;
  }
  const int scale10 = std::max(0, -k);
  const int scale2 = std::max(0, -e);
  Natural text_value;
  for (const char c : parsed.digits)
    text_value.multiply_add(10, static_cast<std::uint32_t>(c - '0'));
  text_value.times_power_of_ten(k + scale10).times_power_of_two(scale2);
  Natural binary_value(m);
  binary_value.times_power_of_two(e + scale2).times_power_of_ten(scale10);
  Natural unit(1);
  unit.times_power_of_ten(u + scale10).times_power_of_two(scale2);
  require(text_value <= binary_value + unit && binary_value <= text_value + unit,
          "the text is more than one unit of its last digit from the value", text);
}

void check(double value, const console::RealField& field) {
  char out[console::max_number_text + 1];
  std::memset(out, 0, sizeof out);
  const std::size_t length = console::format_real(value, field, out);
  require(length <= console::max_number_text, "a text beyond the buffer", {out, 0});
  const std::string_view text(out, length);
  require(out[console::max_number_text] == 0, "a write beyond the text", text);
  if (!std::isfinite(value)) {
    require(length == static_cast<std::size_t>(field.width - 2), "a non-finite text not w - 2 wide",
            text);
    require(text.find('-') == std::string_view::npos, "a non-finite text with a sign", text);
    return;
  }
  check_finite(value, field, text);
  if (value == 0.0) {
    char positive[console::max_number_text];
    const std::size_t positive_length = console::format_real(0.0, field, positive);
    require(text == std::string_view(positive, positive_length),
            "negative zero shown otherwise than zero", text);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::uint8_t bytes[12] = {};
  std::memcpy(bytes, data, std::min(size, sizeof bytes));
  std::uint64_t double_bits = 0;
  std::uint32_t single_bits = 0;
  for (int i = 7; i >= 0; --i) double_bits = double_bits << 8 | bytes[i];
  for (int i = 11; i >= 8; --i) single_bits = single_bits << 8 | bytes[i];
  check(std::bit_cast<double>(double_bits), console::double_field);
  check(static_cast<double>(std::bit_cast<float>(single_bits)), console::single_field);
  return 0;
}
