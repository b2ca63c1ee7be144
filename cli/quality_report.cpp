#include "cli/quality_report.hpp"

#include <fmt/format.h>

#include <variant>

#include "battery/input_battery.hpp"
#include "battery/reference_source.hpp"
#include "cli/input_stream.hpp"
#include "generators/selections.hpp"
#include "quality/verdict.hpp"

namespace cli {

namespace {

quality::AnalysisOptions analysis_options(const QualityPlan& plan) {
  quality::AnalysisOptions options;
  options.largest_dimension = plan.dimensions;
  options.verify = plan.verify;
  options.scan_values = plan.scan_values;
  options.threads = plan.threads;
  return options;
}

// The congruential standard engines' recurrence from their default seed 1
// (the only state a name gives them); none for the others.
std::optional<quality::CongruentialParameters> reference_parameters(
    const generators::Reference& reference) {
  if (const auto* mcg = std::get_if<generators::ParametricMcg>(&reference)) {
    return quality::CongruentialParameters{mcg->multiplier(), mcg->modulus().value(), mcg->state()};
  }
  if (std::holds_alternative<generators::StdMinstdRand0>(reference)) {
    return quality::CongruentialParameters{std::minstd_rand0::multiplier,
                                           std::minstd_rand0::modulus, 1};
  }
  if (std::holds_alternative<generators::StdMinstdRand>(reference)) {
    return quality::CongruentialParameters{std::minstd_rand::multiplier, std::minstd_rand::modulus,
                                           1};
  }
  return std::nullopt;
}

battery::SourceFactory battery_source(const QualitySubject& subject, QualityMeter* meter) {
  if (subject.selection) return battery::selection_source(*subject.selection);
  if (subject.reference) {
    support::WorkMeter* battery_meter = meter;
    return battery::reference_source(*subject.reference, [battery_meter] {
      return battery_meter != nullptr && battery_meter->stop_requested();
    });
  }
  const quality::CongruentialParameters& p = *subject.parameters;
  return battery::congruential_source(p.multiplier, p.modulus, p.start);
}

std::optional<quality::LatticeSquare> square_of(const QualitySubject& subject,
                                                const quality::Square& square) {
  if (subject.selection) return quality::pairs_in_square(*subject.selection, square);
  if (subject.parameters && !quality::picture_error(*subject.parameters)) {
    return quality::pairs_in_square(*subject.parameters, square);
  }
  return std::nullopt;
}

// The battery on the words of an input, read once in order. Input shorter
// than the first test needs is an error, not a pass.
void run_input(const QualitySubject& subject, const QualityPlan& plan, QualityMeter* meter,
               QualityReport& report) {
  InputStream stream(subject.input->file);
  battery::InputWords words(stream.reader(), subject.input->width);
  const std::vector<battery::BatteryRow> rows = battery::battery_table(*plan.tests);
  battery::InputBatteryReport run =
      battery::run_input_battery(rows, subject.name, words, plan.threads, meter);
  if (run.input_ended && !run.battery.results[0][0]) {
    throw battery::InputError(
        fmt::format("{} ended after {} numbers; the battery's first test needs {} numbers",
                    stream.what(), run.words_read, battery::row_numbers(rows[0])));
  }
  report.input_words = run.words_read;
  report.input_ended = run.input_ended;
  report.input_leftover_bytes = run.leftover_bytes;
  report.interrupted = !run.battery.complete && !run.input_ended;
  report.battery = std::move(run.battery);
}

}  // namespace

QualitySubject selection_subject(const generators::Selection& selection) {
  QualitySubject subject;
  subject.name = std::string(selection.name);
  subject.label = std::string(selection.routine);
  subject.description = fmt::format("selection {}: {}", selection.number, selection.summary);
  subject.selection = selection;
  subject.parameters = quality::selection_parameters(selection);
  return subject;
}

QualitySubject parameters_subject(const quality::CongruentialParameters& parameters) {
  QualitySubject subject;
  subject.name =
      fmt::format("mcg:{}:{}:{}", parameters.multiplier, parameters.modulus, parameters.start);
  subject.label = subject.name;
  subject.description = fmt::format("x <- {} x mod {}, from {}; double x/m", parameters.multiplier,
                                    parameters.modulus, parameters.start);
  subject.parameters = parameters;
  return subject;
}

QualitySubject reference_subject(const generators::Reference& reference) {
  QualitySubject subject;
  subject.name = generators::reference_name(reference);
  subject.label = subject.name;
  subject.description = generators::reference_description(reference);
  subject.reference = reference;
  subject.parameters = reference_parameters(reference);
  if (!subject.parameters) subject.known_period = generators::known_period(reference);
  return subject;
}

QualitySubject input_subject(const QualityInput& input) {
  QualitySubject subject;
  const bool wide = input.width == battery::InputWidth::words64;
  subject.name = wide ? "stdin64" : "stdin32";
  subject.label = subject.name;
  subject.description =
      fmt::format("{}, read as {}", input.file.empty() ? std::string("standard input") : input.file,
                  wide ? "little-endian 64-bit words, each two 32-bit words, low half first"
                       : "little-endian 32-bit words");
  subject.input = input;
  return subject;
}

std::string QualitySubject::shown_name() const {
  if (label.empty() || label == name) return name;
  return fmt::format("{} ({})", label, name);
}

std::uint64_t quality_work(const QualityPlan& plan) {
  const quality::AnalysisOptions options = analysis_options(plan);
  std::uint64_t work = 0;
  for (const QualitySubject& subject : plan.subjects) {
    if (!plan.exact || !subject.parameters) continue;
    work += subject.selection ? quality::expected_work(*subject.selection, options)
                              : quality::expected_work(*subject.parameters, options);
  }
  if (plan.tests) {
    const std::vector<battery::BatteryRow> rows = battery::battery_table(*plan.tests);
    work += battery::battery_numbers(rows) * plan.subjects.size();
  }
  return work;
}

QualityReport run_quality(const QualityPlan& plan, QualityMeter* meter) {
  QualityReport report;
  report.plan = plan;
  const quality::AnalysisOptions options = analysis_options(plan);
  support::WorkMeter* work_meter = meter;
  for (const QualitySubject& subject : plan.subjects) {
    QualityEntry& entry = report.entries.emplace_back(QualityEntry{subject, {}, {}});
    if (!plan.exact || !subject.parameters || report.interrupted) continue;
    if (support::stop_requested(work_meter)) {
      report.interrupted = true;
      continue;
    }
    quality::GeneratorAnalysis analysis =
        subject.selection ? quality::analyse(*subject.selection, options, work_meter)
                          : quality::analyse(*subject.parameters, options, work_meter);
    // The verdict line under the label and the name the command line uses.
    analysis.name = subject.shown_name();
    analysis.verdict = quality::verdict(analysis);
    report.interrupted |= analysis.stopped;
    entry.analysis = std::move(analysis);
    if (plan.pictures && !report.interrupted) entry.square = square_of(subject, plan.square);
  }
  if (plan.tests && !report.interrupted && !plan.subjects.empty() && plan.subjects[0].input) {
    run_input(plan.subjects[0], plan, meter, report);
    return report;
  }
  if (plan.tests && !report.interrupted) {
    std::vector<battery::BatteryGenerator> generators;
    for (const QualitySubject& subject : plan.subjects) {
      // An engine that can only step is drawn once, in order, beside the tests.
      const bool in_order = subject.reference && battery::jumps_by_stepping(*subject.reference);
      generators.push_back({subject.name, battery_source(subject, meter), in_order});
    }
    const std::vector<battery::BatteryRow> rows = battery::battery_table(*plan.tests);
    report.battery = battery::run_battery(rows, generators, plan.threads, meter);
    report.interrupted |= !report.battery->complete;
  }
  return report;
}

}  // namespace cli
