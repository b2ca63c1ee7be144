#include "cli/warnings.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "cli/statistics.hpp"
#include "cli/text_wrap.hpp"

namespace cli {

namespace {

// "selection 3 (PARK double/double)", or the label alone for a row that is
// not one of the selections.
std::string row_title(const SelectionSummary& summary) {
  if (summary.selection == 0) return summary.label;
  return fmt::format("selection {} ({})", summary.selection, summary.label);
}

std::string outlier_warning(const SelectionSummary& summary, std::size_t odd, bool slower) {
  const std::string which = fmt::format(
      "{} of {} runs of {} {} {} than the median by more than {:g} % and {} robust deviations", odd,
      summary.wall.count, row_title(summary), odd == 1 ? "was" : "were",
      slower ? "slower" : "faster", outlier_relative_bound * 100, outlier_bound);
  if (slower) {
    return "warning: " + which +
           ": another program probably took the processor then. Close other programs, or give "
           "more --runs and read the median.";
  }
  return "warning: " + which +
         ": the processor's clock speed probably changed (frequency scaling or a turbo boost "
         "ending). Give more --warmup runs, or fix the processor's frequency.";
}

// The runs whose wall time exceeds their CPU time by more than
// held_up_bound of it (and held_up_least_ns): the process was ready to run
// and the processor did other work.
//   wall 25 ms, CPU 10 ms -> held up 2.5 times; wall 10.2 ms, CPU 10 ms -> not.
std::optional<std::string> held_up_warning(const SelectionSummary& summary,
                                           const std::vector<TimedRun>& runs) {
  std::size_t held = 0;
  double least = 0;
  double most = 0;
  for (const TimedRun& run : runs) {
    const auto wall = static_cast<double>(run.wall_ns);
    const auto cpu = static_cast<double>(run.cpu_ns);
    if (wall - cpu <= held_up_least_ns || wall - cpu <= held_up_bound * cpu) continue;
    const double ratio = cpu > 0 ? wall / cpu : 0;
    least = held == 0 ? ratio : std::min(least, ratio);
    most = held == 0 ? ratio : std::max(most, ratio);
    ++held;
  }
  if (held == 0) return std::nullopt;
  std::string how_long;
  if (!(least > 0)) {
    how_long = held == 1 ? "far longer than its CPU time" : "far longer than their CPU time";
  } else if (held == 1 || fmt::format("{:.1f}", least) == fmt::format("{:.1f}", most)) {
    how_long = fmt::format("{:.1f} times {} CPU time", most, held == 1 ? "its" : "their");
  } else {
    how_long = fmt::format("{:.1f} to {:.1f} times their CPU time", least, most);
  }
  return fmt::format(
      "warning: {} of {} runs of {} took {} in wall time: the machine is shared, and other work "
      "took the processor while {} ran. Read the CPU column, close other programs, or pin the "
      "run to an idle core (taskset -c N).",
      held, runs.size(), row_title(summary), how_long, held == 1 ? "it" : "they");
}

}  // namespace

std::int64_t suggested_count(double ns_per_number) {
  constexpr std::int64_t largest = 2147483647;
  if (!(ns_per_number > 0)) return largest;
  const double needed = std::ceil(shortest_useful_run_ns / ns_per_number);
  for (std::int64_t power = 1; power <= 1000000000; power *= 10) {
    for (const std::int64_t step : {1, 2, 5}) {
      if (static_cast<double>(step * power) >= needed) return step * power;
    }
  }
  return largest;
}

std::vector<std::string> warning_lines(std::string_view warning, std::size_t columns) {
  const std::string text = wrap_words("", "  ", warning, columns);
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::vector<std::string> result_warnings(const Results& results) {
  std::vector<std::string> warnings;
  const SelectionSummary* shortest = nullptr;
  const auto count = static_cast<double>(results.plan.count);
  for (std::size_t index = 0; index < results.summaries.size(); ++index) {
    const SelectionSummary& summary = results.summaries[index];
    const Summary& wall = summary.wall;
    if (wall.count == 0) continue;
    if (shortest == nullptr || wall.mean < shortest->wall.mean) shortest = &summary;
    // Runs too short to measure are judged by that alone: their spread is
    // the clock's, not the machine's.
    if (wall.median * count < shortest_useful_run_ns) continue;
    // Runs that other work held up explain any spread and any outlier.
    if (index < results.result.selections.size()) {
      const std::optional<std::string> held_up =
          held_up_warning(summary, results.result.selections[index].runs);
      if (held_up) {
        warnings.push_back(*held_up);
        continue;
      }
    }
    if (wall.slower_outliers > 0) {
      warnings.push_back(outlier_warning(summary, wall.slower_outliers, true));
    }
    if (wall.faster_outliers > 0) {
      warnings.push_back(outlier_warning(summary, wall.faster_outliers, false));
    }
    if (wall.outliers == 0 && wall.count > 1 && wall.mean > 0 &&
        wall.standard_deviation > spread_bound * wall.mean) {
      warnings.push_back(fmt::format(
          "warning: the runs of {} spread widely, their standard deviation {:.1f} % of the mean "
          "(from {:.3f} to {:.3f} ns per number): the machine's speed changed while they ran. "
          "Close other programs, fix the processor's frequency, or compare medians over more "
          "--runs.",
          row_title(summary), 100 * wall.standard_deviation / wall.mean, wall.minimum,
          wall.maximum));
    }
  }
  if (shortest != nullptr) {
    const double run_ns = shortest->wall.mean * count;
    if (run_ns < shortest_useful_run_ns) {
      warnings.insert(
          warnings.begin(),
          fmt::format("warning: a run of {} lasts {:.3g} ms, under {:g} ms, where the clock's "
                      "resolution and "
                      "the start of the run weigh in its time. Give a larger count, e.g. -n {}.",
                      row_title(*shortest), run_ns / 1e6, shortest_useful_run_ns / 1e6,
                      suggested_count(shortest->wall.mean)));
    }
  }
  return warnings;
}

}  // namespace cli
