#include "cli/compare_command.hpp"

#include <cstdint>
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
#include "cli/text_wrap.hpp"
#include "cli/warnings.hpp"
#include "support/platform.hpp"

namespace cli {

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
  // The text keeps the warnings under its tables; where that text is on the
  // terminal already, standard error does not repeat them.
  const bool text_on_terminal =
      options.format == ExportFormat::text && options.file.empty() &&
      support::platform::is_character_device(support::platform::standard_output);
  if (!text_on_terminal) {
    // "rngcmp: " takes 8 of the 80 columns.
    for (const std::string& warning : result_warnings(results)) {
      for (const std::string& line : warning_lines(warning, text_columns - 8)) {
        write_error_line(line);
      }
    }
  }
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
  // Each standard engine's own outputs beside its exact double, so that the
  // table shows what the engine costs and what the conversion adds.
  std::vector<GeneratorChoice> rows;
  for (const GeneratorChoice& generator : options.selections) {
    rows.push_back(generator);
    if (is_standard_engine(generator)) rows.push_back(native_words_of(generator));
  }
  return measure("compare", ComparisonPlan{rows, options.count, options.runs, options.warmup},
                 options.output);
}

}  // namespace cli
