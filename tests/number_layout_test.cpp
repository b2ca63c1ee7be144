// The number layout: the digits of the 80-bit conversion, their rounding to
// the field, and the texts of integer and real items.
#include "console/number_layout.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <limits>
#include <string>

namespace {

using console::DecimalDigits;
using console::double_field;
using console::RealField;
using console::RealForm;
using console::single_field;

double double_from_bits(std::uint64_t bits) {
  return std::bit_cast<double>(bits);
}
double single_from_bits(std::uint32_t bits) {
  return static_cast<double>(std::bit_cast<float>(bits));  // exact widening
}

std::string real_text(double value, const RealField& field) {
  char buffer[console::max_number_text];
  return std::string(buffer, console::format_real(value, field, buffer));
}

std::string integer_text(std::int32_t value) {
  char buffer[console::max_number_text];
  return std::string(buffer, console::format_integer(value, buffer));
}

// One numeric item of a record, as the record writer places it.
struct Item {
  enum class Kind { integer, single, real } kind;
  double value;
};
Item integer_item(std::int32_t value) {
  return {Item::Kind::integer, static_cast<double>(value)};
}
Item single_bits(std::uint32_t bits) {
  return {Item::Kind::single, single_from_bits(bits)};
}
Item double_bits(std::uint64_t bits) {
  return {Item::Kind::real, double_from_bits(bits)};
}
Item double_item(double value) {
  return {Item::Kind::real, value};
}

// The line the console shows for the record: the label, then each item's
// text right-justified in its field, a field after the first one column wider.
std::string visible_line(const char* label, std::initializer_list<Item> items) {
  std::string line = label;
  int extra = 0;
  for (const Item& item : items) {
    std::string text;
    int width = 0;
    switch (item.kind) {
      case Item::Kind::integer:
        text = integer_text(static_cast<std::int32_t>(item.value));
        width = console::integer_field_width;
        break;
      case Item::Kind::single:
        text = real_text(item.value, single_field);
        width = single_field.width;
        break;
      case Item::Kind::real:
        text = real_text(item.value, double_field);
        width = double_field.width;
        break;
    }
    EXPECT_LE(text.size(), static_cast<std::size_t>(width)) << text;
    line += std::string(static_cast<std::size_t>(width + extra) - text.size(), ' ') + text;
    extra = 1;
  }
  return line;
}

TEST(NumberLayoutVisibleLines, ReportRecords) {
  struct Case {
    std::string actual;
    const char* expected;
  };
  const Case cases[] = {
      // Extremes of the double generators.
      {visible_line(" ZMAX = ", {double_item(0.5)}), " ZMAX =   5.000000000000000E-001"},
      {visible_line(" ZMAX = ", {double_item(0.9999999995343387)}),
       " ZMAX =   9.999999995343387E-001"},
      // Only 14 digits are nonzero; the field still shows 16 places.
      {visible_line(" ZMAX = ", {double_bits(0x3FEFFFFFE2E00000)}),
       " ZMAX =   9.999999457504600E-001"},
      {visible_line(" ZMIN = ", {double_item(4.656612875245797E-10)}),
       " ZMIN =   4.656612875245797E-010"},
      {visible_line(" ZMIN = ", {double_bits(0x3ED05F8000105F80)}),
       " ZMIN =   3.903638572409665E-006"},
      {visible_line(" ZMAX = ", {double_bits(0x3FEB3D7D96B67AFB)}),
       " ZMAX =   8.512561744317674E-001"},
      {visible_line(" ZMIN = ", {double_bits(0x3FA62830782C5061)}),
       " ZMIN =   4.327537028271489E-002"},
      {visible_line(" ZMIN = ", {double_bits(0x3EE069C0001069C0)}),
       " ZMIN =   7.826369257603392E-006"},
      {visible_line(" ZMAX = ", {double_bits(0x3FE82DEB36705BD6)}),
       " ZMAX =   7.556053221950332E-001"},
      {visible_line(" ZMIN = ", {double_bits(0x3EE069C00020D380)}),
       " ZMIN =   7.826369259425611E-006"},
      {visible_line(" ZMAX = ", {double_item(0.9346928959408276)}),
       " ZMAX =   9.346928959408276E-001"},

      // Extremes of the single generator: 16 digits cut to 7.
      {visible_line(" YMAX = ", {single_bits(0x3F000000)}), " YMAX =    5.000000E-01"},
      {visible_line(" YMAX = ", {single_bits(0x3F7FFFFC)}), " YMAX =    9.999998E-01"},
      {visible_line(" YMIN = ", {single_bits(0x37034DFE)}), " YMIN =    7.826367E-06"},
      {visible_line(" YMAX = ", {single_bits(0x3F416F57)}), " YMAX =    7.556052E-01"},
      {visible_line(" YMIN = ", {single_bits(0x3682FBFE)}), " YMIN =    3.903638E-06"},

      // Seeds: integers fill an 11-column field, whole doubles go F or E.
      {visible_line(" SEED = ", {integer_item(1)}), " SEED =           1"},
      {visible_line(" SEED = ", {integer_item(16807)}), " SEED =       16807"},
      {visible_line(" SEED = ", {integer_item(1043618065)}), " SEED =  1043618065"},
      {visible_line(" SEED = ", {integer_item(-1961617347)}), " SEED = -1961617347"},
      {visible_line(" SEED = ", {double_item(1.0)}), " SEED =        1.000000000000000"},
      {visible_line(" SEED = ", {double_item(16807.0)}), " SEED =    16807.000000000000000"},
      {visible_line(" SEED = ", {double_item(1043618065.0)}), " SEED =   1.043618065000000E+009"},
      {visible_line(" SEED = ", {double_item(1144108930.0)}), " SEED =   1.144108930000000E+009"},

      // Seconds, the widest F-form texts included.
      {visible_line("SECONDS = ", {double_item(0.0)}), "SECONDS =   0.000000000000000E+000"},
      {visible_line("SECONDS = ", {double_item(0.05)}), "SECONDS =   5.000000000000000E-002"},
      {visible_line("SECONDS = ", {double_item(12.36)}), "SECONDS =       12.360000000000000"},
      {visible_line("SECONDS = ", {double_item(-86399.95)}), "SECONDS =   -86399.950000000000000"},
      {visible_line("SECONDS = ", {double_item(-86399.25)}), "SECONDS =   -86399.250000000000000"},
      {visible_line("SECONDS = ", {double_item(9999999.99)}), "SECONDS =  9999999.990000000000000"},
      {visible_line("SECONDS = ", {double_item(10000000.0)}), "SECONDS =   1.000000000000000E+007"},
      // The exact difference of 45297.05 and 45296.78 as doubles.
      {visible_line("SECONDS = ", {double_bits(0x3FD147AE147C0000)}),
       "SECONDS =   2.700000000040745E-001"},

      // The range-failure record: the second field is one column wider.
      {visible_line("N, Y =", {integer_item(7), single_bits(0x3F800000)}),
       "N, Y =          7        1.000000"},
      {visible_line("N, Y =", {integer_item(123456), single_bits(0x00000000)}),
       "N, Y =     123456    0.000000E+00"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected);
}

// A digit string as the conversion's first stage gives it.
DecimalDigits digits_of(const char* text, int exponent) {
  DecimalDigits value;
  value.exponent = exponent;
  for (; *text != '\0'; ++text) value.digits[value.count++] = *text;
  return value;
}

std::string digit_string(const DecimalDigits& value) {
  return std::string(value.digits, static_cast<std::size_t>(value.count));
}

TEST(NumberLayoutDigits, SixteenUnroundedDigits) {
  struct Case {
    std::uint64_t bits;
    const char* digits;
    int exponent;
  };
  const Case cases[] = {
      // Basic
      {0x3FE0000000000000, "5", 0},                 // 0.5
      {0x3FF0000000000000, "1", 1},                 // 1.0: estimate 0, moved down a decade
      {0x40D069C000000000, "16807", 5},             // 16807.0
      {0x4028B851EB851EB8, "1236", 2},              // 12.36 = 12.3599999999999994...
      {0x3FEFFFFFE2E00000, "99999994575046", 0},    // trailing zeros dropped
      {0x3FEFFFFFFFFFFFFF, "9999999999999999", 0},  // largest double below 1
      // The bias is a hair under half a unit: an exact half of the 16th digit
      // goes down. 3801906481570168.5 exactly.
      {0x432B03A0AA9B42F1, "3801906481570168", 16},
      // Extremes
      {0x7FEFFFFFFFFFFFFF, "1797693134862316", 309},   // largest double
      {0x0010000000000000, "2225073858507201", -307},  // smallest normal
      {0x000FFFFFFFFFFFFF, "2225073858507201", -307},  // largest denormal
      {0x0000000000000001, "4940656458412465", -323},  // smallest denormal: 3 octal places
      // Sign
      {0xBFE0000000000000, "5", 0},  // -0.5, negative
      {0x8000000000000000, "0", 0},  // -0.0, not negative
  };
  for (const Case& c : cases) {
    const DecimalDigits value = console::decimal_digits(double_from_bits(c.bits));
    EXPECT_EQ(digit_string(value), c.digits) << std::hex << c.bits;
    EXPECT_EQ(value.exponent, c.exponent) << std::hex << c.bits;
    EXPECT_EQ(value.negative, c.bits == 0xBFE0000000000000) << std::hex << c.bits;
  }
}

TEST(NumberLayoutRounding, DigitStrings) {
  struct Case {
    const char* digits;
    int exponent;
    int keep;
    const char* rounded;
    int rounded_exponent;
  };
  const Case cases[] = {
      // Basic
      {"1234", 1, 7, "1234", 1},                 // shorter than kept: untouched
      {"12344", 1, 4, "1234", 1},                // "4" just cuts
      {"12345", 1, 4, "1235", 1},                // "5" rounds up
      {"12304", 1, 4, "123", 1},                 // the cut leaves a trailing zero
      {"9999997615814209", 0, 7, "9999998", 0},  // the single 0x3F7FFFFC
      // Carries
      {"12999997", 1, 7, "13", 1},          // through inner nines
      {"1299999952316284", 1, 7, "13", 1},  // the single 1.3f
      {"99999995", 0, 7, "1", 1},           // out of the first digit: one decade up
      {"99999994", 0, 7, "9999999", 0},
      // Just below 10^7 in F form: the carry makes P = 8.
      {"9999999500000001", 7, 7, "1", 8},
      {"95", -3, 1, "1", -2},  // keep 1
  };
  for (const Case& c : cases) {
    DecimalDigits value = digits_of(c.digits, c.exponent);
    console::round_digits(value, c.keep);
    EXPECT_EQ(digit_string(value), c.rounded) << c.digits << " keep " << c.keep;
    EXPECT_EQ(value.exponent, c.rounded_exponent) << c.digits << " keep " << c.keep;
  }
}

TEST(NumberLayoutForm, FixedPointFromOneToBelowTenMillion) {
  for (const RealField& field : {single_field, double_field}) {
    EXPECT_EQ(console::real_form(0, field), RealForm::exponent);
    EXPECT_EQ(console::real_form(1, field), RealForm::fixed);
    EXPECT_EQ(console::real_form(7, field), RealForm::fixed);
    EXPECT_EQ(console::real_form(8, field), RealForm::exponent);
    EXPECT_EQ(console::real_form(-5, field), RealForm::exponent);
  }
}

TEST(NumberLayoutReal, Texts) {
  struct Case {
    double value;
    const RealField& field;
    const char* text;
  };
  const Case cases[] = {
      // E/F boundaries, P = 0 to 8
      {double_from_bits(0x3FEFFFFFFFFFFFFF), double_field, "9.999999999999999E-001"},  // P = 0
      {1.5, double_field, "1.500000000000000"},                                        // P = 1
      {12.5, double_field, "12.500000000000000"},
      {123.5, double_field, "123.500000000000000"},
      {1234.5, double_field, "1234.500000000000000"},
      {12345.5, double_field, "12345.500000000000000"},
      {123456.5, double_field, "123456.500000000000000"},
      {1234567.5, double_field, "1234567.500000000000000"},  // P = 7
      {double_from_bits(0x416312CFFFFFFFFF), double_field,
       "9999999.999999998000000"},                             // largest below 10^7
      {-9999999.5, double_field, "-9999999.500000000000000"},  // fills the field
      {1.0e7, double_field, "1.000000000000000E+007"},         // P = 8
      {1.0, single_field, "1.000000"},
      {1234567.5, single_field, "1234568.000000"},  // 7 digits kept, "5" rounds up
      {9999999.0, single_field, "9999999.000000"},
      {1.0e7, single_field, "1.000000E+07"},

      // Rounding of singles to 7 digits
      {single_from_bits(0x3FA66666), single_field,
       "1.300000"},  // 1.2999999523: carry through nines
      {single_from_bits(0x3F7FFFFF), single_field, "9.999999E-01"},  // 0.99999994: "4" cuts

      // Extremes
      {double_from_bits(0x7FEFFFFFFFFFFFFF), double_field, "1.797693134862316E+308"},
      {double_from_bits(0xFFEFFFFFFFFFFFFF), double_field, "-1.797693134862316E+308"},
      {double_from_bits(0x0000000000000001), double_field, "4.940656458412465E-324"},
      {single_from_bits(0x7F7FFFFF), single_field, "3.402823E+38"},  // largest single
      {single_from_bits(0x00800000), single_field, "1.175494E-38"},  // smallest normal single
      {single_from_bits(0x00000001), single_field, "1.401298E-45"},  // smallest denormal single
      // A double beyond the single field's two exponent digits: the sign
      // takes the place of the "E".
      {1.0e100, single_field, "1.000000+100"},
      {-1.0e-101, single_field, "-1.000000-101"},

      // Zero never has a sign.
      {0.0, double_field, "0.000000000000000E+000"},
      {-0.0, double_field, "0.000000000000000E+000"},
      {-0.0, single_field, "0.000000E+00"},
      {-0.5, double_field, "-5.000000000000000E-001"},
  };
  for (const Case& c : cases) EXPECT_EQ(real_text(c.value, c.field), c.text) << c.value;
}

TEST(NumberLayoutReal, NotANumberAndInfinityHaveNoSign) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  // w - 2 characters: the record writer's blank fill then right-justifies
  // them like any number.
  EXPECT_EQ(real_text(nan, double_field), "                   NaN");
  EXPECT_EQ(real_text(-nan, double_field), "                   NaN");
  EXPECT_EQ(real_text(double_from_bits(0x7FF0000000000001), double_field),
            "                   NaN");  // signalling
  EXPECT_EQ(real_text(infinity, double_field), "              Infinity");
  EXPECT_EQ(real_text(-infinity, double_field), "              Infinity");
  EXPECT_EQ(real_text(nan, single_field), "          NaN");
  EXPECT_EQ(real_text(-infinity, single_field), "     Infinity");
}

TEST(NumberLayoutReal, CarriedFixedPointLayout) {
  // A carry out of the first digit in F form puts one more digit before the
  // point; for a double the text then fills the 24-column field exactly.
  char buffer[console::max_number_text];
  DecimalDigits value = digits_of("1", 8);
  std::size_t length = console::lay_out_real(value, RealForm::fixed, double_field, buffer);
  EXPECT_EQ(std::string(buffer, length), "10000000.000000000000000");
  length = console::lay_out_real(value, RealForm::fixed, single_field, buffer);
  EXPECT_EQ(std::string(buffer, length), "10000000.000000");
}

TEST(NumberLayoutInteger, Texts) {
  EXPECT_EQ(integer_text(0), "0");
  EXPECT_EQ(integer_text(-1), "-1");
  EXPECT_EQ(integer_text(2147483647), "2147483647");
  // The magnitude of the most negative value does not fit in 31 bits; the
  // text fills the 11-column field exactly.
  EXPECT_EQ(integer_text(std::numeric_limits<std::int32_t>::min()), "-2147483648");
}

// 16 digits and exponent of |x| rounded correctly, as an integer m with
// 10^15 <= m < 10^16 and x ~ m x 10^(exponent - 16).
struct Reference {
  std::uint64_t mantissa;
  int exponent;
};
Reference reference_digits(double x, int significant) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*e", significant - 1, std::fabs(x));
  Reference result{0, 0};
  const char* p = text;
  for (; *p != 'e'; ++p) {
    if (*p != '.') result.mantissa = result.mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
  }
  result.exponent = std::atoi(p + 1) + 1;
  return result;
}

