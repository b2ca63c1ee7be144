#include "cli/parser.hpp"

#include <fmt/format.h>

#include <CLI/CLI.hpp>
#include <array>
#include <cstdint>
#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/build_info.hpp"
#include "cli/command_options.hpp"
#include "cli/compare_command.hpp"
#include "cli/count_argument.hpp"
#include "cli/exit_status.hpp"
#include "cli/generator_choice.hpp"
#include "cli/list_command.hpp"
#include "cli/messages.hpp"
#include "cli/parameter_words.hpp"
#include "cli/show_command.hpp"
#include "cli/stream_command.hpp"
#include "cli/text_wrap.hpp"
#include "generators/selections.hpp"
#if RNGCMP_QUALITY_COMMAND
#include "cli/quality_command.hpp"
#include "cli/quality_report.hpp"
#include "quality/verdict.hpp"
#endif

namespace cli {

namespace {

// --- Names and notes ---------------------------------------------------------

struct ProgressName {
  std::string_view name;
  ProgressMode mode;
};
constexpr std::array<ProgressName, 3> progress_names = {{
    {"never", ProgressMode::never},
    {"always", ProgressMode::always},
    {"auto", ProgressMode::automatic},
}};

// The width of an option's description in the help: the descriptions begin
// in column 31, and every line of the help fits 80 columns.
constexpr std::size_t description_width = 50;

constexpr const char* dialogue_note =
    "Without arguments rngcmp runs its interactive dialogue, whose SECONDS is the\n"
    "difference of two local times of day in hundredths of a second.";

constexpr const char* clocks_note =
    "Clocks: wall time from a monotonic clock (std::chrono::steady_clock) in\n"
    "nanoseconds, CPU time from the process's CPU clock; never the time of day.";

// The footer that names the selections: "Selections: 1 mcg32, 2 minstd-int, ...".
std::string selections_note() {
  std::string text = "Selections:";
  for (const generators::Selection& selection : generators::selections) {
    text += fmt::format("\n  {} {:<14} {}", selection.number, selection.name, selection.label);
  }
  text += "\n('rngcmp list' describes each.)";
  return text;
}

// The names of a table's rows: "text, csv, json, markdown or svg", or with
// `joint` "|" "small|standard|large".
template <typename Names>
std::string alternatives(const Names& names, std::string_view joint = {}) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += !joint.empty() ? joint : i + 1 == names.size() ? " or " : ", ";
    text += names[i].name;
  }
  return text;
}

// A description in lines of the help's width.
std::string help_lines(std::string_view text) {
  return wrapped(text, description_width);
}

// --- Options shared by several commands --------------------------------------

// An option whose word is the name of a row of `names`; the row's `member`
// is stored in `value`.
template <typename Value, typename Names, typename Member>
CLI::Option* add_named_option(CLI::App& command, const std::string& flags, Value& value,
                              const Names& names, Member member, const std::string& help,
                              const std::string& type_name) {
  return command
      .add_option_function<std::string>(
          flags,
          [&value, &names, member, flags](const std::string& word) {
            for (const auto& row : names) {
              if (word == row.name) {
                value = row.*member;
                return;
              }
            }
            throw CLI::ValidationError(flags.substr(flags.rfind(',') + 1),
                                       fmt::format("'{}' is not {}", word, alternatives(names)));
          },
          help)
      ->type_name(type_name);
}

// The generator a word names, or a ValidationError of `option`.
GeneratorChoice generator_named(const std::string& option, const std::string& word) {
  ChoiceParse parsed = parse_generator_choice(word);
  if (!parsed.choice) throw CLI::ValidationError(option, parsed.error);
  return std::move(*parsed.choice);
}

// The items of -s lists, split here rather than by the parser, which drops
// empty items: "1,,2" is an error, not "1,2".
std::vector<std::string> list_items(const std::vector<std::string>& lists) {
  std::vector<std::string> words;
  for (const std::string& list : lists) {
    std::size_t start = 0;
    for (;;) {
      const std::size_t comma = list.find(',', start);
      words.push_back(list.substr(start, comma - start));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
  }
  return words;
}

// The file an option names: "" for standard output ("-"); an empty name is
// a usage error.
std::string output_file(const std::string& option, const std::string& path) {
  if (path.empty()) throw CLI::ValidationError(option, "the file name is empty");
  return path == "-" ? std::string() : path;
}

// After parsing: no file, and not standard output, written twice.
void check_outputs_differ(const OutputOptions& options) {
  std::vector<std::pair<std::string, std::string>> outputs;  // option, file
  outputs.emplace_back("--output", options.file);
  for (const ExtraExport& extra : options.exports) {
    outputs.emplace_back(fmt::format("--export-{}", format_name(extra.format)), extra.file);
  }
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      if (outputs[i].second != outputs[j].second) continue;
      const std::string where =
          outputs[i].second.empty() ? "standard output" : "'" + outputs[i].second + "'";
      const std::string earlier =
          j == 0 && options.file.empty() ? std::string("the table (-o)") : outputs[j].first;
      throw CLI::ValidationError(
          outputs[i].first,
          fmt::format("{} would write {} as {} does; give each output a file of its own", where,
                      outputs[i].first == earlier ? "twice" : "the same", earlier));
    }
  }
}

