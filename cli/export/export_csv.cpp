#include <fmt/format.h>

#include <string_view>

#include "cli/export/exports.hpp"
#include "cli/result_texts.hpp"

namespace cli {

namespace {

// A statistic as its shortest decimal, or an empty field where there is none.
std::string field(bool known, double value) {
  return known ? shortest_double(value) : std::string();
}

// A text field as RFC 4180 has it: in double quotes, its quotes doubled,
// when it holds a comma, a quote or a line end (a label read back from a
// JSON file may); as it is otherwise.
//   "PARK double/int" -> "PARK double/int", "a,\"b\"" -> "\"a,\"\"b\"\"\""
std::string text_field(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

}  // namespace

// selection,name,generator,runs,mean_ns,...: the times in ns per number as
// shortest decimals, the extremes and state in the dialogue's layout; the
// fields of a selection without a finished run are empty, not 0.
std::string export_csv(const Results& results) {
  std::string text =
      "selection,name,generator,runs,mean_ns,sd_ns,median_ns,min_ns,max_ns,cpu_mean_ns,"
      "numbers_per_second,relative,relative_uncertainty,outliers_slower,outliers_faster,largest,"
      "smallest,state,interrupted\n";
  for (std::size_t i = 0; i < results.summaries.size(); ++i) {
    const SelectionSummary& summary = results.summaries[i];
    const SelectionRuns& row = results.result.selections[i];
    const bool known = summary.wall.count > 0;
    OutcomeTexts outcome;
    if (row.outcome && known) outcome = outcome_texts(*row.outcome);
    text += fmt::format(
        "{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{}\n",
        row.selection == 0 ? std::string() : fmt::format("{}", row.selection), text_field(row.name),
        text_field(row.label), summary.wall.count, field(known, summary.wall.mean),
        field(known, summary.wall.standard_deviation), field(known, summary.wall.median),
        field(known, summary.wall.minimum), field(known, summary.wall.maximum),
        field(known, summary.cpu.mean), field(known, summary.numbers_per_second),
        field(known && summary.relative > 0, summary.relative),
        field(known && summary.relative_uncertainty_known, summary.relative_uncertainty),
        known ? fmt::format("{}", summary.wall.slower_outliers) : std::string(),
        known ? fmt::format("{}", summary.wall.faster_outliers) : std::string(), outcome.largest,
        outcome.smallest, outcome.state, results.result.interrupted ? 1 : 0);
  }
  return text;
}

}  // namespace cli
