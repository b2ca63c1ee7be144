#include "driver/result_texts.hpp"

#include <fmt/format.h>

#include <charconv>
#include <system_error>

#include "console/number_layout.hpp"
#include "driver/build_info.hpp"

namespace driver {

GeneratorName generator_name(std::int32_t selection) {
  switch (selection) {
    case 1:
      return {"ZEMK double", "ZEMK - DOUBLE PRECISION VERSION"};
    case 2:
      return {"PARK double/int", "PARK - DBLE PRECISION, INTEGER ARITHMETIC"};
    case 3:
      return {"PARK double/double", "PARK - DBLE PRECISION, DBLE PRECISION ARITHMETIC"};
    default:
      return {"PARK single/int", "PARK - SNGLE PRECISION, INTEGER ARITHMETIC"};
  }
}

std::string describe_plan(std::string_view command, const ComparisonPlan& plan) {
  std::string text = fmt::format("rngcmp {} {}: {} numbers per run, {} run{}", build_info::version,
                                 command, plan.count, plan.runs, plan.runs == 1 ? "" : "s");
  if (plan.warmup > 0) {
    text += fmt::format(" after {} warm-up{}", plan.warmup, plan.warmup == 1 ? "" : "s");
  }
  return text;
}

std::string layout_double(double value) {
  char text[console::max_number_text];
  return std::string(text, console::format_real(value, console::double_field, text));
}

std::string layout_single(float value) {
  char text[console::max_number_text];
  return std::string(text, console::format_real(value, console::single_field, text));
}

std::string layout_integer(std::int32_t value) {
  char text[console::max_number_text];
  return std::string(text, console::format_integer(value, text));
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
  OutcomeTexts texts;
  if (outcome.single) {
    // The extremes of selection 4 are singles, widened exactly to double.
    const auto largest = static_cast<float>(outcome.largest);
    const auto smallest = static_cast<float>(outcome.smallest);
    texts.largest = layout_single(largest);
    texts.smallest = layout_single(smallest);
    texts.largest_shortest = shortest_single(largest);
    texts.smallest_shortest = shortest_single(smallest);
  } else {
    texts.largest = layout_double(outcome.largest);
    texts.smallest = layout_double(outcome.smallest);
    texts.largest_shortest = shortest_double(outcome.largest);
    texts.smallest_shortest = shortest_double(outcome.smallest);
  }
  if (outcome.real_state) {
    texts.state = layout_double(outcome.state);
    texts.state_shortest = shortest_double(outcome.state);
  } else {
    texts.state = layout_integer(outcome.integer_state);
    texts.state_shortest = texts.state;
  }
  return texts;
}

}  // namespace driver
