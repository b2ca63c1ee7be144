// Derives the power table and the two digit constants again with exact
// integer arithmetic and compares them bit for bit.
#include "console/power_table.hpp"

#include <gtest/gtest.h>

#include <boost/multiprecision/cpp_int.hpp>
#include <cstdint>

namespace {

using boost::multiprecision::cpp_int;
using console::power_table_size;
using support::Extended;

struct Nearest {
  Extended value;
  bool tie = false;  // the exact value lay halfway between two extended values
};

// The extended value nearest to numerator / denominator (both positive), ties
// to even, flagged. The significand is round(q x 2^(63 - e)) with 2^e <= q < 2^(e+1).
Nearest nearest_extended(const cpp_int& numerator, const cpp_int& denominator) {
  int e = static_cast<int>(msb(numerator)) - static_cast<int>(msb(denominator));
  const auto at_least_power = [&](int exponent) {  // q >= 2^exponent
    return exponent >= 0 ? numerator >= (denominator << exponent)
                         : (numerator << -exponent) >= denominator;
  };
  if (!at_least_power(e)) --e;

  cpp_int scaled_numerator = numerator;
  cpp_int scaled_denominator = denominator;
  if (63 - e >= 0) {
    scaled_numerator <<= 63 - e;
  } else {
    scaled_denominator <<= e - 63;
  }
  cpp_int quotient = scaled_numerator / scaled_denominator;
  const cpp_int twice_remainder = 2 * (scaled_numerator % scaled_denominator);

  Nearest result;
  result.tie = twice_remainder == scaled_denominator;
  if (twice_remainder > scaled_denominator || (result.tie && (quotient & 1) != 0)) ++quotient;
  if (quotient == (cpp_int{1} << 64)) {
    quotient >>= 1;
    ++e;
  }
  result.value = Extended::from_fields(false, e + Extended::exponent_bias,
                                       static_cast<std::uint64_t>(quotient));
  return result;
}

cpp_int power_of_ten(int k) {
  cpp_int result = 1;
  for (int i = 0; i < k; ++i) result *= 10;
  return result;
}

void expect_same(const Extended& expected, const Extended& actual, const char* what, int k) {
  EXPECT_TRUE(expected.same_bits(actual))
      << what << " 10^" << k << ": expected exponent 0x" << std::hex << expected.biased_exponent()
      << " significand 0x" << expected.significand() << ", table has 0x" << actual.biased_exponent()
      << " 0x" << actual.significand();
}

TEST(PowerTable, ExponentsFollowTheOctalPlaces) {
  // Entry (place, a) must be 10^(a x 8^place), or the scaling multiplies by
  // the wrong power.
  for (int place = 0; place < console::power_table_places; ++place) {
    const int last_digit = place == 2 ? 5 : 7;
    for (int digit = 1; digit <= last_digit; ++digit) {
      EXPECT_EQ(console::power_table_exponents[console::power_table_index(place, digit)],
                digit << (3 * place));
    }
  }
  EXPECT_EQ(console::power_table_max_exponent, 5 * 64 + 7 * 8 + 7);
}

TEST(PowerTable, EachPowerIsTheNearestExtendedValue) {
  for (int i = 0; i < power_table_size; ++i) {
    const int k = console::power_table_exponents[i];
    const Nearest positive = nearest_extended(power_of_ten(k), 1);
    const Nearest negative = nearest_extended(1, power_of_ten(k));
    EXPECT_FALSE(positive.tie) << "10^" << k;
    EXPECT_FALSE(negative.tie) << "10^-" << k;
    expect_same(positive.value, console::positive_powers_of_ten[i], "positive", k);
    expect_same(negative.value, console::negative_powers_of_ten[i], "negative", -k);
  }
}

TEST(PowerTable, DigitConstants) {
  // The limit is exactly 1 - 922 x 2^-64: the biased fraction of any scaled
  // value below it stays below 1.
  const Nearest limit =
      nearest_extended((cpp_int{1} << 64) - console::digit_bias, cpp_int{1} << 64);
  EXPECT_FALSE(limit.tie);
  expect_same(limit.value, console::scaled_limit, "limit", 0);
  EXPECT_EQ(console::scaled_limit.significand(), 0xFFFFFFFFFFFFFC66u);

  // One tenth is the nearest value to 0.1, 0xCCCCCCCCCCCCCCCD x 2^-67.
  expect_same(nearest_extended(1, 10).value, console::one_tenth, "one tenth", -1);
  EXPECT_EQ(console::one_tenth.significand(), 0xCCCCCCCCCCCCCCCDu);
  EXPECT_EQ(console::one_tenth.biased_exponent() - Extended::exponent_bias, 63 - 67);

  // 922 is the largest count of 2^-64 below half a unit of the 16th digit.
  const cpp_int half_unit_numerator = cpp_int{1} << 64;  // 0.5e-16 x 2^64 = 2^64 / (2 x 10^16)
  const cpp_int half_unit_denominator = 2 * power_of_ten(16);
  EXPECT_EQ(cpp_int{console::digit_bias}, half_unit_numerator / half_unit_denominator);
}

}  // namespace