// --format, -o/--output and --export-csv/json/markdown/svg FILE, each of
// these as often as wanted; "-" is standard output. Two outputs to one file,
// or two to standard output, are a usage error.
void add_format_options(CLI::App& command, OutputOptions& options) {
  add_named_option(command, "--format", options.format, export_formats, &ExportFormatName::format,
                   alternatives(export_formats) + " (default text)", "FORMAT");
  command
      .add_option_function<std::string>(
          "-o,--output",
          [&options](const std::string& path) { options.file = output_file("--output", path); },
          "Write the results to FILE (- is standard output)")
      ->type_name("FILE");
  for (const auto& [name, format] : export_formats) {
    if (format == ExportFormat::text) continue;
    const std::string flag = fmt::format("--export-{}", name);
    command
        .add_option_function<std::vector<std::string>>(
            flag,
            [&options, flag, format = format](const std::vector<std::string>& paths) {
              for (const std::string& path : paths) {
                options.exports.push_back({format, output_file(flag, path)});
              }
            },
            fmt::format("Also write the same results as {} to FILE", name))
        ->type_name("FILE")
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  }
  command.parse_complete_callback([&options] { check_outputs_differ(options); });
}

// add_format_options and --progress.
void add_output_options(CLI::App& command, OutputOptions& options) {
  add_format_options(command, options);
  add_named_option(command, "--progress", options.progress, progress_names, &ProgressName::mode,
                   "Bar on standard error: " + alternatives(progress_names) +
                       "\n(default auto: on a terminal, past about a second)",
                   "WHEN");
}

// -n/--count COUNT, required: 1 to 2147483647 as parse_count reads it.
void add_count_option(CLI::App& command, std::int32_t& count) {
  command
      .add_option_function<std::string>(
          "-n,--count",
          [&count](const std::string& text) {
            const std::optional<std::int32_t> parsed = parse_count(text);
            if (!parsed) {
              throw CLI::ValidationError(
                  "--count", fmt::format("'{}' is not a count from 1 to 2147483647 (digits, _ or "
                                         "' separators, or 1e8)",
                                         text));
            }
            count = *parsed;
          },
          "Numbers per run, 1 to 2147483647, as 10000,\n100_000, 1'000'000 or 1e8")
      ->required()
      ->type_name("COUNT");
}

// -s/--selection SEL, required: one generator, a selection by number or
// name or a reference generator.
void add_selection_option(CLI::App& command, GeneratorChoice& generator) {
  command
      .add_option_function<std::string>(
          "-s,--selection",
          [&generator](const std::string& word) {
            generator = generator_named("--selection", word);
          },
          "Generator: 1 to 4, its name, or a reference\ngenerator (see below and 'rngcmp list')")
      ->required()
      ->type_name("SEL");
}

// -s/--selection SEL,...: generators as above, each once, in the order
// given; `selections` holds the default.
void add_selections_option(CLI::App& command, std::vector<GeneratorChoice>& selections) {
  std::string defaults;
  for (const GeneratorChoice& selection : selections) {
    defaults +=
        (defaults.empty() ? "" : ",") +
        (selection.is_selection() ? std::to_string(selection.selection()->number) : selection.name);
  }
  command
      .add_option_function<std::vector<std::string>>(
          "-s,--selection",
          [&selections](const std::vector<std::string>& lists) {
            selections.clear();
            for (const std::string& word : list_items(lists)) {
              GeneratorChoice generator = generator_named("--selection", word);
              for (const GeneratorChoice& earlier : selections) {
                if (earlier.name == generator.name) {
                  throw CLI::ValidationError(
                      "--selection", generator.is_selection()
                                         ? fmt::format("selection {} is given twice",
                                                       generator.selection()->number)
                                         : fmt::format("{} is given twice", generator.name));
                }
              }
              selections.push_back(std::move(generator));
            }
          },
          "Generators by number or name, e.g. 1,3 or\nmcg32,minstd-real,pcg32 (default " +
              defaults + ")")
      ->type_name("SEL,...");
}

