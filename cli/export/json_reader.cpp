#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "cli/export/json_schema.hpp"
#include "cli/result_texts.hpp"

namespace cli {

namespace {

using json = nlohmann::json;

[[noreturn]] void reject(std::string_view why) {
  throw ResultFormatError(fmt::format("not an rngcmp result: {}", why));
}

const json& member(const json& object, const char* name, std::string_view where) {
  if (!object.is_object()) reject(fmt::format("{} is not an object", where));
  const auto found = object.find(name);
  if (found == object.end()) reject(fmt::format("{} has no \"{}\"", where, name));
  return *found;
}

// The first control character of `text` (valid UTF-8, as the parser leaves
// it), as U+XXXX: C0, DEL or C1, which a terminal takes as a command and
// which would break a table's line, a CSV's row or an SVG's XML; empty when
// there is none.
//   "a\x1b]0;t\x07" -> "U+001B",  "\xc2\x9b" -> "U+009B",  "gr\xc3\xb6" -> "".
std::string control_character(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7F) return fmt::format("U+{:04X}", byte);
    if (byte == 0xC2 && i + 1 < text.size()) {
      const auto next = static_cast<unsigned char>(text[i + 1]);
      if (next >= 0x80 && next <= 0x9F) return fmt::format("U+{:04X}", next);
    }
  }
  return {};
}

// A string as it was written: only what is written back to JSON alone
// (the command line) may hold control characters.
std::string raw_text_of(const json& value, std::string_view where) {
  if (!value.is_string()) reject(fmt::format("{} is not a string", where));
  return value.get<std::string>();
}

// A string that the outputs show: one holding a control character is
// refused, naming the field.
std::string text_of(const json& value, std::string_view where) {
  std::string text = raw_text_of(value, where);
  if (const std::string control = control_character(text); !control.empty()) {
    reject(fmt::format("{} holds a control character ({})", where, control));
  }
  return text;
}

// A string, or "" for null (what was unknown).
std::string text_or_empty(const json& value, std::string_view where) {
  if (value.is_null()) return {};
  return text_of(value, where);
}

std::int64_t integer_of(const json& value, std::string_view where, std::int64_t low,
                        std::int64_t high) {
  if (!value.is_number_integer()) reject(fmt::format("{} is not an integer", where));
  const std::int64_t number = value.get<std::int64_t>();
  if (value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(high))
    reject(fmt::format("{} is out of range", where));
  if (number < low || number > high) reject(fmt::format("{} is out of range", where));
  return number;
}

double real_of(const json& value, std::string_view where) {
  if (!value.is_number()) reject(fmt::format("{} is not a number", where));
  return value.get<double>();
}

// The single whose shortest decimal the document holds. The decimal was read
// as the nearest double; that double rounded to a single is the single,
// except where the decimal lies within a double's rounding of a halfway
// point between two singles, which the neighbours settle.
float single_of(double value) {
  const auto candidate = static_cast<float>(value);
  for (const float f :
       {candidate, std::nextafter(candidate, -1.0f), std::nextafter(candidate, 2.0f)}) {
    const std::string text = shortest_single(f);
    double read = 0;
    std::from_chars(text.data(), text.data() + text.size(), read);
    if (read == value) return f;
  }
  return candidate;
}

std::optional<RunOutcome> outcome_of(const json& row, const std::string& where, int version) {
  const json& precision = member(row, "precision", where);
  if (precision.is_null()) return std::nullopt;
  const std::string kind = text_of(precision, where + ".precision");
  const double largest = real_of(member(row, "largest", where), where + ".largest");
  const double smallest = real_of(member(row, "smallest", where), where + ".smallest");
  RunOutcome outcome;
  if (kind == "single") {
    outcome.extremes = driver::SingleExtremes{single_of(largest), single_of(smallest)};
  } else if (kind == "double") {
    outcome.extremes = driver::DoubleExtremes{largest, smallest};
  } else {
    reject(where + ".precision is neither \"single\" nor \"double\"");
  }
  // A reference generator's next word (version 2), kept as its bits in an
  // IntegerState as the comparison keeps it; version 1 wrote those bits as
  // a signed state.
  if (version >= 2) {
    if (const json& word = member(row, "next_word", where); !word.is_null()) {
      outcome.state = driver::IntegerState{static_cast<std::int32_t>(static_cast<std::uint32_t>(
          integer_of(word, where + ".next_word", 0, std::numeric_limits<std::uint32_t>::max())))};
      return outcome;
    }
  }
  const std::int64_t state = integer_of(member(row, "state", where), where + ".state",
                                        std::numeric_limits<std::int32_t>::min(),
                                        std::numeric_limits<std::int32_t>::max());
  const std::string held_in =
      text_of(member(row, "state_held_in", where), where + ".state_held_in");
  if (held_in == "double") {
    outcome.state = driver::RealState{static_cast<double>(state)};
  } else if (held_in == "int32") {
    outcome.state = driver::IntegerState{static_cast<std::int32_t>(state)};
  } else {
    reject(where + ".state_held_in is neither \"int32\" nor \"double\"");
  }
  return outcome;
}

