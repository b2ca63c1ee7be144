// The words of congruential generators: the grammar of a parameter's
// number, the word mcg:A:M[:X], and the one rule and wording of what is
// wrong with parameters.

#include "cli/parameter_words.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using generators::CongruentialParameters;
using generators::ParameterField;

// ---------------------------------------------------------------------------
// Numbers

TEST(ParameterNumber, Forms) {
  const struct {
    const char* text;
    std::uint64_t value;
  } cases[] = {
      {"65539", 65539},
      {"0007", 7},  // leading zeros are digits
      {"0", 0},
      {"18446744073709551615", UINT64_MAX},
      {"0x10001", 65537},
      {"0XfFfF", 65535},
      {"0xFFFFFFFFFFFFFFFF", UINT64_MAX},
      {"2^31", 2147483648},
      {"2^0", 1},
      {"2^32", 4294967296},
      {"2^31-1", 2147483647},
      {"2^32-5", 4294967291},
      {"2^3-8", 0},
      {"2^63", std::uint64_t{1} << 63},
      {"2^64-1", UINT64_MAX},  // 2^64 itself does not fit, less one does
  };
  for (const auto& c : cases) {
    const cli::ParameterNumber number = cli::parse_parameter_number(c.text);
    ASSERT_TRUE(number.value) << c.text << ": " << number.error;
    EXPECT_EQ(*number.value, c.value) << c.text;
  }
}

TEST(ParameterNumber, Errors) {
  const std::string forms =
      "is not a number: write decimal digits, 0x and hex digits, 2^k or 2^k-c";
  const struct {
    const char* text;
    std::string error;
  } cases[] = {
      {"", "'' " + forms},
      {"7e0", "'7e0' " + forms},  // a count's power of ten is no parameter
      {"1_000", "'1_000' " + forms},
      {"+5", "'+5' " + forms},
      {"-5", "'-5' " + forms},
      {" 5", "' 5' " + forms},
      {"5 ", "'5 ' " + forms},
      {"0x", "'0x' " + forms},
      {"0x1g", "'0x1g' " + forms},
      {"2^", "'2^' " + forms},
      {"2^3-", "'2^3-' " + forms},
      {"2^3-9", "'2^3-9' " + forms},  // below 0
      {"2^3+1", "'2^3+1' " + forms},
      {"3^2", "'3^2' " + forms},
      {"2^64", "'2^64' is larger than 2^64-1"},
      {"2^65-1", "'2^65-1' is larger than 2^64-1"},
      {"18446744073709551616", "'18446744073709551616' is larger than 2^64-1"},
      {"0x10000000000000000", "'0x10000000000000000' is larger than 2^64-1"},
      // Digits too many for 64 bits, then a character that is none: no number.
      {"99999999999999999999x", "'99999999999999999999x' " + forms},
      {"0x10000000000000000g", "'0x10000000000000000g' " + forms},
      {"2^99999999999999999999-x", "'2^99999999999999999999-x' " + forms},
      {"2^x-99999999999999999999", "'2^x-99999999999999999999' " + forms},
  };
  for (const auto& c : cases) {
    const cli::ParameterNumber number = cli::parse_parameter_number(c.text);
    EXPECT_FALSE(number.value) << c.text;
    EXPECT_EQ(number.error, c.error);
  }
}

// ---------------------------------------------------------------------------
// The rule and its wording

TEST(ParameterRule, Messages) {
  const std::uint64_t m32 = std::uint64_t{1} << 32;
  const struct {
    CongruentialParameters parameters;
    ParameterField field;
    const char* message;  // nullptr: accepted
  } cases[] = {
      {{16807, 2147483647, 1}, {}, nullptr},
      {{663608941, m32, 1}, {}, nullptr},
      {{3, m32 - 5, m32 - 6}, {}, nullptr},  // 2^32 - 5 is prime
      {{2, 3, 1}, {}, nullptr},              // the smallest modulus with a multiplier
      {{5, 0, 1}, ParameterField::modulus, "the modulus must be 2 to 2^32 (4294967296), not 0"},
      {{5, 1, 1}, ParameterField::modulus, "the modulus must be 2 to 2^32 (4294967296), not 1"},
      {{5, m32 + 1, 1},
       ParameterField::modulus,
       "the modulus must be 2 to 2^32 (4294967296), not 4294967297"},
      {{1, 2, 1},
       ParameterField::modulus,
       "the modulus 2 leaves no multiplier (it must be 2 to M-1); the modulus must be at least 3"},
      {{1, 7, 1},
       ParameterField::multiplier,
       "the multiplier must be 2 to 6 for the modulus 7, not 1"},
      {{7, 7, 1},
       ParameterField::multiplier,
       "the multiplier must be 2 to 6 for the modulus 7, not 7"},
      {{6, 9, 1},
       ParameterField::multiplier,
       "the multiplier 6 shares the factor 3 with the modulus 9; it must be prime to the modulus"},
      {{3, 7, 0}, ParameterField::start, "the start must be 1 to 6 for the modulus 7, not 0"},
      {{3, 7, 7}, ParameterField::start, "the start must be 1 to 6 for the modulus 7, not 7"},
      // From 2 the state of 5 x mod 8 stays 2: period 1.
      {{5, 8, 2},
       ParameterField::start,
       "the start 2 shares the factor 2 with the modulus 8; it must be prime to the modulus"},
  };
  for (const auto& c : cases) {
    const auto message = cli::parameter_message(c.parameters);
    if (c.message == nullptr) {
      EXPECT_FALSE(message) << message->text;
    } else {
      ASSERT_TRUE(message) << c.message;
      EXPECT_EQ(message->text, c.message);
      EXPECT_EQ(message->field, c.field) << c.message;
    }
  }
  EXPECT_EQ(cli::parameter_option(ParameterField::multiplier), "--multiplier");
  EXPECT_EQ(cli::parameter_option(ParameterField::modulus), "--modulus");
  EXPECT_EQ(cli::parameter_option(ParameterField::start), "--start");
}

