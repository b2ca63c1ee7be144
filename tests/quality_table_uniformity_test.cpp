// The rows of the built-in small battery, at their own sizes, under 100
// streams of std::mt19937_64 with fixed seeds: each row's p-values must be
// uniform (Kolmogorov-Smirnov), which checks the laws the battery relies on
// (Poisson for the birthday spacings, chi-square with pooled cells, the
// exact collision law) at the sample sizes it uses. Billions of numbers, so
// with the statistical checks only.
#include <gtest/gtest.h>

#include <vector>

#include "battery/battery.hpp"
#include "battery/kolmogorov_smirnov.hpp"

namespace {

constexpr std::size_t repetitions = 100;
constexpr double uniform_threshold = 1e-3;

TEST(TableUniformity, SmallBatteryRowsGiveUniformPValues) {
  const auto rows = battery::battery_table(battery::BatteryLevel::small);
  std::vector<battery::BatteryGenerator> streams;
  for (std::size_t seed = 1; seed <= repetitions; ++seed) {
    streams.push_back({"mt19937_64", battery::mt19937_64_source(1000 + seed)});
  }
  const auto report = battery::run_battery(rows, streams, 0);
  for (const auto& row : report.results) {
    std::vector<double> p_values;
    for (const auto& result : row) p_values.push_back(result->p_value);
    EXPECT_GT(battery::kolmogorov_p_value(p_values), uniform_threshold)
        << row[0]->test << " " << row[0]->parameters;
  }
}

}  // namespace