// A count from `lowest` to `highest` (at most 2^31 - 1), in the forms -n
// reads: "1000", "1_000", "1e3".
template <typename Count>
void add_bounded_count_option(CLI::App& command, const std::string& flag, Count& value,
                              std::uint64_t lowest, std::uint64_t highest, const std::string& help,
                              const std::string& type_name) {
  command
      .add_option_function<std::string>(
          flag,
          [&value, flag, lowest, highest](const std::string& text) {
            const std::optional<std::uint64_t> count = parse_whole_number(text, highest);
            if (!count || *count < lowest) {
              throw CLI::ValidationError(
                  flag, fmt::format("'{}' is not a count from {} to {}", text, lowest, highest));
            }
            value = static_cast<Count>(*count);
          },
          help)
      ->type_name(type_name);
}

// A flag that sets `value` to `given`. It takes no value: "--verify=x" is a
// usage error, where the parser would read "--verify=false" as a second
// --verify and let "--verify=x" escape as an exception of its own.
void add_switch(CLI::App& command, const std::string& flag, bool& value, bool given,
                const std::string& help) {
  command
      .add_flag_function(
          flag, [&value, given](std::int64_t) { value = given; }, help)
      ->disable_flag_override();
}

// --seed S: the seed of the reference generators chosen, as each row of
// 'rngcmp list' describes it (numpy's generators as numpy seeds them).
void add_seed_option(CLI::App& command, std::optional<std::uint64_t>& seed) {
  command
      .add_option_function<std::string>(
          "--seed",
          [&seed](const std::string& text) {
            const std::optional<std::uint64_t> value = parse_whole_number(text, UINT64_MAX);
            if (!value) {
              throw CLI::ValidationError("--seed",
                                         fmt::format("'{}' is not a seed from 0 to 2^64-1", text));
            }
            seed = *value;
          },
          "Seed of the reference generators, 0 to 2^64-1,\n"
          "as 'rngcmp list' says of each (the dialogue's\n"
          "four keep their own start)")
      ->type_name("S");
}

// The chosen reference generators from `seed`; a usage error for one that
// takes no seed, or when nothing chosen takes one.
void apply_seed(const std::optional<std::uint64_t>& seed, std::vector<GeneratorChoice*> choices) {
  if (!seed) return;
  bool seeded = false;
  for (GeneratorChoice* choice : choices) {
    if (choice->is_selection()) continue;
    std::optional<generators::Reference> reseeded =
        generators::reference_seeded(*choice->reference(), *seed);
    if (!reseeded) {
      throw CLI::ValidationError(
          "--seed",
          fmt::format("{} takes no seed (its start is fixed, or given in its name)", choice->name));
    }
    choice->generator = std::move(*reseeded);
    seeded = true;
  }
  if (!seeded) {
    throw CLI::ValidationError(
        "--seed",
        "--seed is for reference generators; the dialogue's four start from their own "
        "state (stream takes it as --start)");
  }
}

// --- run and compare ---------------------------------------------------------

// `command_line`, the program's arguments for the record in the exports,
// must outlive the parse.
void add_measurement_commands(CLI::App& app, Action& action,
                              const std::vector<std::string>& command_line) {
  const std::string footer = selections_note() + "\n\n" + clocks_note;

  // rngcmp run -s SEL -n COUNT
  auto run_options = std::make_shared<RunOptions>();
  CLI::App& run = *app.add_subcommand("run", "One timed run of one selection");
  add_selection_option(run, run_options->selection);
  add_count_option(run, run_options->count);
  add_output_options(run, run_options->output);
  run.footer(footer);
  run.callback([run_options, &action, &command_line] {
    run_options->output.command_line = command_line;
    action = [run_options] { return run_command(*run_options); };
  });

  // rngcmp compare -n COUNT [-s 1,2,3,4] [--runs R] [--warmup W]
  auto compare_options = std::make_shared<CompareOptions>();
  CLI::App& compare =
      *app.add_subcommand("compare", "Repeated timed runs of the selections, interleaved");
  add_selections_option(compare, compare_options->selections);
  add_count_option(compare, compare_options->count);
  add_bounded_count_option(compare, "--runs", compare_options->runs, 1, 1000000,
                           "Timed runs of each selection (default 10)", "R");
  add_bounded_count_option(compare, "--warmup", compare_options->warmup, 0, 1000000,
                           "Untimed runs of each selection first (default 1)", "W");
  auto compare_seed = std::make_shared<std::optional<std::uint64_t>>();
  add_seed_option(compare, *compare_seed);
  add_output_options(compare, compare_options->output);
  compare.footer(footer +
                 "\n\nA standard engine (std-*) is followed by its native words: its own\n"
                 "outputs alone, one per number, beside its exact double.\n"
                 "Relative times and millions per second are from the medians.");
  compare.callback([compare_options, compare_seed, &action, &command_line] {
    std::vector<GeneratorChoice*> choices;
    for (GeneratorChoice& choice : compare_options->selections) choices.push_back(&choice);
    apply_seed(*compare_seed, choices);
    compare_options->output.command_line = command_line;
    action = [compare_options] { return compare_command(*compare_options); };
  });
}

