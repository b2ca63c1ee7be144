// The numbers of a run's report as the report lays them out: each record's
// label and its number's text in the number's field. The dialogue's report
// writes these records; the command line's exports show the same texts, so
// that both agree to the character.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "driver/run_state.hpp"

namespace driver {

// One number as a field of the report shows it, without the blank fill:
// 0.5 -> "5.000000000000000E-001" in a field of 24 columns.
class ReportNumber {
 public:
  // Room for the longest text number_layout writes (checked beside it).
  static constexpr std::size_t capacity = 32;

  std::string_view text() const { return {text_, length_}; }
  // Columns of the field the text is right-justified in: 11, 15 or 24.
  int field_width() const { return field_width_; }

  static ReportNumber of_double(double value);
  static ReportNumber of_single(float value);
  static ReportNumber of_integer(std::int32_t value);

 private:
  char text_[capacity] = {};
  std::size_t length_ = 0;
  int field_width_ = 0;
};

// One record of the report: " ZMAX = " and its number.
struct ReportLine {
  std::string_view label;
  ReportNumber number;
};

// The report's three records of an outcome, in the order written: ZMAX and
// ZMIN (YMAX and YMIN for single extremes), then SEED, the integer state or
// DSEED's real.
struct ReportTexts {
  ReportLine largest, smallest, state;
};
ReportTexts report_texts(const RunOutcome& outcome);

}  // namespace driver
