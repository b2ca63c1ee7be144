// Test tool, not installed: the small battery on the four selections, one
// line per test and selection with the statistic's exact bits and the
// p-values as the exports print them (4 significant digits), so that
// tests/compare_targets.sh can compare the battery across builds.
#include <cstdio>

#include "battery/battery.hpp"

int main() {
  const auto rows = battery::battery_table(battery::BatteryLevel::small);
  const auto report = battery::run_battery(rows, battery::selection_generators(), 0);
  for (std::size_t row = 0; row < rows.size(); ++row) {
    for (std::size_t g = 0; g < report.generators.size(); ++g) {
      const auto& result = *report.results[row][g];
      std::printf("%s | %s | %s | %llu | %a | %s | %.4g | %.4g | %s\n",
                  report.generators[g].c_str(), result.test.c_str(), result.parameters.c_str(),
                  static_cast<unsigned long long>(result.numbers), result.statistic,
                  battery::describe(result.distribution).c_str(), result.p_value, result.p_left,
                  battery::verdict_name(result.verdict));
    }
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
