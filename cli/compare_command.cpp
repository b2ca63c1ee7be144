#include "cli/compare_command.hpp"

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
#include "cli/output_target.hpp"
#include "cli/progress.hpp"
#include "cli/warnings.hpp"
#include "support/platform.hpp"

namespace cli {

namespace {

// One output of the results: the table (or --format) and each --export-*.
struct Output {
  ExportFormat format;
  OutputTarget target;
};

// Opens every output before anything is run, so that a target that cannot
// be written is reported at once; false after reporting the failure.
bool open_outputs(const OutputOptions& options, std::vector<std::unique_ptr<Output>>& outputs) {
  const auto open = [&outputs](ExportFormat format, const std::string& file) {
    if (file.empty()) {
      outputs.push_back(std::unique_ptr<Output>(new Output{format, OutputTarget()}));
    } else {
      outputs.push_back(std::unique_ptr<Output>(new Output{format, OutputTarget(file)}));
    }
  };
  try {
    open(options.format, options.file);
    for (const ExtraExport& extra : options.exports) open(extra.format, extra.file);
  } catch (const OutputError& error) {
    write_error_line(error.what());
    return false;
  }
  return true;
}

}  // namespace

int measure(std::string_view command, const ComparisonPlan& plan, const OutputOptions& options,
            DrawFunction draw) {
  std::vector<std::unique_ptr<Output>> outputs;
  if (!open_outputs(options, outputs)) return exit_status::output_failed;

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
  // old file stays as it was, and the process ends by that signal.
  const auto end_if_asked_to = [&outputs] {
    const int signal_number = support::platform::termination_signal();
    if (signal_number == 0) return;
    for (const std::unique_ptr<Output>& output : outputs) output->target.discard();
    write_error_line("stopped by " + support::platform::signal_name(signal_number) +
                     "; nothing was written");
    support::platform::end_by_signal(signal_number);
  };
  end_if_asked_to();
  results.summaries = summarise_comparison(plan, results.result);

  // Every output is written, even after one has failed; a request to end
  // that arrives meanwhile discards them all.
  bool written = true;
  for (const std::unique_ptr<Output>& output : outputs) {
    try {
      write_export(output->format, results,
                   [&output](std::string_view piece) { output->target.write(piece); });
      end_if_asked_to();
      output->target.commit();
    } catch (const OutputError& error) {
      write_error_line(error.what());
      written = false;
    }
  }
  // A failed output is the one message: the warnings are in the JSON.
  if (!written) return exit_status::output_failed;
  for (const std::string& warning : result_warnings(results)) write_error_line(warning);
  if (results.result.interrupted) {
    write_error_line("interrupted; the runs finished before Ctrl-C are written");
    return exit_status::interrupted;
  }
  return exit_status::done;
}

int run_command(const RunOptions& options) {
  return measure("run", ComparisonPlan{{options.selection}, options.count, 1, 0}, options.output);
}

int compare_command(const CompareOptions& options) {
  return measure("compare",
                 ComparisonPlan{options.selections, options.count, options.runs, options.warmup},
                 options.output);
}

}  // namespace cli
