#include <fmt/format.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

#include "cli/export/exports.hpp"
#include "cli/result_texts.hpp"

namespace cli {

namespace {

// A statistic as its shortest decimal, or an empty field where there is none.
std::string field(bool known, double value) {
  return known ? shortest_double(value) : std::string();
}

// A text field, in double quotes (each quote doubled) where it holds a comma,
// a quote or a line end, as RFC 4180 reads it:
//   "Intel(R) Xeon(R)" -> Intel(R) Xeon(R);  "a, b" -> "\"a, b\""
std::string text_field(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

// The final state as an integer: MSEED and ISEED, and DSEED, a whole number
// below 2^31 held in a double, so exactly an integer too; empty for a
// reference generator, whose next word stands in next_word.
std::string state_field(const SelectionRuns& row) {
  if (!row.outcome || next_word(row)) return {};
  if (const auto* real = std::get_if<driver::RealState>(&row.outcome->state)) {
    return fmt::format("{}", static_cast<std::int64_t>(real->value));
  }
  return fmt::format("{}", std::get<driver::IntegerState>(row.outcome->state).value);
}

}  // namespace

// selection,name,generator,runs,mean_ns,...: the times in ns per number as
// shortest decimals, the extremes in the dialogue's layout, the state as an
// integer; the fields of a selection without a finished run are empty, not
// 0, and so is the standard deviation of one run. Every row repeats what
// was run, when and where, so that rows of several files can be put
// together.
std::string export_csv(const Results& results) {
  std::string text =
      "selection,name,generator,runs,mean_ns,sd_ns,median_ns,min_ns,max_ns,cpu_mean_ns,"
      "numbers_per_second,relative,relative_uncertainty,outliers_slower,outliers_faster,largest,"
      "smallest,state,interrupted,next_word,count,warmup,date,cpu,os,kernel,compiler\n";
  const MachineDescription& machine = results.machine;
  const std::string run =
      fmt::format("{},{},{},{},{},{},{}", results.plan.count, results.plan.warmup,
                  text_field(results.date), text_field(machine.cpu), text_field(machine.os),
                  text_field(machine.kernel), text_field(machine.compiler));
  for (std::size_t i = 0; i < results.summaries.size(); ++i) {
    const SelectionSummary& summary = results.summaries[i];
    const SelectionRuns& row = results.result.selections[i];
    const bool known = summary.wall.count > 0;
    OutcomeTexts outcome;
    if (row.outcome && known) outcome = outcome_texts(*row.outcome);
    const std::optional<std::uint32_t> word = known ? next_word(row) : std::nullopt;
    text += fmt::format(
        "{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{}\n",
        row.selection == 0 ? std::string() : fmt::format("{}", row.selection), text_field(row.name),
        text_field(row.label), summary.wall.count, field(known, summary.wall.mean),
        field(summary.wall.count > 1, summary.wall.standard_deviation),
        field(known, summary.wall.median), field(known, summary.wall.minimum),
        field(known, summary.wall.maximum), field(known, summary.cpu.mean),
        field(known, summary.numbers_per_second),
        field(known && summary.relative > 0, summary.relative),
        field(known && summary.relative_uncertainty_known, summary.relative_uncertainty),
        known ? fmt::format("{}", summary.wall.slower_outliers) : std::string(),
        known ? fmt::format("{}", summary.wall.faster_outliers) : std::string(), outcome.largest,
        outcome.smallest, known ? state_field(row) : std::string(),
        results.result.interrupted ? 1 : 0, word ? fmt::format("{}", *word) : std::string(), run);
  }
  return text;
}

}  // namespace cli
