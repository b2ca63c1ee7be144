// The software extended format: exact loads, one rounding per operation to a
// 64-bit significand, a second rounding on every store, and the reports of
// invalid operations, division by zero and overflow.

#include "support/extended.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <boost/multiprecision/cpp_int.hpp>
#include <cstdint>
#include <random>

#include "tests/child_process.hpp"
#include "tests/truncation_reference.hpp"

namespace {

using support::Extended;
using Rational = boost::multiprecision::cpp_rational;
using BigInt = boost::multiprecision::cpp_int;

std::uint64_t bits_of(double x) {
  return std::bit_cast<std::uint64_t>(x);
}
std::uint32_t bits_of(float x) {
  return std::bit_cast<std::uint32_t>(x);
}

// 2^k as an extended value.
Extended power_of_two(int k) {
  return Extended::from_fields(false, Extended::exponent_bias + k, Extended::integer_bit);
}

Rational exact_value(const Extended& x) {
  const int biased = x.biased_exponent() == 0 ? 1 : x.biased_exponent();
  const int shift = biased - Extended::exponent_bias - 63;
  Rational value = Rational(BigInt(x.significand()));
  const Rational scale = Rational(BigInt(1) << (shift < 0 ? -shift : shift));
  if (shift < 0) {
    value /= scale;
  } else {
    value *= scale;
  }
  return x.negative() ? -value : value;
}

TEST(ExtendedRounding, StoreRoundsASecondTime) {
  // 1 + 2^-53 + 2^-70 rounds to 1 + 2^-53 in extended, which stores to 1.0 (a
  // tie, to even); one rounding of the exact sum would give 1 + 2^-52.
  const Extended sum = (Extended::from_double(1.0) + power_of_two(-53)) + power_of_two(-70);
  EXPECT_TRUE(sum.same_bits(Extended::from_double(1.0) + power_of_two(-53)));
  EXPECT_EQ(bits_of(sum.to_double()), 0x3FF0000000000000u);
}

TEST(ExtendedRounding, TiesGoToEven) {
  // Stores: 1 + 2^-53 -> 1.0, 1 + 3 x 2^-53 -> 1 + 2^-51.
  EXPECT_EQ(bits_of((Extended::from_double(1.0) + power_of_two(-53)).to_double()),
            0x3FF0000000000000u);
  const Extended three_halves_ulp = Extended::from_int32(3) * power_of_two(-53);
  EXPECT_EQ(bits_of((Extended::from_double(1.0) + three_halves_ulp).to_double()),
            0x3FF0000000000002u);
  // In extended itself: 2^63 + 1/2 -> 2^63, 2^63 + 3/2 -> 2^63 + 2.
  const Extended big = Extended::from_int64(INT64_MIN) * Extended::from_int32(-1);
  EXPECT_TRUE((big + power_of_two(-1)).same_bits(big));
  EXPECT_EQ((big + Extended::from_double(1.5)).significand(), Extended::integer_bit + 2);
  // Single: 1 + 2^-24 -> 1.0f, 1 + 3 x 2^-24 -> 1 + 2^-22.
  EXPECT_EQ(bits_of((Extended::from_double(1.0) + power_of_two(-24)).to_float()), 0x3F800000u);
  EXPECT_EQ(
      bits_of(
          (Extended::from_double(1.0) + Extended::from_int32(3) * power_of_two(-24)).to_float()),
      0x3F800002u);
}

TEST(ExtendedRounding, CarryOutOfTheSignificand) {
  // (2^64 - 1) + 1/2 is a tie between 2^64 - 1 (odd) and 2^64: up, with the
  // carry into the exponent.
  const Extended all_ones = Extended::from_fields(false, Extended::exponent_bias + 63, ~0ull);
  const Extended rounded = all_ones + power_of_two(-1);
  EXPECT_EQ(rounded.biased_exponent(), Extended::exponent_bias + 64);
  EXPECT_EQ(rounded.significand(), Extended::integer_bit);
  // Stored to double, 0x1.fffffffffffffffep0 rounds up to 2.0.
  EXPECT_EQ(bits_of(Extended::from_fields(false, Extended::exponent_bias, ~0ull).to_double()),
            0x4000000000000000u);
  // (2^64 - 1) x 2^-16446 lies halfway between the largest extended denormal
  // (odd) and the smallest normal: up into 2^-16382, with its integer bit.
  const Extended smallest_normal =
      Extended::from_fields(false, Extended::exponent_bias - 1, ~0ull) * power_of_two(-16382);
  EXPECT_EQ(smallest_normal.biased_exponent(), 1);
  EXPECT_EQ(smallest_normal.significand(), Extended::integer_bit);
}

TEST(ExtendedRounding, DivisionRoundsOnce) {
  // 1/3: 0xAAAA...AAAB x 2^-65; 1.14 = 114/100 stored gives 0x3FF23D70A3D70A3D.
  const Extended third = Extended::from_int32(1) / Extended::from_int32(3);
  EXPECT_EQ(third.significand(), 0xAAAAAAAAAAAAAAABu);
  EXPECT_EQ(third.biased_exponent(), Extended::exponent_bias - 2);
  const Extended fraction = Extended::from_int32(14) / Extended::from_float(100.0f);
  EXPECT_EQ(bits_of((Extended::from_int32(1) + fraction).to_double()), 0x3FF23D70A3D70A3Du);
}

TEST(ExtendedLoads, AreExact) {
  EXPECT_EQ(bits_of(Extended::from_double(0x1.23456789abcdfp-1030).to_double()),
            bits_of(0x1.23456789abcdfp-1030));                         // a double denormal
  EXPECT_EQ(bits_of(Extended::from_float(0x1p-149f).to_float()), 1u);  // smallest single
  EXPECT_EQ(Extended::from_int32(INT32_MIN).significand(), Extended::integer_bit);
  EXPECT_TRUE(Extended::from_int32(INT32_MIN).negative());
  EXPECT_EQ(Extended::from_int64(INT64_MIN).biased_exponent(), Extended::exponent_bias + 63);
  EXPECT_EQ(bits_of(Extended::from_double(-0.0).to_double()), 0x8000000000000000u);
}

TEST(ExtendedStores, UnderflowIsSilentAndRounds) {
  // 2^-1075 is half the smallest denormal: a tie, to 0. 3 x 2^-1076 rounds up.
  EXPECT_EQ(bits_of(power_of_two(-1075).to_double()), 0u);
  EXPECT_EQ(bits_of((Extended::from_int32(3) * power_of_two(-1076)).to_double()), 1u);
  EXPECT_EQ(bits_of(power_of_two(-2000).to_double()), 0u);
  // Extended denormals: the smallest is 2^-16445, and a product below half of
  // it underflows to zero without a report.
  const Extended tiny = power_of_two(-16382) * power_of_two(-63);
  EXPECT_EQ(tiny.biased_exponent(), 0);
  EXPECT_EQ(tiny.significand(), 1u);
  EXPECT_TRUE((tiny * power_of_two(-2)).is_zero());
}

TEST(ExtendedComparison, IsExact) {
  EXPECT_EQ(Extended::from_double(0.0), Extended::from_double(-0.0));
  EXPECT_LT(Extended::from_double(1.0), Extended::from_double(1.0) + power_of_two(-63));
  EXPECT_GT(Extended::from_int32(-1), Extended::from_int32(-2));
  EXPECT_LT(Extended::from_double(-1e300), Extended::from_double(1e-300));
  EXPECT_LT(power_of_two(-16382) * power_of_two(-63), power_of_two(-16382));  // denormal < normal
}

TEST(TruncationReference, TruncatesTowardZero) {
  using testing_reference::truncate_to_int64;
  EXPECT_EQ(truncate_to_int64(Extended::from_double(-0.5)), 0);
  EXPECT_EQ(truncate_to_int64(Extended::from_double(-2.75)), -2);
  EXPECT_EQ(truncate_to_int64(Extended::from_double(9.223372036854775e18)), 9223372036854774784);
  EXPECT_EQ(truncate_to_int64(Extended::from_int64(INT64_MIN)), INT64_MIN);
}

TEST(TruncationReference, KeepsTheLow32BitsOfTheIntegerPart) {
  const struct {
    double x;
    std::int32_t expected;
  } cases[] = {
      {-0.5, 0},
      {2147483647.9, 2147483647},
      {-2147483648.7, INT32_MIN},
      {2147483648.0, INT32_MIN},  // beyond 32 bits: modulo 2^32
      {-2147483649.0, 2147483647},
      {4294967296.5, 0},
      {16806.999999, 16806},  // the largest quotient of the real generator
  };
  for (const auto& c : cases) {
    EXPECT_EQ(testing_reference::truncate_to_int32(Extended::from_double(c.x)), c.expected) << c.x;
  }
}

// Each reported condition ends the program with its math report and status.
struct MathErrorCase {
  const char* name;
  Extended (*operation)();
  const char* report;
  int status;
};

const MathErrorCase math_error_cases[] = {
    {"ZeroByZero", [] { return Extended{} / Extended{}; },
     "M6101: MATH\r\n- floating-point error: invalid", 129},
    {"InfinityMinusInfinity",
     [] { return Extended::from_double(INFINITY) - Extended::from_double(INFINITY); },
     "M6101: MATH\r\n- floating-point error: invalid", 129},
    {"NaNComparison",
     [] { return Extended::from_double(NAN) < Extended{} ? Extended{} : Extended{}; },
     "M6101: MATH\r\n- floating-point error: invalid", 129},
    {"TruncateBeyond64Bits",
     [] { return Extended::from_int64(testing_reference::truncate_to_int64(power_of_two(64))); },
     "M6101: MATH\r\n- floating-point error: invalid", 129},
    {"OneByZero", [] { return Extended::from_int32(1) / Extended{}; },
     "M6103: MATH\r\n- floating-point error: divide by 0", 131},
    {"ProductOverflow", [] { return power_of_two(16000) * power_of_two(16000); },
     "M6104: MATH\r\n- floating-point error: overflow", 132},
    {"StoreOverflow", [] { return Extended::from_double(power_of_two(1024).to_double()); },
     "M6104: MATH\r\n- floating-point error: overflow", 132},
};

class ExtendedMathErrors : public ::testing::TestWithParam<MathErrorCase> {};

TEST_P(ExtendedMathErrors, EndTheProgramWithTheReport) {
  const MathErrorCase& c = GetParam();
  const auto result = testing_support::run_in_child([&] { (void)c.operation(); });
  EXPECT_EQ(result.err, std::string("\r\nrun-time error ") + c.report + "\r\n");
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.status, c.status);
}

