#include "driver/report_texts.hpp"

#include <variant>

#include "console/number_layout.hpp"

namespace driver {

static_assert(ReportNumber::capacity >= console::max_number_text);

// The item texts are those the record writer makes of the same values:
// format_real in the double or single field, format_integer.
ReportNumber ReportNumber::of_double(double value) {
  ReportNumber number;
  number.length_ = console::format_real(value, console::double_field, number.text_);
  number.field_width_ = console::double_field.width;
  return number;
}

ReportNumber ReportNumber::of_single(float value) {
  ReportNumber number;
  // A single is widened exactly, as the record writer does.
  number.length_ =
      console::format_real(static_cast<double>(value), console::single_field, number.text_);
  number.field_width_ = console::single_field.width;
  return number;
}

ReportNumber ReportNumber::of_integer(std::int32_t value) {
  ReportNumber number;
  number.length_ = console::format_integer(value, number.text_);
  number.field_width_ = console::integer_field_width;
  return number;
}

namespace {

struct ExtremesLines {
  ReportTexts& texts;
  void operator()(const DoubleExtremes& extremes) const {
    texts.largest = {" ZMAX = ", ReportNumber::of_double(extremes.largest)};
    texts.smallest = {" ZMIN = ", ReportNumber::of_double(extremes.smallest)};
  }
  void operator()(const SingleExtremes& extremes) const {
    texts.largest = {" YMAX = ", ReportNumber::of_single(extremes.largest)};
    texts.smallest = {" YMIN = ", ReportNumber::of_single(extremes.smallest)};
  }
};

struct SeedLine {
  ReportTexts& texts;
  void operator()(const IntegerState& state) const {
    texts.state = {" SEED = ", ReportNumber::of_integer(state.value)};
  }
  void operator()(const RealState& state) const {
    texts.state = {" SEED = ", ReportNumber::of_double(state.value)};
  }
};

}  // namespace

ReportTexts report_texts(const RunOutcome& outcome) {
  ReportTexts texts;
  std::visit(ExtremesLines{texts}, outcome.extremes);
  std::visit(SeedLine{texts}, outcome.state);
  return texts;
}

}  // namespace driver