// --- list and show -----------------------------------------------------------

void add_list_command(CLI::App& app, Action& action) {
  CLI::App& list = *app.add_subcommand("list", "The generators, with their numbers and names");
  list.callback([&action] { action = [] { return list_command(); }; });
}

void add_show_command(CLI::App& app, Action& action) {
  auto options = std::make_shared<ShowOptions>();
  CLI::App& command = *app.add_subcommand("show", "A saved JSON result, again in any format");
  command
      .add_option_function<std::string>(
          "FILE",
          [options](const std::string& path) {
            if (path.empty()) throw CLI::ValidationError("FILE", "the file name is empty");
            options->file = path == "-" ? std::string() : path;
          },
          "The JSON result (- is standard input)")
      ->required()
      ->type_name("FILE.json");
  add_format_options(command, options->output);
  command.callback(
      [options, &action] { action = [options] { return show(options->file, options->output); }; });
}

// --- stream ------------------------------------------------------------------

// The states --start takes, for the help, the check and its message.
struct StartStates {
  std::int64_t lowest;
  std::int64_t highest;
  std::string_view words;
};
// The modulus 2^32 (selection 1): any odd 32-bit value (prime to 2^32),
// read as the signed state (4294967295 is -1).
constexpr StartStates any_32_bit_value = {-2147483648LL, 4294967295LL, "any odd 32-bit value"};
// The modulus 2^31 - 1 (selections 2 to 4): the minimal standard
// generator's states, 1 to 2^31 - 2.
constexpr StartStates minimal_standard_states = {1, 2147483646, "1 to 2147483646"};

const StartStates& start_states(const generators::Selection& selection) {
  return generators::with_engine(selection, [](auto engine) -> const StartStates& {
    return engine.modulus().is_power_of_two() ? any_32_bit_value : minimal_standard_states;
  });
}

// One format a line: "u32 (default): floor(u 2^32), ...;\nf64: the double's bits, ...".
std::string stream_formats_help() {
  std::string text;
  for (std::size_t i = 0; i < stream_formats.size(); ++i) {
    const StreamFormatName& row = stream_formats[i];
    text += help_lines(fmt::format("{}{}: {}{}", row.name, i == 0 ? " (default)" : "", row.writes,
                                   i + 1 < stream_formats.size() ? ";" : ""));
    if (i + 1 < stream_formats.size()) text += '\n';
  }
  return text;
}

// The checks of stream that need several options at once.
void check_stream_plan(const StreamPlan& plan) {
  const generators::Selection* chosen = plan.generator.selection();
  const std::int32_t selection = chosen != nullptr ? chosen->number : 0;
  const bool singles = chosen != nullptr && chosen->sample == generators::Sample::single_precision;
  if (plan.format == StreamFormat::f32 && !singles) {
    throw CLI::ValidationError(
        "--as", fmt::format("f32 is for selection 4's singles; {} returns doubles (use f64)",
                            plan.generator.name));
  }
  if (plan.format == StreamFormat::native &&
      (selection != 0 || generators::native_bits(*plan.generator.reference()) == 0)) {
    throw CLI::ValidationError(
        "--as", fmt::format("native is for a reference generator with an output word of its own; "
                            "{} has none here (use u32)",
                            plan.generator.name));
  }
  if (plan.start) {
    const std::int64_t start = *plan.start;
    if (selection == 0) {
      // "xoshiro256** starts from its seed: give it as --seed S"
      if (generators::reference_seeded(*plan.generator.reference(), 0)) {
        throw CLI::ValidationError(
            "--start",
            fmt::format("{} starts from its seed: give it as --seed S", plan.generator.name));
      }
      throw CLI::ValidationError("--start", fmt::format("{} starts from its own seed; an mcg "
                                                        "generator takes its start as mcg:A:M:X",
                                                        plan.generator.name));
    }
    const StartStates& states = start_states(*chosen);
    // The state's 32-bit pattern must be a unit modulo the engine's modulus,
    // as every congruential start is (0 would stay 0).
    const bool unit = generators::with_engine(*chosen, [start](auto engine) {
      const std::uint64_t x = static_cast<std::uint32_t>(start);
      const std::uint64_t m = engine.modulus().value();
      return x >= 1 && x < m && std::gcd(x, m) == 1;
    });
    if (start < states.lowest || start > states.highest || !unit) {
      throw CLI::ValidationError("--start", fmt::format("selection {}'s state is {}, not {}",
                                                        selection, states.words, start));
    }
  }
}

