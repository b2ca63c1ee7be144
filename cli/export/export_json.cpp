#include <fmt/format.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "cli/export/exports.hpp"
#include "cli/export/json_schema.hpp"
#include "cli/export/json_writer.hpp"
#include "cli/result_texts.hpp"
#include "cli/warnings.hpp"

namespace cli {

namespace {

// {"mean": 2.5, ..., "outliers_faster": 0}, or null without a run.
void write_statistics(JsonWriter& out, const Summary& summary, std::string_view indent) {
  if (summary.count == 0) {
    out.raw("null");
    return;
  }
  const auto field = [&](std::string_view name, double value) {
    out.raw(fmt::format("\n{}  \"{}\": ", indent, name));
    out.number(value);
    out.raw(",");
  };
  out.raw("{");
  field("mean", summary.mean);
  // One run has no standard deviation.
  out.raw(fmt::format("\n{}  \"standard_deviation\": ", indent));
  if (summary.count > 1) {
    out.number(summary.standard_deviation);
  } else {
    out.raw("null");
  }
  out.raw(",");
  field("median", summary.median);
  field("min", summary.minimum);
  field("max", summary.maximum);
  out.raw(fmt::format("\n{0}  \"outliers_slower\": {1},\n{0}  \"outliers_faster\": {2}\n{0}}}",
                      indent, summary.slower_outliers, summary.faster_outliers));
}

// "largest", "smallest" and "state" as numbers, and beside them the same
// values in the dialogue's layout as strings; all null before a finished run.
// A reference generator's row has no state here but its next 32-bit word.
void write_outcome(JsonWriter& out, const SelectionRuns& row) {
  constexpr std::string_view indent = "\n      ";
  const std::optional<RunOutcome>& outcome = row.outcome;
  if (!outcome) {
    out.raw(fmt::format(
        "{0}\"precision\": null,{0}\"largest\": null,{0}\"smallest\": null,{0}\"state\": "
        "null,{0}\"state_held_in\": null,{0}\"next_word\": null,{0}\"largest_layout\": "
        "null,{0}\"smallest_layout\": null,{0}\"state_layout\": null,",
        indent));
    return;
  }
  const OutcomeTexts texts = outcome_texts(*outcome);
  const bool single = std::holds_alternative<driver::SingleExtremes>(outcome->extremes);
  out.raw(fmt::format("{}\"precision\": \"{}\",", indent, single ? "single" : "double"));
  // The shortest decimal of a single reads back to the same single.
  out.raw(fmt::format("{}\"largest\": {},", indent, texts.largest_shortest));
  out.raw(fmt::format("{}\"smallest\": {},", indent, texts.smallest_shortest));
  if (const std::optional<std::uint32_t> word = next_word(row)) {
    out.raw(fmt::format("{0}\"state\": null,{0}\"state_held_in\": null,{0}\"next_word\": {1},",
                        indent, *word));
    out.raw(fmt::format("{}\"largest_layout\": ", indent));
    out.string(texts.largest);
    out.raw(fmt::format(",{}\"smallest_layout\": ", indent));
    out.string(texts.smallest);
    out.raw(fmt::format(",{}\"state_layout\": null,", indent));
    return;
  }
  // DSEED is a whole number below 2^31, so it is written exactly as an integer.
  std::int64_t state = 0;
  if (const auto* real = std::get_if<driver::RealState>(&outcome->state)) {
    state = static_cast<std::int64_t>(real->value);
  } else {
    state = std::get<driver::IntegerState>(outcome->state).value;
  }
  out.raw(fmt::format("{}\"state\": {},", indent, state));
  out.raw(
      fmt::format("{}\"state_held_in\": \"{}\",", indent,
                  std::holds_alternative<driver::RealState>(outcome->state) ? "double" : "int32"));
  out.raw(fmt::format("{}\"next_word\": null,", indent));
  out.raw(fmt::format("{}\"largest_layout\": ", indent));
  out.string(texts.largest);
  out.raw(fmt::format(",{}\"smallest_layout\": ", indent));
  out.string(texts.smallest);
  out.raw(fmt::format(",{}\"state_layout\": ", indent));
  out.string(texts.state);
  out.raw(",");
}

// "wall_ns": [1200, 1180, ...]: one of the two times of every run.
template <typename Time>
void write_times(JsonWriter& out, const std::vector<TimedRun>& runs, Time time) {
  out.raw("[");
  for (std::size_t i = 0; i < runs.size(); ++i) {
    if (i > 0) out.raw(", ");
    out.integer(time(runs[i]));
  }
  out.raw("]");
}

}  // namespace

void export_json(const Results& results, const ExportSink& sink) {
  JsonWriter out(sink);
  const MachineDescription& machine = results.machine;
  const ComparisonPlan& plan = results.plan;

  out.raw(
      fmt::format("{{\n  \"schema_version\": {},\n  \"tool\": {{\"name\": \"rngcmp\", "
                  "\"version\": ",
                  json_schema_version));
  out.string(results.version);
  out.raw(", \"commit\": ");
  out.string_or_null(results.commit);
  out.raw("},\n  \"command\": ");
  out.string(results.command);
  out.raw(",\n  \"command_line\": [");
  for (std::size_t i = 0; i < results.command_line.size(); ++i) {
    if (i > 0) out.raw(", ");
    out.string(results.command_line[i]);
  }
  out.raw("],\n  \"date\": ");
  out.string(results.date);

  out.raw(",\n  \"machine\": {\n    \"os\": ");
  out.string_or_null(machine.os);
  out.raw(",\n    \"kernel\": ");
  out.string_or_null(machine.kernel);
  out.raw(",\n    \"architecture\": ");
  out.string_or_null(machine.architecture);
  out.raw(",\n    \"cpu\": ");
  out.string_or_null(machine.cpu);
  out.raw(",\n    \"cpu_family\": ");
  if (machine.cpu_family) {
    out.integer(*machine.cpu_family);
  } else {
    out.raw("null");
  }
  out.raw(",\n    \"logical_cpus\": ");
  if (machine.logical_cpus) {
    out.integer(*machine.logical_cpus);
  } else {
    out.raw("null");
  }
  out.raw(",\n    \"compiler\": ");
  out.string(machine.compiler);
  out.raw(",\n    \"flags\": ");
  out.string(machine.flags);
  out.raw(",\n    \"build_type\": ");
  out.string(machine.build_type);
  out.raw(fmt::format(
      "\n  }},\n  \"clocks\": {{\"wall\": \"steady_clock (monotonic)\", \"cpu\": \"CPU time of "
      "the process\"}},\n  \"count\": {},\n  \"runs\": {},\n  \"warmup\": {},\n  "
      "\"interrupted\": {},\n  \"selections\": [",
      plan.count, plan.runs, plan.warmup, results.result.interrupted ? "true" : "false"));

  for (std::size_t i = 0; i < results.summaries.size(); ++i) {
    const SelectionSummary& summary = results.summaries[i];
    const SelectionRuns& row = results.result.selections[i];
    const bool measured = summary.wall.count > 0;
    out.raw(i == 0 ? "\n    {\n      \"selection\": " : ",\n    {\n      \"selection\": ");
    if (row.selection > 0) {
      out.integer(row.selection);
    } else {
      out.raw("null");
    }
    out.raw(",\n      \"name\": ");
    out.string(row.name);
    out.raw(",\n      \"label\": ");
    out.string(row.label);
    out.raw(",\n      \"generator\": ");
    out.string(row.description);
    out.raw(fmt::format(",\n      \"runs_finished\": {},\n      \"wall_ns_per_number\": ",
                        summary.wall.count));
    write_statistics(out, summary.wall, "      ");
    out.raw(",\n      \"cpu_ns_per_number\": ");
    write_statistics(out, summary.cpu, "      ");
    out.raw(",\n      \"numbers_per_second\": ");
    if (measured && summary.numbers_per_second > 0) {
      out.number(summary.numbers_per_second);
    } else {
      out.raw("null");
    }
    // No relative speed where no row has a mean above 0 to be measured
    // against (a clock too coarse for runs that short).
    out.raw(",\n      \"relative\": ");
    if (measured && summary.relative > 0) {
      out.number(summary.relative);
    } else {
      out.raw("null");
    }
    out.raw(",\n      \"relative_uncertainty\": ");
    if (measured && summary.relative_uncertainty_known) {
      out.number(summary.relative_uncertainty);
    } else {
      out.raw("null");
    }
    out.raw(",");
    write_outcome(out, row);
    out.raw("\n      \"runs\": {\n        \"wall_ns\": ");
    write_times(out, row.runs, [](const TimedRun& run) { return run.wall_ns; });
    out.raw(",\n        \"cpu_ns\": ");
    write_times(out, row.runs, [](const TimedRun& run) { return run.cpu_ns; });
    out.raw("\n      }\n    }");
  }
  out.raw(results.summaries.empty() ? "],\n  \"warnings\": [" : "\n  ],\n  \"warnings\": [");
  const std::vector<std::string> warnings = result_warnings(results);
  for (std::size_t i = 0; i < warnings.size(); ++i) {
    out.raw(i == 0 ? "\n    " : ",\n    ");
    out.string(warnings[i]);
  }
  out.raw(warnings.empty() ? "]\n}\n" : "\n  ]\n}\n");
  out.finish();
}

}  // namespace cli