// The conversion's digits cut to `significant` as the field does, as the
// same kind of integer.
Reference converted_digits(double x, int significant) {
  DecimalDigits value = console::decimal_digits(x);
  console::round_digits(value, significant);
  Reference result{0, value.exponent};
  for (int i = 0; i < significant; ++i) {
    result.mantissa = result.mantissa * 10 +
                      static_cast<std::uint64_t>(i < value.count ? value.digits[i] - '0' : 0);
  }
  return result;
}

// Within one unit of the last digit, across a change of decade included.
void expect_close(double x, int significant) {
  const Reference expected = reference_digits(x, significant);
  const Reference actual = converted_digits(x, significant);
  ASSERT_LE(std::abs(actual.exponent - expected.exponent), 1) << x;
  const std::uint64_t a =
      actual.exponent > expected.exponent ? actual.mantissa * 10 : actual.mantissa;
  const std::uint64_t b =
      expected.exponent > actual.exponent ? expected.mantissa * 10 : expected.mantissa;
  ASSERT_LE(a > b ? a - b : b - a, 1u)
      << x << " digits " << actual.mantissa << " e" << actual.exponent;
}

TEST(NumberLayoutDigits, EveryEstimateBucketAcrossTheRange) {
  // The exponent estimate reads the binary exponent and the top 8 significand
  // bits; both ends of every such bucket, denormals included, must land in
  // the working range and give a correct rounding to within one unit.
  for (int binade = -1074; binade <= 1023; ++binade) {
    for (int top = 128; top < 256; ++top) {
      const double low = std::ldexp(top / 128.0, binade);  // rounds among denormals
      const double high = std::nextafter(std::ldexp((top + 1) / 128.0, binade), 0.0);
      if (low != 0.0) expect_close(low, console::max_decimal_digits);
      expect_close(high, console::max_decimal_digits);  // 2^1024 steps back to the largest
    }
  }
  // Singles: the same digits cut to the field's 7.
  for (int binade = -149; binade <= 127; ++binade) {
    for (int top = 128; top < 256; ++top) {
      const float low = std::ldexp(static_cast<float>(top) / 128.0f, binade);
      const float high =
          std::nextafter(std::ldexp(static_cast<float>(top + 1) / 128.0f, binade), 0.0f);
      if (low != 0.0f) expect_close(low, single_field.significant_digits);
      expect_close(high, single_field.significant_digits);
    }
  }
}

}  // namespace
