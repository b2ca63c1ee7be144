#include <fmt/format.h>

#include "driver/build_info.hpp"
#include "driver/exports.hpp"
#include "driver/result_texts.hpp"

namespace driver {

std::string export_markdown(const Results& results) {
  const ComparisonPlan& plan = results.plan;
  std::string text = fmt::format(
      "rngcmp {} {}: {} numbers per run, {} runs after {} warm-up runs{}. ns per number, wall "
      "time (steady clock); CPU time of the process.\n\n",
      build_info::version, results.command, plan.count, plan.runs, plan.warmup,
      results.result.interrupted ? "; **interrupted**, only the finished runs are shown" : "");
  text +=
      "| Selection | Mean ± sd | Median | Min | Max | CPU | Millions/s | Relative | Runs |\n"
      "|:---|---:|---:|---:|---:|---:|---:|---:|---:|\n";
  for (const SelectionSummary& summary : results.summaries) {
    const std::string name =
        fmt::format("{} {}", summary.selection, generator_name(summary.selection).short_name);
    if (summary.wall.count == 0) {
      text += fmt::format("| {} | – | – | – | – | – | – | – | 0 |\n", name);
      continue;
    }
    text += fmt::format(
        "| {} | {:.3f} ± {:.3f} | {:.3f} | {:.3f} | {:.3f} | {:.3f} | {:.1f} | {:.2f} | {} |\n",
        name, summary.wall.mean, summary.wall.standard_deviation, summary.wall.median,
        summary.wall.minimum, summary.wall.maximum, summary.cpu.mean,
        summary.numbers_per_second / 1e6, summary.relative, summary.wall.count);
  }
  return text;
}

}  // namespace driver
