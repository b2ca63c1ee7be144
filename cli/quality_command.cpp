#include "cli/quality_command.hpp"

#include <fmt/format.h>

#include <CLI/CLI.hpp>
#include <array>
#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/count_argument.hpp"
#include "cli/exit_status.hpp"
#include "cli/export/quality_exports.hpp"
#include "cli/generator_choice.hpp"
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

constexpr std::array<std::pair<std::string_view, battery::BatteryLevel>, 3> level_names = {{
    {"small", battery::BatteryLevel::small},
    {"standard", battery::BatteryLevel::standard},
    {"large", battery::BatteryLevel::large},
}};

// What the options say before they are checked together.
struct QualityOptions {
  QualityPlan plan;
  std::vector<GeneratorChoice> choices;  // -s, in order; empty: the four
  std::optional<std::uint64_t> multiplier;
  std::optional<std::uint64_t> modulus;
  std::optional<std::uint64_t> start;
  bool tests_only = false;
  OutputOptions output;
};

// A whole number option from 0 to 2^64 - 1, as 48271, 2_147_483_647 or 1e6.
std::uint64_t whole_number(const std::string& option, const std::string& text) {
  const std::optional<std::uint64_t> value = parse_whole_number(text, UINT64_MAX);
  if (!value) throw CLI::ValidationError(option, fmt::format("'{}' is not a whole number", text));
  return *value;
}

QualitySubject subject_of(const GeneratorChoice& choice) {
  if (choice.is_selection())
    return selection_subject(static_cast<quality::Selection>(choice.selection));
  return reference_subject(*choice.reference);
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
  if (options.choices.empty() && !parameters) {
    for (const quality::Selection selection : quality::all_selections) {
      plan.subjects.push_back(selection_subject(selection));
    }
  }
  for (const GeneratorChoice& choice : options.choices) {
    QualitySubject subject = subject_of(choice);
    if (subject.parameters) {
      if (const auto error = quality::parameter_error(*subject.parameters)) {
        throw CLI::ValidationError("--selections", fmt::format("{}: {}", choice.name, *error));
      }
    }
    plan.subjects.push_back(std::move(subject));
  }
  if (parameters) {
    const quality::CongruentialParameters given{*options.multiplier, *options.modulus,
                                                options.start.value_or(1)};
    if (const auto error = quality::parameter_error(given)) {
      throw CLI::ValidationError("--multiplier", *error);
    }
    plan.subjects.push_back(parameters_subject(given));
  }
  for (std::size_t i = 0; i < plan.subjects.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      if (plan.subjects[i].name == plan.subjects[j].name) {
        throw CLI::ValidationError("--selections",
                                   fmt::format("{} is given twice", plan.subjects[i].name));
      }
    }
  }
  if (options.tests_only) {
    if (!plan.tests) {
      throw CLI::ValidationError("--tests-only", "--tests-only needs --tests small|standard|large");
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
    } catch (const std::exception& error) {
      progress.erase();
      write_error_line(std::string("internal error: ") + error.what());
      return exit_status::internal_error;
    }
  }
  // Ctrl-C after the last look at it (while the last results were
  // evaluated) is acted on all the same: the report is marked interrupted.
  if (Progress::interrupted()) report.interrupted = true;

  // A request to end (SIGTERM, SIGHUP, SIGQUIT) abandons the report: the old
  // files stay as they were, and the process ends by that signal.
  const bool written =
      outputs.write_all([&report](ExportFormat format, const ExportSink& sink) {
        sink(export_quality(format, report));
      });
  if (!written) return exit_status::output_failed;
  if (report.interrupted) {
    write_error_line("interrupted; what finished before Ctrl-C is written");
    return exit_status::interrupted;
  }
  return exit_status::done;
}

void add_quality_command(CLI::App& app, Action& action) {
  auto options = std::make_shared<QualityOptions>();
  CLI::App& command =
      *app.add_subcommand("quality", "What the generators are worth: structure, tests");
  command
      .add_option_function<std::vector<std::string>>(
          "-s,--selections",
          [options](const std::vector<std::string>& lists) {
            // Split here rather than by the parser, which drops empty items.
            options->choices.clear();
            for (const std::string& list : lists) {
              std::size_t start = 0;
              for (;;) {
                const std::size_t comma = list.find(',', start);
                ChoiceParse parsed = parse_generator_choice(list.substr(start, comma - start));
                if (!parsed.choice) throw CLI::ValidationError("--selections", parsed.error);
                options->choices.push_back(std::move(*parsed.choice));
                if (comma == std::string::npos) break;
                start = comma + 1;
              }
            }
          },
          "Generators: 1 to 4, names, or reference generators\n"
          "(see 'rngcmp list'; default 1,2,3,4)")
      ->type_name("SEL,...");
  command
      .add_option_function<std::string>(
          "--multiplier",
          [options](const std::string& text) {
            options->multiplier = whole_number("--multiplier", text);
          },
          "With --modulus: the generator x <- A x mod M")
      ->type_name("A");
  command
      .add_option_function<std::string>(
          "--modulus",
          [options](const std::string& text) {
            options->modulus = whole_number("--modulus", text);
          },
          "2 to 2^32 (4294967296)")
      ->type_name("M");
  command
      .add_option_function<std::string>(
          "--start",
          [options](const std::string& text) { options->start = whole_number("--start", text); },
          "Its start state (default 1)")
      ->type_name("X");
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
  command.add_flag_function(
      "--verify", [options](std::int64_t) { options->plan.verify = true; },
      "Also walk every period, split over every core by\nexact jumps");
  command.add_flag_function(
      "--no-value-scan", [options](std::int64_t) { options->plan.scan_values = false; },
      "Leave out the scan of every value a selection returns\n(the longest part)");
  command
      .add_option_function<std::string>(
          "--tests",
          [options](const std::string& word) {
            for (const auto& [name, level] : level_names) {
              if (word == name) {
                options->plan.tests = level;
                return;
              }
            }
            throw CLI::ValidationError("--tests",
                                       fmt::format("'{}' is not small, standard or large", word));
          },
          "Also run the built-in battery: small (seconds),\nstandard (about a minute on two cores) "
          "or large\n(up to a whole period)")
      ->type_name("LEVEL");
  command.add_flag_function(
      "--tests-only", [options](std::int64_t) { options->tests_only = true; },
      "The battery alone, without the exact facts");
  command
      .add_option_function<std::string>(
          "--threads",
          [options](const std::string& text) {
            const std::optional<std::uint64_t> value = parse_whole_number(text, 1024);
            if (!value || *value == 0) {
              throw CLI::ValidationError("--threads",
                                         fmt::format("'{}' is not a count from 1 to 1024", text));
            }
            options->plan.threads = static_cast<unsigned>(*value);
          },
          "Threads (default: one per core); the results are\nthe same for any number")
      ->type_name("N");
  add_output_options(command, options->output);
  command.footer(selections_note() +
                 fmt::format("\n\nThe battery's thresholds: a p-value below {:g} or "
                             "above 1 - {:g} fails,\none outside [{:g}, 1 - {:g}] is "
                             "suspect.",
                             battery::fail_threshold, battery::fail_threshold,
                             battery::suspect_threshold, battery::suspect_threshold));
  command.callback([options, &action] {
    complete_plan(*options);
    action = [options] { return quality_command(options->plan, options->output); };
  });
}

}  // namespace cli