SelectionRuns row_of(const json& row, const std::string& where, int version) {
  SelectionRuns runs;
  const json& selection = member(row, "selection", where);
  runs.selection =
      selection.is_null()
          ? 0
          : static_cast<std::int32_t>(integer_of(selection, where + ".selection", 1, 4));
  runs.name = text_of(member(row, "name", where), where + ".name");
  runs.label = text_of(member(row, "label", where), where + ".label");
  runs.description = text_of(member(row, "generator", where), where + ".generator");
  runs.outcome = outcome_of(row, where, version);
  const json& times = member(row, "runs", where);
  const json& wall = member(times, "wall_ns", where + ".runs");
  const json& cpu = member(times, "cpu_ns", where + ".runs");
  if (!wall.is_array() || !cpu.is_array()) reject(where + ".runs holds no arrays of times");
  if (wall.size() != cpu.size()) {
    reject(
        fmt::format("{}.runs.cpu_ns holds {} times for {} runs", where, cpu.size(), wall.size()));
  }
  if (!wall.empty() && !runs.outcome) reject(where + " has runs but no outcome");
  constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
  runs.runs.reserve(wall.size());
  for (std::size_t i = 0; i < wall.size(); ++i) {
    const std::string at = fmt::format("{}.runs[{}]", where, i);
    runs.runs.push_back({integer_of(wall[i], at, 0, most), integer_of(cpu[i], at, 0, most)});
  }
  return runs;
}

}  // namespace

Results read_json_results(std::string_view text) {
  json document;
  try {
    document = json::parse(text.begin(), text.end());
  } catch (const json::exception& error) {
    // "[json.exception.parse_error.101] parse error at line 3, column 5: ...",
    // "[json.exception.out_of_range.406] number overflow parsing '1e400'":
    // the text after the bracket.
    std::string what = error.what();
    const std::size_t start = what.find("] ");
    reject(start == std::string::npos ? what : what.substr(start + 2));
  }
  const int version = static_cast<int>(
      integer_of(member(document, "schema_version", "the document"), "schema_version", 0, 1 << 30));
  if (version < oldest_json_schema_version || version > json_schema_version) {
    throw ResultFormatError(
        fmt::format("the result has schema_version {}; this rngcmp reads versions {} to {}",
                    version, oldest_json_schema_version, json_schema_version));
  }
  Results results;
  const json& tool = member(document, "tool", "the document");
  if (text_of(member(tool, "name", "tool"), "tool.name") != "rngcmp") {
    reject("tool.name is not \"rngcmp\"");
  }
  results.version = text_of(member(tool, "version", "tool"), "tool.version");
  results.commit = text_or_empty(member(tool, "commit", "tool"), "tool.commit");
  results.command = text_of(member(document, "command", "the document"), "command");
  const json& line = member(document, "command_line", "the document");
  if (!line.is_array()) reject("command_line is not an array");
  for (const json& word : line) results.command_line.push_back(raw_text_of(word, "command_line"));
  results.date = text_of(member(document, "date", "the document"), "date");

  const json& machine = member(document, "machine", "the document");
  MachineDescription& described = results.machine;
  described.os = text_or_empty(member(machine, "os", "machine"), "machine.os");
  described.kernel = text_or_empty(member(machine, "kernel", "machine"), "machine.kernel");
  described.architecture =
      text_or_empty(member(machine, "architecture", "machine"), "machine.architecture");
  described.cpu = text_or_empty(member(machine, "cpu", "machine"), "machine.cpu");
  if (const json& family = member(machine, "cpu_family", "machine"); !family.is_null()) {
    described.cpu_family = static_cast<int>(integer_of(family, "machine.cpu_family", 0, 1 << 30));
  }
  if (const json& cpus = member(machine, "logical_cpus", "machine"); !cpus.is_null()) {
    described.logical_cpus =
        static_cast<unsigned>(integer_of(cpus, "machine.logical_cpus", 1, 1 << 30));
  }
  described.compiler = text_of(member(machine, "compiler", "machine"), "machine.compiler");
  described.flags = text_of(member(machine, "flags", "machine"), "machine.flags");
  described.build_type = text_of(member(machine, "build_type", "machine"), "machine.build_type");

  results.plan.count = static_cast<std::int32_t>(
      integer_of(member(document, "count", "the document"), "count", 1, 2147483647));
  results.plan.runs =
      static_cast<int>(integer_of(member(document, "runs", "the document"), "runs", 1, 1000000));
  results.plan.warmup = static_cast<int>(
      integer_of(member(document, "warmup", "the document"), "warmup", 0, 1000000));
  const json& interrupted = member(document, "interrupted", "the document");
  if (!interrupted.is_boolean()) reject("interrupted is not true or false");
  results.result.interrupted = interrupted.get<bool>();

  const json& rows = member(document, "selections", "the document");
  if (!rows.is_array()) reject("selections is not an array");
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SelectionRuns row = row_of(rows[i], fmt::format("selections[{}]", i), version);
    if (row.runs.size() > static_cast<std::size_t>(results.plan.runs)) {
      reject(fmt::format("selections[{}] has more runs than the plan's {}", i, results.plan.runs));
    }
    // The plan names the rows; a reference generator is not run again, so
    // one that this build does not know keeps its name alone.
    ChoiceParse named = parse_generator_choice(row.name);
    GeneratorChoice generator =
        row.selection > 0
            ? GeneratorChoice(generators::selections[static_cast<std::size_t>(row.selection - 1)])
        : named.choice ? std::move(*named.choice)
                       : GeneratorChoice(generators::Reference{});
    generator.name = row.name;
    results.plan.selections.push_back(std::move(generator));
    results.result.selections.push_back(std::move(row));
  }
  results.summaries = summarise_comparison(results.plan, results.result);
  return results;
}

}  // namespace cli
