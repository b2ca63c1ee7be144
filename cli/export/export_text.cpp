#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <optional>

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

  // The names' column: 20 columns, or as wide as the longest name (a
  // reference generator's whole name, "mcg:65539:2147483648:1", is never
  // cut); the numbers after it are right-justified with room to spare.
  std::size_t names = 20;
  for (const SelectionSummary& summary : results.summaries) {
    names = std::max(names, row_name(summary.selection, summary.label).size());
  }

  // 20 + 17 + 4 x 8 + 8 = 77 columns with the narrowest names.
  text += fmt::format("{:<{}}{:^17}{:>8}{:>8}{:>8}{:>8}\n", "  Generator", names, "mean ± sd",
                      "median", "min", "max", "CPU");
  for (const SelectionSummary& summary : results.summaries) {
    const std::string name = row_name(summary.selection, summary.label);
    if (summary.wall.count == 0) {
      text += fmt::format("{:<{}}{:^17}\n", name, names, "no finished run");
      continue;
    }
    // One run has no standard deviation.
    const std::string deviation = summary.wall.count > 1
                                      ? fmt::format("{:<6.3f}", summary.wall.standard_deviation)
                                      : fmt::format("{:<6}", "–");
    text += fmt::format("{:<{}}{:>8.3f} ± {}{:>8.3f}{:>8.3f}{:>8.3f}{:>8.3f}\n", name, names,
                        summary.wall.mean, deviation, summary.wall.median, summary.wall.minimum,
                        summary.wall.maximum, summary.cpu.mean);
  }

  // 20 + 20 + 8 + 10 + 16 = 74 columns; "relative" is the mean over the
  // fastest's mean, with the uncertainty of the two means.
  text += "\n";
  text += fmt::format("{:<{}}{:>20}{:>8}{:>10}{:>16}\n", "  Generator", names,
                      "millions per second", "runs", "outliers", "relative");
  for (const SelectionSummary& summary : results.summaries) {
    const std::string name = row_name(summary.selection, summary.label);
    if (summary.wall.count == 0) {
      text += fmt::format("{:<{}}{:>20}{:>8}{:>10}{:>16}\n", name, names, "–", 0, "–", "–");
      continue;
    }
    text += fmt::format("{:<{}}{:>20}{:>8}{:>10}{:>16}\n", name, names,
                        millions_per_second_text(summary), summary.wall.count,
                        summary.wall.outliers, relative_text(summary));
  }

  // What a standard engine's row of native words is, under the tables.
  bool noted = false;
  for (const SelectionRuns& row : results.result.selections) {
    if (!row.name.ends_with("/native")) continue;
    text += wrap_words(noted ? "  " : "\n  ", "    ",
                       row_name(row.selection, row.label) + ": " + row.description + ".");
    noted = true;
  }

  text += "\nExtremes and final state, the same in every run:\n";
  // The selections by number in four columns; a reference generator by its
  // name, the column widened to the longest name and two blanks. A reference
  // generator's last column is the next 32-bit word it would give, which
  // stands for its state (std-mt19937's is 624 words).
  std::size_t first = 4;
  bool references = false;
  for (const SelectionRuns& row : results.result.selections) {
    if (row.selection == 0) first = std::max(first, row.name.size() + 2);
    references |= row.selection == 0 && row.outcome && !row.runs.empty();
  }
  text += fmt::format("{:<{}}{:<24}{:<24}{}\n", "", first, "largest", "smallest",
                      references ? "state (reference: next word)" : "state");
  for (const SelectionRuns& row : results.result.selections) {
    if (!row.outcome || row.runs.empty()) continue;
    const OutcomeTexts outcome = outcome_texts(*row.outcome);
    const std::optional<std::uint32_t> word = next_word(row);
    text += fmt::format("{:<{}}{:<24}{:<24}{}\n",
                        row.selection == 0 ? row.name : fmt::format("{}", row.selection), first,
                        outcome.largest, outcome.smallest,
                        word ? fmt::format("next word {}", *word) : outcome.state);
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
