// The four generators: their published sequences, extreme states, and the
// plain formulas of the hot loop against the extended-precision definition.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>

#include "generators/congruential.hpp"
#include "generators/minstd_int.hpp"
#include "generators/minstd_real.hpp"
#include "support/extended.hpp"
#include "tests/truncation_reference.hpp"

namespace {

using support::Extended;

std::uint64_t bits_of(double x) {
  return std::bit_cast<std::uint64_t>(x);
}
std::uint32_t bits_of(float x) {
  return std::bit_cast<std::uint32_t>(x);
}

// The definitions, step by step in extended precision.
double congruential_reference(std::int32_t seed) {
  return (Extended::from_int32(seed) * Extended::from_double(generators::congruential_scale) +
          Extended::from_double(0.5))
      .to_double();
}
double ranpi_reference(std::int32_t seed) {
  return (Extended::from_int32(seed) * Extended::from_double(generators::ranpi_scale)).to_double();
}
float ranps_reference(std::int32_t seed) {
  return (Extended::from_int32(seed) * Extended::from_float(generators::ranps_scale)).to_float();
}
// One RANPR step from `seed`: the new state and the number drawn.
struct RealStep {
  double state;
  double value;
};
RealStep ranpr_reference(double seed) {
  const Extended product = Extended::from_double(seed) * Extended::from_double(16807.0);
  const double stored_product = product.to_double();
  const std::int32_t quotient = testing_reference::truncate_to_int32(
      Extended::from_double(stored_product) * Extended::from_double(generators::ranpr_reciprocal));
  const Extended state =
      product - Extended::from_int32(quotient) * Extended::from_double(2147483647.0);
  return {state.to_double(),
          (state * Extended::from_double(generators::ranpr_reciprocal)).to_double()};
}
RealStep ranpr_step(double seed) {
  generators::RanprState state(seed);
  const double value = generators::RANPR(state);
  return {state.seed(), value};
}

// The double nearest to 1 / divisor, for 2^31 < divisor < 2^32 (never a
// tie: the divisor is not a power of two): the significand is
// 2^(52 + 32) / divisor rounded to a whole number, the value that
// significand x 2^-84.
double nearest_reciprocal(std::uint64_t divisor) {
  // Long division of 2^84, one bit at a time; the remainder stays below the
  // divisor, so nothing leaves 64 bits.
  std::uint64_t quotient = 0;
  std::uint64_t remainder = 1;
  for (int bit = 0; bit < 84; ++bit) {
    remainder <<= 1;
    quotient <<= 1;
    if (remainder >= divisor) {
      remainder -= divisor;
      quotient |= 1;
    }
  }
  const std::uint64_t significand = quotient + (2 * remainder > divisor ? 1 : 0);
  return std::ldexp(static_cast<double>(significand), -84);
}

// a^e mod m, for m below 2^32.
std::uint64_t power_modulo(std::uint64_t a, std::uint64_t e, std::uint64_t m) {
  std::uint64_t result = 1;
  for (a %= m; e != 0; e >>= 1, a = a * a % m) {
    if ((e & 1) != 0) result = result * a % m;
  }
  return result;
}

// The constants from their definitions, not from their bits.
TEST(Constants, FollowFromTheirDefinitions) {
  // RANMC: a multiplier congruent to 5 mod 8 gives the period 2^30 from 1;
  // the scale is the double nearest to 1/4294967294, not 2^-32.
  EXPECT_EQ(generators::congruential_multiplier % 8, 5);
  EXPECT_EQ(generators::congruential_scale, nearest_reciprocal(4294967294u));
  EXPECT_NE(generators::congruential_scale, std::ldexp(1.0, -32));

  // The minimal standard generator: m = 2^31 - 1 and 16807 = 7^5, a
  // primitive root: 16807^((m - 1) / p) is not 1 for any prime p of
  // m - 1 = 2 x 3^2 x 7 x 11 x 31 x 151 x 331. Then Schrage's q and r.
  const std::int64_t m = generators::minstd_modulus;
  const std::int64_t a = generators::minstd_multiplier;
  EXPECT_EQ(m, (std::int64_t{1} << 31) - 1);
  EXPECT_EQ(a, 7 * 7 * 7 * 7 * 7);
  EXPECT_EQ(2 * 9 * 7 * 11 * 31 * 151 * 331, m - 1);
  for (const std::uint64_t p : {2, 3, 7, 11, 31, 151, 331}) {
    EXPECT_NE(power_modulo(static_cast<std::uint64_t>(a), static_cast<std::uint64_t>(m - 1) / p,
                           static_cast<std::uint64_t>(m)),
              1u)
        << p;
  }
  EXPECT_EQ(generators::schrage_quotient, m / a);
  EXPECT_EQ(generators::schrage_remainder, m % a);
  EXPECT_LT(generators::schrage_remainder, generators::schrage_quotient);  // Schrage's condition
  EXPECT_EQ(generators::ranpr_multiplier, static_cast<double>(a));
  EXPECT_EQ(generators::ranpr_modulus, static_cast<double>(m));

  // RANPR's reciprocal is the double nearest to 1/m; RANPI's scale is
  // 2^-31 (1 + 2^-32), just below it; RANPS's is 16777213 / 2^55, three
  // units of the last place below 2^-31 in single precision.
  EXPECT_EQ(generators::ranpr_reciprocal, nearest_reciprocal(2147483647u));
  EXPECT_EQ(generators::ranpi_scale, std::ldexp(4294967297.0, -63));
  EXPECT_LT(generators::ranpi_scale, generators::ranpr_reciprocal);
  EXPECT_EQ(static_cast<double>(generators::ranps_scale), std::ldexp(16777213.0, -55));
  float two_to_minus_31 = std::ldexp(1.0f, -31);
  for (int unit = 0; unit < 3; ++unit) two_to_minus_31 = std::nextafter(two_to_minus_31, 0.0f);
  EXPECT_EQ(generators::ranps_scale, two_to_minus_31);
}

TEST(Ranmc, FirstFiveCallsFromOne) {
  const struct {
    std::int32_t seed;
    std::uint64_t z;
  } expected[] = {
      {663608941, 0x3FE4F1BBCDA9E378u},   {-78431639, 0x3FDED4CE9A3DA99Du},  // wraps
      {1508633781, 0x3FEB3D7D96B67AFBu},  {-748044527, 0x3FD4DA6FC429B4E0u},
      {-1961617347, 0x3FA62830782C5061u},  // rounding the product first ends in ...60
  };
  std::int32_t seed = 1;
  for (const auto& e : expected) {
    EXPECT_EQ(bits_of(generators::RANMC(seed)), e.z);
    EXPECT_EQ(seed, e.seed);
  }
}

TEST(Ranmc, TenThousandCallsAndExtremeStates) {
  std::int32_t seed = 1;
  double z = 0;
  for (int i = 0; i < 10000; ++i) z = generators::RANMC(seed);
  EXPECT_EQ(seed, 1907523137);
  EXPECT_EQ(bits_of(z), 0x3FEE364FC83C6CA0u);

  seed = -826221723;  // to the smallest state, -2147483647: Z = 2^-63
  EXPECT_EQ(bits_of(generators::RANMC(seed)), 0x3C00000000000000u);
  EXPECT_EQ(seed, -2147483647);
  seed = -1816302127;  // to the largest state, 2147483645: Z = 1 - 2^-31
  EXPECT_EQ(bits_of(generators::RANMC(seed)), 0x3FEFFFFFFFC00000u);
  EXPECT_EQ(seed, 2147483645);
}

TEST(RanpiRanps, FirstFiveCallsFromOne) {
  const struct {
    std::int32_t seed;
    std::uint64_t z;
    std::uint32_t y;
  } expected[] = {
      {16807, 0x3EE069C0001069C0u, 0x37034DFEu},
      {282475249, 0x3FC0D63AF110D63Bu, 0x3E06B1D6u},
      {1622650073, 0x3FE82DEB36582DEBu, 0x3F416F57u},  // a state rounded to single first gives
                                                       // ...58
      {984943658, 0x3FDD5A86151D5A86u, 0x3EEAD42Eu},
      {1144108930, 0x3FE10C6DE0910C6Eu, 0x3F08636Du},
  };
  std::int32_t seed = 1;
  for (const auto& e : expected) {
    std::int32_t single_seed = seed;  // the two routines advance the same sequence
    EXPECT_EQ(bits_of(generators::RANPI(seed)), e.z);
    EXPECT_EQ(seed, e.seed);
    EXPECT_EQ(bits_of(generators::RANPS(single_seed)), e.y);
    EXPECT_EQ(single_seed, e.seed);
  }
}

TEST(RanpiRanps, TenThousandCallsGiveThePublishedState) {
  std::int32_t seed = 1;
  double z = 0;
  for (int i = 0; i < 10000; ++i) z = generators::RANPI(seed);
  EXPECT_EQ(seed, 1043618065);
  EXPECT_EQ(bits_of(z), 0x3FDF1A2C889F1A2Du);
  EXPECT_EQ(bits_of(generators::ranps_value(seed)), 0x3EF8D161u);
}

TEST(RanpiRanps, EdgeStates) {
  // The three states where the product rounded through double would end one
  // unit lower.
  const struct {
    std::int32_t before, after;
    std::uint32_t y;
  } double_rounding[] = {
      {775898907, 1012225365, 0x3EF15553u},
      {1127818157, 1549096277, 0x3F38AAA9u},
      {1551797814, 2024450730, 0x3F715553u},
  };
  for (const auto& c : double_rounding) {
    EXPECT_EQ(generators::minstd_step(c.before), c.after);
    EXPECT_EQ(bits_of(generators::ranps_value(c.after)), c.y);
  }
  // The largest state, both results below 1; then the second branch of the step.
  EXPECT_EQ(generators::minstd_step(739806647), 2147483646);
  EXPECT_EQ(bits_of(generators::ranpi_value(2147483646)), 0x3FEFFFFFFFA00000u);
  EXPECT_EQ(bits_of(generators::ranps_value(2147483646)), 0x3F7FFFFDu);
  EXPECT_EQ(generators::minstd_step(2147483646), 2147466840);
  EXPECT_EQ(bits_of(generators::ranpi_value(1)), 0x3E00000000100000u);
  EXPECT_EQ(bits_of(generators::ranps_value(1)), 0x2FFFFFFDu);
}

TEST(Ranpr, FirstFiveCallsFromOne) {
  const struct {
    double seed;
    std::uint64_t z;
  } expected[] = {
      {16807.0, 0x3EE069C00020D380u},      {282475249.0, 0x3FC0D63AF121AC76u},
      {1622650073.0, 0x3FE82DEB36705BD6u}, {984943658.0, 0x3FDD5A86153AB50Cu},
      {1144108930.0, 0x3FE10C6DE0A218DCu},
  };
  generators::RanprState state(1.0);
  for (const auto& e : expected) {
    EXPECT_EQ(bits_of(generators::RANPR(state)), e.z);
    EXPECT_EQ(state.seed(), e.seed);
  }
}

TEST(Ranpr, TenThousandCallsAndEdgeStates) {
  generators::RanprState state(1.0);
  double z = 0;
  for (int i = 0; i < 10000; ++i) z = generators::RANPR(state);
  EXPECT_EQ(state.seed(), 1043618065.0);
  EXPECT_EQ(bits_of(z), 0x3FDF1A2C88BE3459u);  // not RANPI's ...889F1A2D

  EXPECT_EQ(ranpr_step(2147483646.0).state, 2147466840.0);  // P 36092757638322, K 16806
  const RealStep largest = ranpr_step(739806647.0);
  EXPECT_EQ(largest.state, 2147483646.0);
  EXPECT_EQ(bits_of(largest.value), 0x3FEFFFFFFFC00000u);
}

// The hot loop uses plain formulas that give the same bits as the extended
// definition; check them on many states across the whole range.
TEST(PlainFormulas, MatchTheExtendedDefinition) {
  std::mt19937 random(12345);
  for (int i = 0; i < 200000; ++i) {
    const auto seed = static_cast<std::int32_t>(random());
    ASSERT_EQ(bits_of(generators::congruential_value(seed)), bits_of(congruential_reference(seed)))
        << seed;
    const std::int32_t state = 1 + static_cast<std::int32_t>(random() % 2147483646u);
    ASSERT_EQ(bits_of(generators::ranpi_value(state)), bits_of(ranpi_reference(state))) << state;
    ASSERT_EQ(bits_of(generators::ranps_value(state)), bits_of(ranps_reference(state))) << state;
    const RealStep plain = ranpr_step(state);
    const RealStep reference = ranpr_reference(state);
    ASSERT_EQ(plain.state, reference.state) << state;
    ASSERT_EQ(bits_of(plain.value), bits_of(reference.value)) << state;
    ASSERT_EQ(plain.state, generators::minstd_step(state)) << state;
  }
}

}  // namespace
