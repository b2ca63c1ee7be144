// Under a good generator the p-values of a test are uniform: each test is
// repeated on streams of std::mt19937_64 with fixed seeds, and a
// Kolmogorov-Smirnov test of the p-values must pass. The same check fails a
// test whose distribution is wrong, shown with a deliberately wrong number of
// degrees of freedom.
#include <gtest/gtest.h>

#include <boost/math/distributions/chi_squared.hpp>
#include <vector>

#include "battery/battery.hpp"
#include "battery/kolmogorov_smirnov.hpp"

namespace {

constexpr std::size_t repetitions = 200;
// Fixed seeds make the check repeatable; its threshold leaves room for the
// p-value of a correct test to be anywhere but the extreme tail.
constexpr double uniform_threshold = 1e-3;

// Every test kind with parameters small enough to repeat; the Poisson means
// are large enough (64) that the steps of a discrete law stay small.
std::vector<battery::BatteryRow> uniformity_table() {
  return {
      {battery::FrequencyTest{24, 8, 1 << 12}, 4},
      {battery::FrequencyTest{1, 8, 1 << 12}, 4},
      {battery::SerialTest{6, 2, 1 << 14}, 1},
      {battery::SerialTest{4, 3, 1 << 14}, 1},
      {battery::GapTest{0, std::uint64_t{1} << 29, 32, 1 << 14}, 1},
      {battery::RunsUpTest{1 << 14}, 1},
      {battery::MaximumOfTTest{6, 4, 1 << 12}, 1},
      {battery::CollisionTest{10, 2, 1 << 12}, 4},
      {battery::BirthdaySpacingsTest{16, 2, 1 << 12}, 16},
      {battery::BinaryRankTest{1 << 10}, 1},
  };
}

std::vector<battery::BatteryGenerator> reference_streams() {
  std::vector<battery::BatteryGenerator> streams;
  for (std::size_t seed = 1; seed <= repetitions; ++seed) {
    streams.push_back({"mt19937_64", battery::mt19937_64_source(seed)});
  }
  return streams;
}

const battery::BatteryReport& report() {
  static const auto rows = uniformity_table();
  static const auto result = battery::run_battery(rows, reference_streams(), 0);
  return result;
}

TEST(Uniformity, PValuesOfEveryTestAreUniform) {
  for (const auto& row : report().results) {
    std::vector<double> p_values;
    for (const auto& result : row) p_values.push_back(result->p_value);
    const double uniformity = battery::kolmogorov_p_value(p_values);
    EXPECT_GT(uniformity, uniform_threshold) << row[0]->test << " " << row[0]->parameters;
  }
}

// The same statistics read against a chi-square law with a few degrees of
// freedom too many (as an off-by-some in the cell count would give) are far
// from uniform.
TEST(Uniformity, CatchesAWrongDistribution) {
  for (const auto& row : report().results) {
    if (row[0]->distribution.kind != battery::DistributionKind::chi_square) continue;
    const double degrees = row[0]->distribution.parameter;
    const double wrong_degrees = degrees < 10 ? degrees + 2 : degrees * 1.1;
    const boost::math::chi_squared_distribution<double> wrong(wrong_degrees);
    std::vector<double> p_values;
    for (const auto& result : row) {
      p_values.push_back(boost::math::cdf(boost::math::complement(wrong, result->statistic)));
    }
    EXPECT_LT(battery::kolmogorov_p_value(p_values), uniform_threshold)
        << row[0]->test << " " << row[0]->parameters;
  }
}

}  // namespace
