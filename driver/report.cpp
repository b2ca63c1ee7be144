#include "driver/report.hpp"

#include "console/record_writer.hpp"
#include "driver/report_texts.hpp"

namespace driver {

using console::Record;

namespace {

void write_line(const ReportLine& line) {
  Record{}.text(line.label).laid_out(line.number.text(), line.number.field_width()).end();
}

}  // namespace

void write_report(const RunOutcome& outcome, double seconds) {
  const ReportTexts texts = report_texts(outcome);
  write_line(texts.largest);
  write_line(texts.smallest);
  write_line(texts.state);
  Record{}.text("SECONDS = ").real(seconds).end();
}

void write_range_failure(std::int32_t n, float y) {
  Record{}.text("N, Y =").integer(n).real(y).end();
}

}  // namespace driver