void add_stream_command(CLI::App& app, Action& action) {
  auto plan = std::make_shared<StreamPlan>();
  CLI::App& stream =
      *app.add_subcommand("stream", "Numbers on standard output, for test batteries");
  add_selection_option(stream, plan->generator);
  stream
      .add_option_function<std::string>(
          "-n,--count",
          [plan](const std::string& text) {
            const auto count = parse_whole_number(text, UINT64_MAX);
            if (!count || *count == 0) {
              throw CLI::ValidationError("--count",
                                         fmt::format("'{}' is not a count from 1 to 2^64-1", text));
            }
            plan->count = *count;
          },
          "Numbers to write (default: without end),\nas 10000 or 1e9")
      ->type_name("COUNT");
  add_named_option(stream, "--as", plan->format, stream_formats, &StreamFormatName::format,
                   stream_formats_help(), "FORMAT");
  stream
      .add_option_function<std::string>(
          "--start",
          [plan](const std::string& text) {
            // A parameter's number, negative too (selection 1's signed state).
            const bool negative = text.starts_with('-');
            const ParameterNumber magnitude =
                parse_parameter_number(std::string_view(text).substr(negative ? 1 : 0));
            if (!magnitude.value) throw CLI::ValidationError("--start", magnitude.error);
            if (*magnitude.value > std::uint64_t{1} << 32) {
              throw CLI::ValidationError("--start",
                                         fmt::format("'{}' is larger than any state", text));
            }
            const auto value = static_cast<std::int64_t>(*magnitude.value);
            plan->start = negative ? -value : value;
          },
          help_lines(
              fmt::format("The state to start from (default 1): selection 1 {}, 2 to 4 from {}",
                          start_states(generators::selections[0]).words,
                          start_states(generators::selections[1]).words)))
      ->type_name("STATE");
  stream
      .add_option_function<std::string>(
          "--skip",
          [plan](const std::string& text) {
            const auto skip = parse_whole_number(text, UINT64_MAX);
            if (!skip) {
              throw CLI::ValidationError("--skip",
                                         fmt::format("'{}' is not a count from 0 to 2^64-1", text));
            }
            plan->skip = *skip;
          },
          "Numbers to jump over first, by repeated squaring")
      ->type_name("N");
  auto seed = std::make_shared<std::optional<std::uint64_t>>();
  add_seed_option(stream, *seed);
  stream.footer(selections_note() +
                "\n\nThe sequence wraps at the end of its period, as the generator does."
                "\nA reader that goes away (head, a battery that has seen enough) ends it"
                "\nquietly with status 0.");
  stream.callback([plan, seed, &action] {
    apply_seed(*seed, {&plan->generator});
    check_stream_plan(*plan);
    action = [plan] { return stream_numbers(*plan); };
  });
}

// --- quality -----------------------------------------------------------------

#if RNGCMP_QUALITY_COMMAND

// "Also run the built-in battery: small (seconds), standard (...) or large (...)"
std::string battery_levels_help() {
  std::string text = "Also run the built-in battery:";
  for (std::size_t i = 0; i < battery::battery_levels.size(); ++i) {
    const battery::BatteryLevelName& row = battery::battery_levels[i];
    text += fmt::format("{}{} ({})",
                        i == 0                                    ? " "
                        : i + 1 == battery::battery_levels.size() ? " or "
                                                                  : ", ",
                        row.name, row.duration);
  }
  return help_lines(text);
}

