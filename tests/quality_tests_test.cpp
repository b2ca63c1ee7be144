// Each test of randomness on small samples whose statistic and p-value can be
// worked out by hand, and the exact figures the tests rely on against their
// published values.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "battery/battery_tests.hpp"
#include "battery/chi_square.hpp"
#include "quality_fixtures.hpp"
#include "support/floating_environment.hpp"

namespace {

using quality_fixtures::top_bits;
using quality_fixtures::WordListSource;

battery::TestResult run_on(const battery::TestParameters& test, std::vector<std::uint32_t> words,
                           std::uint64_t blocks = 1) {
  WordListSource source(std::move(words));
  return battery::run_test(test, source, blocks);
}

// The survival function of chi-square with 1 and 2 degrees of freedom in
// closed form: erfc(sqrt(x / 2)) and exp(-x / 2).
double chi_square_1_survival(double x) {
  return std::erfc(std::sqrt(x / 2));
}
double chi_square_2_survival(double x) {
  return std::exp(-x / 2);
}

TEST(FrequencyTest, HandComputed) {
  // Top bit of 0x0, 0x1, 0x7FFFFFFF, 0x80000000: counts 3, 1; E = 2,
  // X = (1 + 1) / 2 = 1 with 1 degree of freedom.
  const auto result =
      run_on(battery::FrequencyTest{31, 1, 4}, {0x0u, 0x1u, 0x7FFFFFFFu, 0x80000000u});
  EXPECT_EQ(result.statistic, 1.0);
  EXPECT_EQ(result.distribution.parameter, 1.0);
  EXPECT_NEAR(result.p_value, chi_square_1_survival(1.0), 1e-14);  // 0.3173105078629141
  EXPECT_NEAR(result.p_left, 1 - chi_square_1_survival(1.0), 1e-14);
  EXPECT_EQ(result.numbers, 4u);
  // Bits 1..2 of 2, 4, 6, 8 (cells 1, 2, 3, 0) and two blocks: a perfect fit,
  // X = 0, p_left = 0: too good a fit fails.
  const auto low = run_on(battery::FrequencyTest{1, 2, 4}, {2, 4, 6, 8, 8, 6, 4, 2}, 2);
  EXPECT_EQ(low.statistic, 0.0);
  EXPECT_EQ(low.p_value, 1.0);
  EXPECT_EQ(low.verdict, battery::Verdict::fail);
}

TEST(SerialTest, HandComputed) {
  // Top bits 0, 0, 0, 1 on a circle: pairs 00, 00, 01, 10 -> counts 2, 1, 1, 0,
  // E = 1, psi2_2 = 2; singles 3, 1, E = 2, psi2_1 = 1; the difference 1 with
  // 4 - 2 = 2 degrees of freedom.
  const auto pairs = run_on(battery::SerialTest{1, 2, 4}, top_bits({0, 0, 0, 1}, 1));
  EXPECT_EQ(pairs.statistic, 1.0);
  EXPECT_EQ(pairs.distribution.parameter, 2.0);
  EXPECT_NEAR(pairs.p_value, chi_square_2_survival(1.0), 1e-14);
  // Triples of 0 0 0 1 1 1 0 1 on a circle: 000 001 011 111 110 101 010 100,
  // every cell once; the pairs 00 01 11 11 10 01 10 00 twice each: 0 - 0.
  const auto triples = run_on(battery::SerialTest{1, 3, 8}, top_bits({0, 0, 0, 1, 1, 1, 0, 1}, 1));
  EXPECT_EQ(triples.statistic, 0.0);
  EXPECT_EQ(triples.distribution.parameter, 4.0);
  EXPECT_EQ(triples.test, "serial triples");
}

TEST(BirthdaySpacingsTest, HandComputed) {
  // Days 1, 3, 5, 12 of 16 (top 4 bits): spacings 1 + 16 - 12 = 5, 2, 2, 7;
  // one repeat. Mean 4^3 / (4 x 16) = 1: P(R >= 1) = 1 - 1/e.
  const battery::BirthdaySpacingsTest test{4, 1, 4};
  EXPECT_EQ(battery::birthday_spacings_mean(test), 1.0);
  const auto result = run_on(test, top_bits({12, 3, 1, 5}, 4));
  EXPECT_EQ(result.statistic, 1.0);
  EXPECT_NEAR(result.p_value, 1 - std::exp(-1.0), 1e-14);
  EXPECT_NEAR(result.p_left, 2 * std::exp(-1.0), 1e-14);  // P(R <= 1) = e^-1 (1 + 1)
  // Two coordinates of 2 bits make the same days: (0,3) (0,1) (1,1) (3,0) ->
  // 3, 1, 5, 12; two blocks, mean 2, repeats 1 + 1.
  const battery::BirthdaySpacingsTest pairs{2, 2, 4};
  const auto two = run_on(pairs, top_bits({0, 3, 0, 1, 1, 1, 3, 0, 0, 3, 0, 1, 1, 1, 3, 0}, 2), 2);
  EXPECT_EQ(two.statistic, 2.0);
  EXPECT_EQ(two.distribution.parameter, 2.0);
  EXPECT_NEAR(two.p_value, 1 - 3 * std::exp(-2.0), 1e-14);  // 1 - P(0) - P(1)
}

TEST(BinaryRankTest, RankByHand) {
  std::array<std::uint32_t, 32> rows{};
  EXPECT_EQ(battery::binary_rank(rows), 0u);
  for (unsigned i = 0; i < 32; ++i) rows[i] = std::uint32_t{1} << i;
  EXPECT_EQ(battery::binary_rank(rows), 32u);
  rows[31] = rows[0] ^ rows[5] ^ rows[30];  // one row the sum of three others
  EXPECT_EQ(battery::binary_rank(rows), 31u);
  rows.fill(0xDEADBEEF);
  EXPECT_EQ(battery::binary_rank(rows), 1u);
  // Upper triangular with a full diagonal, in shuffled order: full rank.
  for (unsigned i = 0; i < 32; ++i) rows[(i * 7) % 32] = 0xFFFFFFFFu >> i;
  EXPECT_EQ(battery::binary_rank(rows), 32u);
}

TEST(BinaryRankTest, PublishedProbabilities) {
  // The probabilities of rank <= 29, 30, 31, 32 as published with the rank
  // test: the limits for large square matrices, which the 32 x 32 values
  // approach within about 2^-32 (P(32) = prod_(i=1..32) (1 - 2^-i)).
  const auto p = battery::binary_rank_probabilities();
  EXPECT_NEAR(p[0], 0.0052854502572, 1e-10);
  EXPECT_NEAR(p[1], 0.1283502644829, 1e-10);
  EXPECT_NEAR(p[2], 0.5775761901732, 1e-10);
  EXPECT_NEAR(p[3], 0.2887880950866, 1e-10);
  // Exactly: P(32) is the finite product, computed here in long hand.
  double product = 1;
  for (int i = 1; i <= 32; ++i) product *= 1 - std::ldexp(1.0, -i);
  EXPECT_NEAR(p[3], product, 1e-15);
  EXPECT_NEAR(p[0] + p[1] + p[2] + p[3], 1.0, 1e-15);
}

TEST(BinaryRankTest, AllFullRankMatricesFail) {
  // 200 copies of the identity: every matrix of rank 32 (expected 57.8).
  std::vector<std::uint32_t> words;
  for (int m = 0; m < 200; ++m) {
    for (unsigned i = 0; i < 32; ++i) words.push_back(std::uint32_t{1} << i);
  }
  const auto result = run_on(battery::BinaryRankTest{200}, words);
  // Rank <= 29 (1.06 expected) pools with rank 30 (25.7); 31 and 32 stay
  // apart: three groups.
  EXPECT_EQ(result.distribution.parameter, 2.0);
  EXPECT_EQ(result.verdict, battery::Verdict::fail);
}

TEST(Pearson, PoolsSmallCellsInOrder) {
  // Probabilities 0.5, 0.3, 0.1, 0.1 over 20: expected 10, 6, 2, 2; the last
  // two pool into 4 < 5, which joins the group before: groups 10 and 10.
  const std::array<std::uint64_t, 4> counts{12, 5, 2, 1};
  const std::array<double, 4> probabilities{0.5, 0.3, 0.1, 0.1};
  const auto sum = battery::pearson(counts, probabilities);
  EXPECT_EQ(sum.degrees_of_freedom, 1.0);
  EXPECT_DOUBLE_EQ(sum.statistic, 0.4 + 0.4);  // (12-10)^2/10 + (8-10)^2/10
  const std::array<std::uint64_t, 1> one{5};
  const std::array<double, 1> certain{1.0};
  EXPECT_THROW(battery::pearson(one, certain), std::invalid_argument);
}

TEST(Validation, RejectsUnsupportedParameters) {
  const std::vector<battery::TestParameters> bad{
      battery::FrequencyTest{0, 0, 16},
      battery::FrequencyTest{30, 4, 16},
      battery::FrequencyTest{0, 4, 17},
      battery::SerialTest{9, 3, 1 << 27},
      battery::SerialTest{4, 2, 100},
      battery::SerialTest{4, 1, 256},
      battery::BirthdaySpacingsTest{32, 2, 16},
      battery::BirthdaySpacingsTest{8, 1, 1},
      battery::BinaryRankTest{0},
  };
  for (const auto& test : bad) EXPECT_THROW(battery::validate(test), std::invalid_argument);
}

}  // namespace

