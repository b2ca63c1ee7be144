#include "cli/quality_command.hpp"

#include <fmt/format.h>

#include <atomic>
#include <exception>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "cli/exit_status.hpp"
#include "cli/export/quality_exports.hpp"
#include "cli/messages.hpp"
#include "cli/output_set.hpp"
#include "cli/progress.hpp"
#include "support/platform.hpp"

namespace cli {

namespace {

// The progress bar as the analyses' and the battery's meter: workers on
// every core advance it at once, and whoever finds the bar free redraws it
// with what has been done since.
class ProgressMeter final : public QualityMeter {
 public:
  explicit ProgressMeter(Progress& progress) : progress_(progress) {}

  void advance(std::uint64_t steps) override {
    done_.fetch_add(steps, std::memory_order_relaxed);
    std::unique_lock<std::mutex> hold(lock_, std::try_to_lock);
    if (!hold.owns_lock()) return;
    const std::uint64_t done = done_.load(std::memory_order_relaxed);
    progress_.between_blocks(static_cast<std::int64_t>(done - shown_));
    shown_ = done;
  }

  bool stop_requested() override { return Progress::interrupted(); }

 private:
  Progress& progress_;
  std::atomic<std::uint64_t> done_{0};
  std::mutex lock_;
  std::uint64_t shown_ = 0;  // under lock_
};

}  // namespace

std::string export_quality(ExportFormat format, const QualityReport& report) {
  switch (format) {
    case ExportFormat::csv:
      return quality_csv(report);
    case ExportFormat::json:
      return quality_json(report);
    case ExportFormat::markdown:
      return quality_markdown(report);
    case ExportFormat::svg:
      return quality_svg(report);
    case ExportFormat::text:
      break;
  }
  return quality_text(report);
}

int quality_command(const QualityPlan& plan, const OutputOptions& output) {
  OutputSet outputs;
  if (!outputs.open(output)) return exit_status::output_failed;

  QualityReport report;
  {
    Progress progress(output.progress,
                      support::platform::is_character_device(support::platform::standard_error),
                      static_cast<std::int64_t>(quality_work(plan)));
    progress.show_label(plan.tests
                            ? fmt::format("quality, battery {}", battery::level_name(*plan.tests))
                            : std::string("quality"));
    support::platform::watch_for_interrupt();
    ProgressMeter meter(progress);
    try {
      report = run_quality(plan, &meter);
    } catch (const battery::InputError& error) {
      progress.erase();
      write_error_line(error.what());
      return exit_status::input_failed;
    } catch (const std::exception& error) {
      progress.erase();
      write_error_line(std::string("internal error: ") + error.what());
      return exit_status::internal_error;
    }
  }
  // Every output's text is made before the last look at Ctrl-C, so that a
  // Ctrl-C is acted on until the first byte of the results is written: one
  // after the last look inside the run (while the last results were
  // evaluated, or while they were laid out) marks the report interrupted.
  const auto lay_out = [&output, &report] {
    std::map<ExportFormat, std::string> texts;
    texts.try_emplace(output.format, export_quality(output.format, report));
    for (const ExtraExport& extra : output.exports) {
      if (!texts.contains(extra.format)) {
        texts.try_emplace(extra.format, export_quality(extra.format, report));
      }
    }
    return texts;
  };
  std::map<ExportFormat, std::string> texts = lay_out();
  if (Progress::interrupted() && !report.interrupted) {
    report.interrupted = true;
    texts = lay_out();
  }

  // A request to end (SIGTERM, SIGHUP, SIGQUIT) abandons the report: the old
  // files stay as they were, and the process ends by that signal.
  const bool written = outputs.write_all(
      [&texts](ExportFormat format, const ExportSink& sink) { sink(texts.at(format)); });
  if (!written) return exit_status::output_failed;
  if (report.interrupted) {
    write_error_line("interrupted; what finished before Ctrl-C is written");
    return exit_status::interrupted;
  }
  return exit_status::done;
}

}  // namespace cli
