#include "cli/result_texts.hpp"

#include <fmt/format.h>

#include <charconv>
#include <system_error>
#include <variant>

#include "driver/report_texts.hpp"

namespace cli {

std::string describe_plan(std::string_view version, std::string_view command,
                          const ComparisonPlan& plan) {
  std::string text = fmt::format("rngcmp {} {}: {} numbers per run, {} run{}", version, command,
                                 plan.count, plan.runs, plan.runs == 1 ? "" : "s");
  if (plan.warmup > 0) {
    text += fmt::format(" after {} warm-up{}", plan.warmup, plan.warmup == 1 ? "" : "s");
  }
  return text;
}

std::string row_name(std::int32_t selection, std::string_view label) {
  if (selection == 0) return std::string(label);
  return fmt::format("{} {}", selection, label);
}

std::string relative_text(const SelectionSummary& summary) {
  if (!(summary.relative > 0)) return "–";  // no row to measure against
  // The fastest row is the reference: exactly 1, with no uncertainty.
  const bool reference = summary.relative == 1 && summary.relative_uncertainty == 0;
  if (!summary.relative_uncertainty_known || reference) {
    return fmt::format("{:.2f}", summary.relative);
  }
  return fmt::format("{:.2f} ± {:.2f}", summary.relative, summary.relative_uncertainty);
}

std::string millions_per_second_text(const SelectionSummary& summary) {
  if (!(summary.numbers_per_second > 0)) return "–";
  return fmt::format("{:.1f}", summary.numbers_per_second / 1e6);
}

namespace {

template <typename Real>
std::string shortest(Real value) {
  char text[64];
  const std::to_chars_result result = std::to_chars(text, text + sizeof text, value);
  // 64 characters hold any double's shortest form (at most 24).
  return std::string(text, result.ptr);
}

}  // namespace

std::string shortest_double(double value) {
  return shortest(value);
}

std::string shortest_single(float value) {
  return shortest(value);
}

OutcomeTexts outcome_texts(const RunOutcome& outcome) {
  // The dialogue's layout, from the report's own records.
  const driver::ReportTexts report = driver::report_texts(outcome);
  OutcomeTexts texts;
  texts.largest = std::string(report.largest.number.text());
  texts.smallest = std::string(report.smallest.number.text());
  texts.state = std::string(report.state.number.text());
  if (const auto* single = std::get_if<driver::SingleExtremes>(&outcome.extremes)) {
    texts.largest_shortest = shortest_single(single->largest);
    texts.smallest_shortest = shortest_single(single->smallest);
  } else {
    const auto& extremes = std::get<driver::DoubleExtremes>(outcome.extremes);
    texts.largest_shortest = shortest_double(extremes.largest);
    texts.smallest_shortest = shortest_double(extremes.smallest);
  }
  if (const auto* real = std::get_if<driver::RealState>(&outcome.state)) {
    texts.state_shortest = shortest_double(real->value);
  } else {
    texts.state_shortest = texts.state;
  }
  return texts;
}

std::optional<std::uint32_t> next_word(const SelectionRuns& row) {
  if (row.selection != 0 || !row.outcome) return std::nullopt;
  const auto* word = std::get_if<driver::IntegerState>(&row.outcome->state);
  if (word == nullptr) return std::nullopt;
  return static_cast<std::uint32_t>(word->value);  // the same 32 bits, modulo 2^32
}

}  // namespace cli