// What the options of quality say before they are checked together.
struct QualityOptions {
  QualityPlan plan;
  std::vector<GeneratorChoice> choices;  // -s, in order; empty: the four
  std::optional<std::uint64_t> multiplier;
  std::optional<std::uint64_t> modulus;
  std::optional<std::uint64_t> start;
  std::optional<std::uint64_t> seed;
  bool tests_only = false;
  std::optional<battery::InputWidth> input_width;  // -s stdin32|stdin64
  std::optional<std::string> input_file;           // --input
  OutputOptions output;
};

// An option of a parameter's number (cli/parameter_words.hpp); an error is
// a ValidationError of its own option.
void add_parameter_option(CLI::App& command, const std::string& flag,
                          std::optional<std::uint64_t>& value, const std::string& help,
                          const std::string& type_name) {
  command
      .add_option_function<std::string>(
          flag,
          [&value, flag](const std::string& text) {
            const ParameterNumber number = parse_parameter_number(text);
            if (!number.value) throw CLI::ValidationError(flag, number.error);
            value = number.value;
          },
          help)
      ->type_name(type_name);
}

QualitySubject subject_of(const GeneratorChoice& choice) {
  if (const generators::Selection* selection = choice.selection()) {
    return selection_subject(*selection);
  }
  return reference_subject(*choice.reference());
}

// Checks the options together and completes the plan; throws a
// ValidationError with the one line of a usage error.
void complete_plan(QualityOptions& options) {
  QualityPlan& plan = options.plan;
  const bool parameters = options.multiplier || options.modulus || options.start;
  if (parameters && !(options.multiplier && options.modulus)) {
    throw CLI::ValidationError(options.multiplier ? "--multiplier" : "--modulus",
                               "--multiplier and --modulus go together (and --start with them)");
  }
  if (options.input_width || options.input_file) {
    // Words from another program: judged alone, by the battery alone.
    if (!options.choices.empty() || parameters) {
      throw CLI::ValidationError("--selection",
                                 "words read from an input are judged alone: give no other "
                                 "generator with stdin32, stdin64 or --input");
    }
    if (options.seed) {
      throw CLI::ValidationError("--seed", "words read from an input take no seed");
    }
    QualityInput input;
    input.width = options.input_width.value_or(battery::InputWidth::words32);
    input.file = options.input_file.value_or("");
    plan.subjects.push_back(input_subject(input));
    if (!plan.tests) plan.tests = battery::BatteryLevel::small;
    if (options.tests_only) plan.exact = false;
    if (plan.verify || !plan.scan_values) {
      throw CLI::ValidationError("--verify",
                                 "--verify and --no-value-scan are options of the exact facts, "
                                 "which words read from an input do not have");
    }
    plan.pictures = false;
    return;
  }
  std::vector<GeneratorChoice*> chosen;
  for (GeneratorChoice& choice : options.choices) chosen.push_back(&choice);
  apply_seed(options.seed, chosen);
  if (options.choices.empty() && !parameters) {
    for (const generators::Selection& selection : generators::selections) {
      plan.subjects.push_back(selection_subject(selection));
    }
  }
  for (const GeneratorChoice& choice : options.choices) {
    QualitySubject subject = subject_of(choice);
    plan.subjects.push_back(std::move(subject));
  }
  if (parameters) {
    const generators::CongruentialParameters given{*options.multiplier, *options.modulus,
                                                   options.start.value_or(1)};
    if (const std::optional<ParameterMessage> message = parameter_message(given)) {
      throw CLI::ValidationError(std::string(parameter_option(message->field)), message->text);
    }
    plan.subjects.push_back(parameters_subject(given));
  }
  for (std::size_t i = 0; i < plan.subjects.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      if (plan.subjects[i].name == plan.subjects[j].name) {
        throw CLI::ValidationError("--selection",
                                   fmt::format("{} is given twice", plan.subjects[i].label));
      }
    }
  }
  if (options.tests_only) {
    if (!plan.tests) {
      throw CLI::ValidationError("--tests-only", "--tests-only needs --tests " +
                                                     alternatives(battery::battery_levels, "|"));
    }
    plan.exact = false;
  }
  if (!plan.exact && (plan.verify || !plan.scan_values)) {
    throw CLI::ValidationError("--tests-only",
                               "--verify and --no-value-scan are options of the exact facts, "
                               "which --tests-only leaves out");
  }
  // The pictures are computed when some output draws them.
  bool svg = options.output.format == ExportFormat::svg;
  for (const ExtraExport& extra : options.output.exports) svg |= extra.format == ExportFormat::svg;
  plan.pictures = plan.exact && svg;
}