INSTANTIATE_TEST_SUITE_P(All, ExtendedMathErrors, ::testing::ValuesIn(math_error_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Property: every result is the correctly rounded exact value, judged by an
// independent exact rational model: within half a unit of the last place of
// the exact value, and with an even last bit on a tie.
void expect_correctly_rounded(const Rational& exact, const Extended& result, int precision,
                              std::uint64_t significand_for_parity) {
  ASSERT_FALSE(result.is_nan());
  const Rational got = exact_value(result);
  if (exact == 0) {
    EXPECT_TRUE(result.is_zero());
    return;
  }
  // The unit in the last place of `got` at the given precision.
  const int biased = result.biased_exponent() == 0 ? 1 : result.biased_exponent();
  const int lsb = biased - Extended::exponent_bias - (precision - 1);
  const Rational ulp =
      lsb < 0 ? Rational(1) / Rational(BigInt(1) << -lsb) : Rational(BigInt(1) << lsb);
  const Rational error = abs(exact - got);
  EXPECT_LE(error, ulp / 2) << "significand " << std::hex << result.significand();
  if (error == ulp / 2) {
    EXPECT_EQ(significand_for_parity & 1, 0u);
  }
}

Extended random_operand(std::mt19937_64& random) {
  const bool negative = (random() & 1) != 0;
  const int exponent = static_cast<int>(random() % 200) - 100;
  std::uint64_t significand = random() | Extended::integer_bit;
  // Runs of ones and zeros make carries, ties and cancellations likely.
  switch (random() % 4) {
    case 0:
      significand |= 0x00000000FFFFFFFFu;
      break;
    case 1:
      significand &= 0xFFFFFFFF00000000u;
      break;
    default:
      break;
  }
  return Extended::from_fields(negative, Extended::exponent_bias + exponent, significand);
}

TEST(ExtendedProperty, OperationsAreCorrectlyRoundedOnce) {
  std::mt19937_64 random(20261222);
  for (int i = 0; i < 20000; ++i) {
    const Extended a = random_operand(random);
    Extended b = random_operand(random);
    if (i % 5 == 0)
      b = Extended::from_fields(!a.negative(), a.biased_exponent() - static_cast<int>(random() % 3),
                                a.significand() ^ (random() & 0xFF));
    const Rational x = exact_value(a);
    const Rational y = exact_value(b);
    const Extended sum = a + b, difference = a - b, product = a * b, quotient = a / b;
    expect_correctly_rounded(x + y, sum, 64, sum.significand());
    expect_correctly_rounded(x - y, difference, 64, difference.significand());
    expect_correctly_rounded(x * y, product, 64, product.significand());
    expect_correctly_rounded(x / y, quotient, 64, quotient.significand());
    if (HasFailure()) return;
  }
}

TEST(ExtendedProperty, StoresAreCorrectlyRoundedFromTheExtendedValue) {
  std::mt19937_64 random(7);
  for (int i = 0; i < 20000; ++i) {
    const Extended x = random_operand(random);
    const double d = x.to_double();
    const float f = x.to_float();
    const Extended stored_double = Extended::from_double(d);
    const Extended stored_single = Extended::from_float(f);
    expect_correctly_rounded(exact_value(x), stored_double, 53, bits_of(d));
    expect_correctly_rounded(exact_value(x), stored_single, 24, bits_of(f));
    if (HasFailure()) return;
  }
}

}  // namespace
