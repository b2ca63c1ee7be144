#include <fmt/format.h>

#include <algorithm>

#include "cli/export/exports.hpp"
#include "cli/result_texts.hpp"
#include "cli/text_wrap.hpp"
#include "cli/warnings.hpp"

namespace cli {

namespace {

// The heading: what was run, and over how many runs.
//   "rngcmp 1.1.0 compare: 100000000 numbers per run, 10 runs after 1 warm-up"
std::string heading(const Results& results) {
  std::string text = describe_plan(results.version, results.command, results.plan) + "\n";
  if (results.result.interrupted) {
    text += "Interrupted: only the runs finished before Ctrl-C are shown.\n";
  }
  return text;
}

}  // namespace

std::string export_text(const Results& results) {
  std::string text = heading(results);
  text += "Wall time (steady clock) and CPU time of the process, in ns per number.\n\n";

  // 2 + 18 + 17 + 4 x 8 + 8 = 77 columns.
  text += fmt::format("{:<20}{:^17}{:>8}{:>8}{:>8}{:>8}\n", "  Generator", "mean ± sd", "median",
                      "min", "max", "CPU");
  for (const SelectionSummary& summary : results.summaries) {
    const std::string name = row_name(summary.selection, summary.label);
    if (summary.wall.count == 0) {
      text += fmt::format("{:<20}{:^17}\n", name, "no finished run");
      continue;
    }
    text += fmt::format("{:<20}{:>8.3f} ± {:<6.3f}{:>8.3f}{:>8.3f}{:>8.3f}{:>8.3f}\n", name,
                        summary.wall.mean, summary.wall.standard_deviation, summary.wall.median,
                        summary.wall.minimum, summary.wall.maximum, summary.cpu.mean);
  }

  // 20 + 20 + 8 + 10 + 16 = 74 columns; "relative" is the mean over the
  // fastest's mean, with the uncertainty of the two means.
  text += "\n";
  text += fmt::format("{:<20}{:>20}{:>8}{:>10}{:>16}\n", "  Generator", "millions per second",
                      "runs", "outliers", "relative");
  for (const SelectionSummary& summary : results.summaries) {
    const std::string name = row_name(summary.selection, summary.label);
    if (summary.wall.count == 0) {
      text += fmt::format("{:<20}{:>20}{:>8}{:>10}{:>16}\n", name, "–", 0, "–", "–");
      continue;
    }
    text += fmt::format("{:<20}{:>20}{:>8}{:>10}{:>16}\n", name, millions_per_second_text(summary),
                        summary.wall.count, summary.wall.outliers, relative_text(summary));
  }

  // What a standard engine's row of native words is, under the tables.
  bool noted = false;
  for (const SelectionRuns& row : results.result.selections) {
    if (!row.name.ends_with("/native")) continue;
    text += wrap_words(noted ? "  " : "\n  ", "    ", row_name(row.selection, row.label) + ": " +
                                                   row.description + ".");
    noted = true;
  }

  text += "\nExtremes and final state, the same in every run:\n";
  // The selections by number in four columns; a reference generator by its
  // name, the column widened to the longest name and two blanks.
  std::size_t first = 4;
  for (const SelectionRuns& row : results.result.selections) {
    if (row.selection == 0) first = std::max(first, row.name.size() + 2);
  }
  text += fmt::format("{:<{}}{:<24}{:<24}{}\n", "", first, "largest", "smallest", "state");
  for (const SelectionRuns& row : results.result.selections) {
    if (!row.outcome || row.runs.empty()) continue;
    const OutcomeTexts outcome = outcome_texts(*row.outcome);
    text += fmt::format("{:<{}}{:<24}{:<24}{}\n",
                        row.selection == 0 ? row.name : fmt::format("{}", row.selection), first,
                        outcome.largest, outcome.smallest, outcome.state);
  }

  // The warnings, as on standard error, each in lines of 80 columns.
  const std::vector<std::string> warnings = result_warnings(results);
  if (!warnings.empty()) text += "\n";
  for (const std::string& warning : warnings) {
    for (const std::string& line : warning_lines(warning, text_columns)) text += line + "\n";
  }
  return text;
}

}  // namespace cli