// Every small generator, against stepping it: accepted exactly when every
// state of its sequence has a predecessor in the sequence and none is 0,
// which is what the exact analysis and the engines' steps back rely on.
TEST(ParameterRule, AgainstBruteForce) {
  for (std::uint64_t m = 3; m <= 40; ++m) {
    for (std::uint64_t a = 2; a < m; ++a) {
      for (std::uint64_t x = 1; x < m; ++x) {
        // Purely periodic (x comes back) and never 0, and a one to one on
        // the residues (no two states with one successor).
        bool back = false, zero = false;
        std::uint64_t state = x;
        for (std::uint64_t i = 0; i < m && !back && !zero; ++i) {
          state = a * state % m;
          zero = state == 0;
          back = state == x;
        }
        bool one_to_one = true;
        for (std::uint64_t y = 0; y < m && one_to_one; ++y) {
          for (std::uint64_t z = y + 1; z < m && one_to_one; ++z)
            one_to_one = a * y % m != a * z % m;
        }
        // A start sharing a factor with m is a unit of no orbit: x = d y
        // with d | m, d > 1 has no inverse, though its sequence may cycle.
        bool unit_start = false;
        for (std::uint64_t y = 1; y < m && !unit_start; ++y) unit_start = x * y % m == 1;
        const bool accepted = !generators::parameter_problem({a, m, x});
        EXPECT_EQ(accepted, back && !zero && one_to_one && unit_start) << a << " " << m << " " << x;
      }
    }
  }
}

// ---------------------------------------------------------------------------
// mcg:A:M[:X]

TEST(McgWord, GoodWords) {
  const struct {
    const char* text;
    CongruentialParameters parameters;
  } cases[] = {
      {"mcg:65539:2147483648", {65539, 2147483648, 1}},  // RANDU
      {"mcg:65539:2^31", {65539, 2147483648, 1}},        // the same in the options' forms
      {"mcg:0x10003:0x80000000:0x1", {65539, 2147483648, 1}},
      {"mcg:16807:2^31-1:42", {16807, 2147483647, 42}},
      {"mcg:2:3", {2, 3, 1}},
      {"mcg:4294967295:4294967296:4294967295", {4294967295, 4294967296, 4294967295}},
      {"mcg:0005:0008:0003", {5, 8, 3}},  // leading zeros are digits
  };
  for (const auto& c : cases) {
    const auto parsed = cli::parse_mcg(c.text);
    ASSERT_TRUE(parsed.parameters) << c.text << ": " << parsed.error;
    EXPECT_EQ(*parsed.parameters, c.parameters) << c.text;
    EXPECT_TRUE(parsed.error.empty());
  }
}

TEST(McgWord, BadWords) {
  const std::string forms =
      "is not a number: write decimal digits, 0x and hex digits, 2^k or 2^k-c";
  const struct {
    const char* text;
    std::string error;  // after "generator '<text>': "
  } cases[] = {
      // Shape
      {"mcg:", "the modulus is missing; an mcg generator is written mcg:A:M[:X]"},
      {"mcg:5", "the modulus is missing; an mcg generator is written mcg:A:M[:X]"},
      {"mcg:5:8:1:2", "too many fields; an mcg generator is written mcg:A:M[:X]"},
      {"mcg:5:8:", "the start X is empty"},
      {"mcg::8", "the multiplier A is empty"},
      {"mcg:5::1", "the modulus M is empty"},
      // Numbers
      {"mcg:+5:8", "the multiplier A: '+5' " + forms},
      {"mcg:5:1e3", "the modulus M: '1e3' " + forms},
      {"mcg:5:8: 1", "the start X: ' 1' " + forms},
      {"mcg:5:99999999999999999999999",
       "the modulus M: '99999999999999999999999' is larger than 2^64-1"},
      // The rule, in the same words as the options'
      {"mcg:5:4294967297", "the modulus must be 2 to 2^32 (4294967296), not 4294967297"},
      {"mcg:5:1", "the modulus must be 2 to 2^32 (4294967296), not 1"},
      {"mcg:1:2",
       "the modulus 2 leaves no multiplier (it must be 2 to M-1); the modulus must be at least 3"},
      {"mcg:1:7", "the multiplier must be 2 to 6 for the modulus 7, not 1"},
      {"mcg:2:8",
       "the multiplier 2 shares the factor 2 with the modulus 8; it must be prime to the modulus"},
      {"mcg:3:7:0", "the start must be 1 to 6 for the modulus 7, not 0"},
      {"mcg:5:8:2",
       "the start 2 shares the factor 2 with the modulus 8; it must be prime to the modulus"},
  };
  for (const auto& c : cases) {
    const auto parsed = cli::parse_mcg(c.text);
    EXPECT_FALSE(parsed.parameters) << c.text;
    EXPECT_EQ(parsed.error, std::string("generator '") + c.text + "': " + c.error);
  }
}

}  // namespace
