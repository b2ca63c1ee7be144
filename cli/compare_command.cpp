#include "cli/compare_command.hpp"

#include <CLI/CLI.hpp>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/build_commit.hpp"
#include "cli/build_info.hpp"
#include "cli/comparison.hpp"
#include "cli/exit_status.hpp"
#include "cli/export/exports.hpp"
#include "cli/machine_description.hpp"
#include "cli/messages.hpp"
#include "cli/output_set.hpp"
#include "cli/progress.hpp"
#include "cli/warnings.hpp"
#include "support/platform.hpp"

namespace cli {

namespace {

constexpr const char* clocks_note =
    "Clocks: wall time from a monotonic clock (std::chrono::steady_clock) in\n"
    "nanoseconds, CPU time from the process's CPU clock; never the time of day.";

}  // namespace

int measure(std::string_view command, const ComparisonPlan& plan, const OutputOptions& options,
            DrawFunction draw) {
  OutputSet outputs;
  if (!outputs.open(options)) return exit_status::output_failed;

  const auto total = static_cast<std::int64_t>(plan.count) *
                     static_cast<std::int64_t>(plan.selections.size()) * (plan.runs + plan.warmup);
  Results results;
  results.command = command;
  results.command_line = options.command_line;
  results.date = utc_timestamp();
  results.version = build_info::version;
  results.commit = build_info::commit;
  results.plan = plan;
  results.machine = describe_machine();
  {
    Progress progress(options.progress,
                      support::platform::is_character_device(support::platform::standard_error),
                      total);
    support::platform::watch_for_interrupt();
    try {
      results.result = run_comparison(plan, progress, draw);
    } catch (const InternalError& error) {
      progress.erase();
      write_error_line(std::string("internal error: ") + error.what());
      return exit_status::internal_error;
    }
  }
  // A request to end (SIGTERM, SIGHUP, SIGQUIT) abandons the results: the
  // old files stay as they were, and the process ends by that signal.
  outputs.end_if_asked_to();
  results.summaries = summarise_comparison(plan, results.result);
  const bool written = outputs.write_all([&results](ExportFormat format, const ExportSink& sink) {
    write_export(format, results, sink);
  });
  // A failed output is the one message: the warnings are in the JSON.
  if (!written) return exit_status::output_failed;
  for (const std::string& warning : result_warnings(results)) write_error_line(warning);
  if (results.result.interrupted) {
    write_error_line("interrupted; the runs finished before Ctrl-C are written");
    return exit_status::interrupted;
  }
  return exit_status::done;
}

namespace {

struct RunOptions {
  GeneratorChoice selection;
  std::int32_t count = 0;
  OutputOptions output;
};

struct CompareOptions {
  std::vector<GeneratorChoice> selections = {GeneratorChoice(1), GeneratorChoice(2),
                                             GeneratorChoice(3), GeneratorChoice(4)};
  std::int32_t count = 0;
  int runs = 10;
  int warmup = 1;
  OutputOptions output;
};

}  // namespace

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
    action = [run_options] {
      return measure("run", ComparisonPlan{{run_options->selection}, run_options->count, 1, 0},
                     run_options->output);
    };
  });

  // rngcmp compare -n COUNT [-s 1,2,3,4] [--runs R] [--warmup W]
  auto compare_options = std::make_shared<CompareOptions>();
  CLI::App& compare =
      *app.add_subcommand("compare", "Repeated timed runs of the selections, interleaved");
  add_selections_option(compare, compare_options->selections);
  add_count_option(compare, compare_options->count);
  compare.add_option("--runs", compare_options->runs, "Timed runs of each selection (default 10)")
      ->check(CLI::Range(1, 1000000))
      ->type_name("R");
  compare
      .add_option("--warmup", compare_options->warmup,
                  "Untimed runs of each selection first (default 1)")
      ->check(CLI::Range(0, 1000000))
      ->type_name("W");
  add_output_options(compare, compare_options->output);
  compare.footer(footer);
  compare.callback([compare_options, &action, &command_line] {
    compare_options->output.command_line = command_line;
    action = [compare_options] {
      return measure("compare",
                     ComparisonPlan{compare_options->selections, compare_options->count,
                                    compare_options->runs, compare_options->warmup},
                     compare_options->output);
    };
  });
}

}  // namespace cli