void add_quality_command(CLI::App& app, Action& action) {
  auto options = std::make_shared<QualityOptions>();
  CLI::App& command =
      *app.add_subcommand("quality", "What the generators are worth: structure, tests");
  command
      .add_option_function<std::vector<std::string>>(
          "-s,--selection",
          [options](const std::vector<std::string>& lists) {
            options->choices.clear();
            options->input_width.reset();
            for (const std::string& word : list_items(lists)) {
              // Another program's words: stdin32, stdin64.
              if (word == "stdin32" || word == "stdin64") {
                if (options->input_width) {
                  throw CLI::ValidationError("--selection", "one input only: stdin32 or stdin64");
                }
                options->input_width =
                    word == "stdin32" ? battery::InputWidth::words32 : battery::InputWidth::words64;
                continue;
              }
              options->choices.push_back(generator_named("--selection", word));
            }
          },
          "Generators: 1 to 4, names, or reference generators\n"
          "(see 'rngcmp list'; default 1,2,3,4); stdin32 or\n"
          "stdin64: another program's little-endian words")
      ->type_name("SEL,...");
  add_parameter_option(command, "--multiplier", options->multiplier,
                       help_lines(fmt::format(
                           "With --modulus: the generator x <- A x mod M, A prime to M. A, M and X "
                           "are {} (65539, 0x10003, 2^31, 2^31-1)",
                           parameter_number_forms)),
                       "A");
  add_parameter_option(command, "--modulus", options->modulus, "2 to 2^32 (4294967296)", "M");
  add_parameter_option(command, "--start", options->start,
                       "Its start state, prime to M (default 1)", "X");
  command
      .add_option_function<std::string>(
          "--dimensions",
          [options](const std::string& text) {
            const std::optional<std::uint64_t> value = parse_whole_number(text, 1000);
            const int dimensions = value ? static_cast<int>(*value) : -1;
            if (const auto error = quality::dimension_error(dimensions)) {
              throw CLI::ValidationError("--dimensions",
                                         value ? *error : fmt::format("'{}' is not 2 to 8", text));
            }
            options->plan.dimensions = dimensions;
          },
          "Largest dimension T of the spectral test, 2 to 8\n(default 8)")
      ->type_name("T");
  add_switch(command, "--verify", options->plan.verify, true,
             "Also walk every period, split over every core by\nexact jumps");
  add_switch(command, "--no-value-scan", options->plan.scan_values, false,
             "Leave out the scan of every value a selection\nreturns (the longest part)");
  add_named_option(command, "--tests", options->plan.tests, battery::battery_levels,
                   &battery::BatteryLevelName::level, battery_levels_help(), "LEVEL");
  add_switch(command, "--tests-only", options->tests_only, true,
             "The battery alone, without the exact facts");
  command
      .add_option_function<std::string>(
          "--input", [options](const std::string& file) { options->input_file = file; },
          "Read the words of stdin32 or stdin64 (the default)\nfrom FILE, not standard input")
      ->type_name("FILE");
  add_bounded_count_option(
      command, "--threads", options->plan.threads, 1, 1024,
      "Threads (default: one per core); the results are\nthe same for any number", "N");
  add_seed_option(command, options->seed);
  add_output_options(command, options->output);
  command.footer(selections_note() +
                 fmt::format("\n\nThe battery's thresholds: a p-value below {:g} or "
                             "above 1 - {:g} fails,\none outside [{:g}, 1 - {:g}] is "
                             "suspect.",
                             battery::fail_threshold, battery::fail_threshold,
                             battery::suspect_threshold, battery::suspect_threshold) +
                 "\n\n" + wrapped(quality::rating_thresholds_note(), 74));
  command.callback([options, &action] {
    complete_plan(*options);
    action = [options] { return quality_command(options->plan, options->output); };
  });
}

#endif

// --- Usage errors ------------------------------------------------------------

// The subcommands that have an option such as "-s" or "--runs".
std::vector<std::string> commands_with_option(const CLI::App& app, const std::string& name) {
  std::vector<std::string> owners;
  for (const CLI::App* command : app.get_subcommands({})) {
    for (const CLI::Option* option : command->get_options()) {
      if (option->check_name(name)) {
        owners.push_back(command->get_name());
        break;
      }
    }
  }
  return owners;
}

// "run, compare and list"
std::string listed(const std::vector<std::string>& words, std::string_view last_joint) {
  std::string text;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) text += i + 1 == words.size() ? last_joint : ", ";
    text += words[i];
  }
  return text;
}

