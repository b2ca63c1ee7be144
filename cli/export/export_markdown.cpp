#include <fmt/format.h>

#include <string_view>

#include "cli/export/exports.hpp"
#include "cli/result_texts.hpp"

namespace cli {

namespace {

// Text for a table cell: "|" would end the cell, so it is escaped, and so
// is a backslash, which would otherwise escape a "|" after it.
//   "a|b" -> "a\|b", "a\|" -> "a\\\|"
std::string cell(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '|' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

}  // namespace

std::string export_markdown(const Results& results) {
  std::string text = fmt::format(
      "{}{}. ns per number, wall time (steady clock); CPU time of the process.\n\n",
      describe_plan(results.version, results.command, results.plan),
      results.result.interrupted ? "; **interrupted**, only the finished runs are shown" : "");
  text +=
      "| Selection | Mean ± sd | Median | Min | Max | CPU | Millions/s | Relative | Runs |\n"
      "|:---|---:|---:|---:|---:|---:|---:|---:|---:|\n";
  for (const SelectionSummary& summary : results.summaries) {
    const std::string name = cell(row_name(summary.selection, summary.label));
    if (summary.wall.count == 0) {
      text += fmt::format("| {} | – | – | – | – | – | – | – | 0 |\n", name);
      continue;
    }
    // One run has no standard deviation.
    const std::string deviation = summary.wall.count > 1
                                      ? fmt::format("{:.3f}", summary.wall.standard_deviation)
                                      : std::string("–");
    text +=
        fmt::format("| {} | {:.3f} ± {} | {:.3f} | {:.3f} | {:.3f} | {:.3f} | {} | {} | {} |\n",
                    name, summary.wall.mean, deviation, summary.wall.median, summary.wall.minimum,
                    summary.wall.maximum, summary.cpu.mean, millions_per_second_text(summary),
                    relative_text(summary), summary.wall.count);
  }
  return text;
}

}  // namespace cli