namespace {

// The laws at their extremes, under the program's own floating-point
// environment (traps on division by zero, invalid operations and overflow):
// a perfect fit (statistic 0) with many degrees of freedom, and statistics far
// out in either tail, give their limits rather than a trap or an exception.
TEST(Extremes, LimitsUnderTheProgramsTraps) {
  support::establish_floating_environment();
  struct Case {
    double statistic, degrees, p_value, p_left;
  };
  const Case cases[] = {
      {0, 1, 1, 0},     {0, 4032, 1, 0},   {1e-300, 65280, 1, 0},
      {3, 32767, 1, 0}, {1e6, 4032, 0, 1}, {1e300, 6, 0, 1},
  };
  for (const auto& c : cases) {
    const auto result = battery::chi_square_result("t", "", 1, c.statistic, c.degrees);
    EXPECT_EQ(result.p_value, c.p_value) << c.statistic << " " << c.degrees;
    EXPECT_EQ(result.p_left, c.p_left) << c.statistic << " " << c.degrees;
    EXPECT_EQ(result.verdict, battery::Verdict::fail);
  }
  const auto none = battery::poisson_result("t", "", 1, 0, 1e7);
  EXPECT_EQ(none.p_value, 1.0);
  EXPECT_EQ(none.p_left, 0.0);
  const auto many = battery::poisson_result("t", "", 1, 100000000, 0.5);
  EXPECT_EQ(many.p_value, 0.0);
  support::remove_floating_environment();
}

}  // namespace
