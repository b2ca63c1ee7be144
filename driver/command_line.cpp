#include "driver/command_line.hpp"

#include <fmt/format.h>

#include <CLI/CLI.hpp>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "driver/build_info.hpp"
#include "driver/comparison.hpp"
#include "driver/count_argument.hpp"
#include "driver/exports.hpp"
#include "driver/output_target.hpp"
#include "driver/progress.hpp"
#include "support/platform.hpp"

namespace driver {

namespace {

constexpr int status_done = 0;
constexpr int status_output_failed = 1;
constexpr int status_usage = 2;
constexpr int status_internal_error = 70;  // EX_SOFTWARE
constexpr int status_interrupted = 130;    // 128 + SIGINT, as a shell reports it

constexpr const char* generators_note =
    "Generators: 1 ZEMK, double precision; 2 PARK, double precision, integer\n"
    "arithmetic; 3 PARK, double precision arithmetic; 4 PARK, single precision,\n"
    "integer arithmetic.";

constexpr const char* clocks_note =
    "Clocks: wall time from a monotonic clock (std::chrono::steady_clock) in\n"
    "nanoseconds, CPU time from the process's CPU clock; never the time of day.\n"
    "Without arguments rngcmp runs its interactive dialogue, whose SECONDS is the\n"
    "difference of two local times of day in hundredths of a second.";

// The options common to both commands.
struct OutputOptions {
  std::string format = "text";
  std::string file;
  std::string progress = "auto";
};

void add_output_options(CLI::App& command, OutputOptions& options) {
  command.add_option("--format", options.format, "text, csv, json, markdown or svg")
      ->check(CLI::IsMember({"text", "csv", "json", "markdown", "svg"}))
      ->type_name("FORMAT")
      ->capture_default_str();
  command.add_option("-o,--output", options.file, "Write the results to FILE")->type_name("FILE");
  command
      .add_option("--progress", options.progress,
                  "Bar on standard error: never, always or auto\n"
                  "(auto: on a terminal, past about a second)")
      ->check(CLI::IsMember({"never", "always", "auto"}))
      ->type_name("WHEN")
      ->capture_default_str();
}

// -n COUNT: the text is checked here, so that the parser reports a bad count
// like any other bad value.
void add_count_option(CLI::App& command, std::string& count) {
  command
      .add_option("-n,--count", count,
                  "Numbers per run, 1 to 2147483647, as 10000,\n"
                  "100_000, 1'000'000 or 1e8")
      ->required()
      ->type_name("COUNT")
      ->check(CLI::Validator(
          [](std::string& text) -> std::string {
            if (parse_count(text)) return {};
            return "'" + text +
                   "' is not a count from 1 to 2147483647 (digits, _ or ' separators, or 1e8)";
          },
          "", "COUNT"));
}

ExportFormat format_named(const std::string& name) {
  static const std::map<std::string, ExportFormat> formats = {{"text", ExportFormat::text},
                                                              {"csv", ExportFormat::csv},
                                                              {"json", ExportFormat::json},
                                                              {"markdown", ExportFormat::markdown},
                                                              {"svg", ExportFormat::svg}};
  return formats.at(name);
}

ProgressMode progress_named(const std::string& name) {
  if (name == "never") return ProgressMode::never;
  if (name == "always") return ProgressMode::always;
  return ProgressMode::automatic;
}

void write_error_line(const std::string& line) {
  const std::string text = "rngcmp: " + line + "\n";
  support::platform::write_ignoring_errors(support::platform::standard_error, text.data(),
                                           text.size());
}

// Runs the plan and writes its results; returns the exit status.
int compare(std::string_view command, const ComparisonPlan& plan, const OutputOptions& options) {
  std::optional<OutputTarget> target;
  try {
    if (options.file.empty()) {
      target.emplace();
    } else {
      target.emplace(options.file);
    }
  } catch (const OutputError& error) {
    write_error_line(error.what());
    return status_output_failed;
  }

  const auto total = static_cast<std::int64_t>(plan.count) *
                     static_cast<std::int64_t>(plan.selections.size()) * (plan.runs + plan.warmup);
  Results results{command, plan, {}, {}, describe_machine()};
  {
    Progress progress(progress_named(options.progress),
                      support::platform::is_character_device(support::platform::standard_error),
                      total);
    support::platform::watch_for_interrupt();
    try {
      results.result = run_comparison(plan, progress);
    } catch (const InternalError& error) {
      progress.erase();
      write_error_line(std::string("internal error: ") + error.what());
      return status_internal_error;
    }
  }
  results.summaries = summarise_comparison(plan, results.result);

  try {
    target->write_all_and_commit(export_results(format_named(options.format), results));
  } catch (const OutputError& error) {
    write_error_line(error.what());
    return status_output_failed;
  }
  for (const std::string& warning : outlier_warnings(results)) write_error_line(warning);
  if (results.result.interrupted) {
    write_error_line("interrupted; the runs finished before Ctrl-C are written");
    return status_interrupted;
  }
  return status_done;
}

}  // namespace

int command_line_main(int argc, char** argv) {
  // A results file beyond the process's file-size limit is then a failed
  // write, reported and cleaned up, not the end of the process with a
  // temporary file left behind.
  support::platform::fail_writes_beyond_size_limit();

  // "rngcmp foo", "rngcmp --frobnicate": named as what they are; the parser
  // would only say that a command is missing.
  const std::string_view first = argv[1];
  if (!first.starts_with('-') && first != "run" && first != "compare") {
    write_error_line(fmt::format(
        "unknown command '{}'; the commands are run and compare (see 'rngcmp --help')", first));
    return status_usage;
  }
  if (first.starts_with('-') && first != "-h" && first != "--help" && first != "-V" &&
      first != "--version") {
    write_error_line(fmt::format("unknown option '{}' (see 'rngcmp --help')", first));
    return status_usage;
  }

  CLI::App app{"rngcmp compares the cost of four pseudo-random number generators.", "rngcmp"};
  app.set_version_flag("-V,--version", fmt::format("rngcmp {}", build_info::version));
  app.require_subcommand(1);
  app.footer(clocks_note);
  const std::string command_footer = std::string(generators_note) + "\n\n" + clocks_note;

  // rngcmp run -s SEL -n COUNT
  CLI::App& run = *app.add_subcommand(
      "run", "One timed run of one selection, through the loop the dialogue times");
  std::int32_t run_selection = 0;
  std::string run_count;
  OutputOptions run_output;
  run.add_option("-s,--selection", run_selection, "Generator, 1 to 4 (see below)")
      ->required()
      ->check(CLI::Range(1, 4))
      ->type_name("SEL");
  add_count_option(run, run_count);
  add_output_options(run, run_output);
  run.footer(command_footer);

  // rngcmp compare -n COUNT [-s 1,2,3,4] [--runs R] [--warmup W]
  CLI::App& comparison = *app.add_subcommand(
      "compare", "Repeated timed runs of the selections side by side, interleaved");
  std::vector<std::int32_t> compare_selections = {1, 2, 3, 4};
  std::string compare_count;
  int runs = 10;
  int warmup = 1;
  OutputOptions compare_output;
  comparison.add_option("-s,--selections", compare_selections, "Generators, e.g. 1,3 (see below)")
      ->delimiter(',')
      ->check(CLI::Range(1, 4))
      ->type_name("SEL,...")
      ->default_str("1,2,3,4");
  add_count_option(comparison, compare_count);
  comparison.add_option("--runs", runs, "Timed runs of each selection")
      ->check(CLI::Range(1, 1000000))
      ->type_name("R")
      ->capture_default_str();
  comparison.add_option("--warmup", warmup, "Untimed runs of each selection first")
      ->check(CLI::Range(0, 1000000))
      ->type_name("W")
      ->capture_default_str();
  add_output_options(comparison, compare_output);
  comparison.footer(command_footer);

  try {
    app.parse(argc, argv);
    if (comparison.parsed()) {
      for (std::size_t i = 0; i < compare_selections.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
          if (compare_selections[i] == compare_selections[j]) {
            throw CLI::ValidationError(
                "--selections", fmt::format("selection {} is given twice", compare_selections[i]));
          }
        }
      }
    }
  } catch (const CLI::CallForHelp& help) {
    return app.exit(help);
  } catch (const CLI::CallForAllHelp& help) {
    return app.exit(help);
  } catch (const CLI::CallForVersion& version) {
    return app.exit(version);
  } catch (const CLI::ParseError& error) {
    // One line: the problem, and where the usage is.
    const CLI::App* command = comparison.parsed() ? &comparison : run.parsed() ? &run : nullptr;
    write_error_line(fmt::format("{} (see 'rngcmp {}--help')", error.what(),
                                 command ? command->get_name() + " " : ""));
    return status_usage;
  }

  if (run.parsed()) {
    return compare("run", ComparisonPlan{{run_selection}, *parse_count(run_count), 1, 0},
                   run_output);
  }
  return compare("compare",
                 ComparisonPlan{compare_selections, *parse_count(compare_count), runs, warmup},
                 compare_output);
}

}  // namespace driver
