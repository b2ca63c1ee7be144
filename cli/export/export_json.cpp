#include <fmt/format.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "cli/export/exports.hpp"
#include "cli/export/json_schema.hpp"
#include "cli/result_texts.hpp"
#include "cli/warnings.hpp"

namespace cli {

namespace {

// Collects the document and hands it to the sink in pieces of about 64 KiB.
class JsonWriter {
 public:
  explicit JsonWriter(const ExportSink& sink) : sink_(sink) {}

  // Text of the document as it is.
  void raw(std::string_view text) {
    buffer_.append(text.data(), text.data() + text.size());
    flush_when_full();
  }

  // A JSON string: " \ and the control characters escaped, valid UTF-8 kept,
  // any byte that is not part of valid UTF-8 replaced by U+FFFD, so that
  // every reader takes the document. The replacement is written as its
  // UTF-8 bytes, as a reader gives it back, so that writing a document read
  // back gives the same bytes again.
  //   a"b -> "a\"b",  tab -> "\t",  0x01 -> "\u0001",  0xFF -> "\xEF\xBF\xBD" (U+FFFD)
  void string(std::string_view text) {
    buffer_.push_back('"');
    std::size_t i = 0;
    while (i < text.size()) {
      const auto c = static_cast<unsigned char>(text[i]);
      if (c >= 0x80) {
        const std::size_t length = utf8_sequence_length(text.substr(i));
        if (length == 0) {
          raw_piece(replacement_character);
          ++i;
        } else {
          buffer_.append(text.data() + i, text.data() + i + length);
          i += length;
        }
        continue;
      }
      switch (c) {
        case '"':
          raw_piece("\\\"");
          break;
        case '\\':
          raw_piece("\\\\");
          break;
        case '\n':
          raw_piece("\\n");
          break;
        case '\r':
          raw_piece("\\r");
          break;
        case '\t':
          raw_piece("\\t");
          break;
        default:
          if (c < 0x20) {
            fmt::format_to(std::back_inserter(buffer_), "\\u{:04x}", c);
          } else {
            buffer_.push_back(static_cast<char>(c));
          }
      }
      ++i;
    }
    buffer_.push_back('"');
    flush_when_full();
  }

  // A string, or null when it is empty (what is unknown).
  void string_or_null(std::string_view text) {
    if (text.empty()) {
      raw("null");
    } else {
      string(text);
    }
  }

  // The shortest decimal that reads back to the same double; null for an
  // infinity or a NaN, which JSON cannot hold.
  void number(double value) {
    if (!std::isfinite(value)) {
      raw("null");
      return;
    }
    raw(shortest_double(value));
  }

  void integer(std::int64_t value) {
    fmt::format_to(std::back_inserter(buffer_), "{}", value);
    flush_when_full();
  }

  void finish() {
    if (buffer_.size() > 0) sink_(std::string_view(buffer_.data(), buffer_.size()));
    buffer_.clear();
  }

 private:
  static constexpr std::size_t piece_size = 1 << 16;
  static constexpr std::string_view replacement_character = "\xEF\xBF\xBD";  // U+FFFD

  void raw_piece(std::string_view text) { buffer_.append(text.data(), text.data() + text.size()); }

  void flush_when_full() {
    if (buffer_.size() >= piece_size) finish();
  }

  // The length of the valid UTF-8 sequence `text` starts with (2 to 4), or 0.
  // Overlong forms, surrogates and code points beyond U+10FFFF are invalid.
  static std::size_t utf8_sequence_length(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return 0;
    }
    if (text.size() < length) return 0;
    if (byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
      if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    }
    return length;
  }

  const ExportSink& sink_;
  fmt::memory_buffer buffer_;
};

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