// The one line a parse error gives, with where the usage is:
//   "unknown command 'foo'; the commands are run, compare and list (see 'rngcmp --help')"
//   "-s is an option of run and compare, e.g. rngcmp run -s ... (see 'rngcmp run --help')"
std::string usage_error_line(const CLI::App& app, const CLI::ParseError& error) {
  const CLI::App* parsed = nullptr;
  for (const CLI::App* command : app.get_subcommands({})) {
    if (command->parsed()) parsed = command;
  }
  if (parsed != nullptr) {
    // "verify was given a disallowed flag override" -> "--verify takes no value"
    constexpr std::string_view flag_with_value = " was given a disallowed flag override";
    const std::string_view what = error.what();
    const std::string reason =
        what.ends_with(flag_with_value)
            ? fmt::format("--{} takes no value",
                          what.substr(0, what.size() - flag_with_value.size()))
            : std::string(what);
    return fmt::format("{} (see 'rngcmp {} --help')", reason, parsed->get_name());
  }
  const std::vector<std::string> rest = app.remaining();
  if (!rest.empty()) {
    const std::string& word = rest.front();
    if (word.starts_with('-')) {
      // "--runs=3" -> "--runs is an option of compare, e.g. rngcmp compare --runs ..."
      const std::string name = word.substr(0, word.find('='));
      const std::vector<std::string> owners = commands_with_option(app, name);
      if (!owners.empty()) {
        return fmt::format("{} is an option of {}, e.g. rngcmp {} {} ... (see 'rngcmp {} --help')",
                           name, listed(owners, " and "), owners.front(), name, owners.front());
      }
      return fmt::format("unknown option '{}' (see 'rngcmp --help')", word);
    }
    std::vector<std::string> names;
    for (const CLI::App* command : app.get_subcommands({})) names.push_back(command->get_name());
    return fmt::format("unknown command '{}'; the commands are {} (see 'rngcmp --help')", word,
                       listed(names, " and "));
  }
  return fmt::format("{} (see 'rngcmp --help')", error.what());
}

// The arguments with the earlier long name of -s in compare and quality,
// --selections, read as --selection, so that stored command lines still
// work; the help names only --selection. After "--" every word is left as
// it is.
//   "--selections" -> "--selection", "--selections=1,3" -> "--selection=1,3"
std::vector<std::string> current_option_names(int argc, char** argv) {
  constexpr std::string_view earlier = "--selections";
  std::vector<std::string> words(argv, argv + argc);
  for (std::size_t i = 1; i < words.size(); ++i) {
    std::string& word = words[i];
    if (word == "--") break;
    if (word.starts_with(earlier) &&
        (word.size() == earlier.size() || word[earlier.size()] == '=')) {
      word.erase(earlier.size() - 1, 1);
    }
  }
  return words;
}

}  // namespace

ParsedCommandLine parse_command_line(int argc, char** argv) {
  CLI::App app{"rngcmp compares what pseudo-random number generators cost and are worth.",
               "rngcmp"};
  app.set_version_flag("-V,--version", fmt::format("rngcmp {}", build_info::version));
  app.require_subcommand(1);
  app.allow_extras(false);
  // The same options on every system: on Windows the parser would otherwise
  // read "/tmp/r.json" (or "/s") as an option in the style of that system.
  app.allow_windows_style_options(false);

  ParsedCommandLine parsed;
  // The program's arguments, for the record in the exports; the actions
  // keep their own copies.
  const std::vector<std::string> command_line(argv, argv + argc);
  add_measurement_commands(app, parsed.command, command_line);
  add_list_command(app, parsed.command);
  add_stream_command(app, parsed.command);
  add_show_command(app, parsed.command);
#if RNGCMP_QUALITY_COMMAND
  add_quality_command(app, parsed.command);
#endif
  // Set after the commands, which would otherwise inherit it.
  app.footer(dialogue_note);

  std::vector<std::string> words = current_option_names(argc, argv);
  std::vector<char*> word_pointers;
  for (std::string& word : words) word_pointers.push_back(word.data());
  try {
    app.parse(argc, word_pointers.data());
  } catch (const CLI::CallForHelp& help) {
    return {Action(), app.exit(help)};
  } catch (const CLI::CallForAllHelp& help) {
    return {Action(), app.exit(help)};
  } catch (const CLI::CallForVersion& version) {
    return {Action(), app.exit(version)};
  } catch (const CLI::ParseError& error) {
    write_error_line(usage_error_line(app, error));
    return {Action(), exit_status::usage};
  }
  return parsed;
}

}  // namespace cli
