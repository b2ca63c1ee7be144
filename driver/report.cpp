#include "driver/report.hpp"

#include "console/record_writer.hpp"
#include "driver/program_state.hpp"
#include "generators/state_blocks.hpp"

namespace driver {

using console::Record;

void write_report(std::int32_t selection, double seconds) {
  if (selection == 4) {
    Record{}.text(" YMAX = ").real(YMAX).end();
    Record{}.text(" YMIN = ").real(YMIN).end();
  } else {
    Record{}.text(" ZMAX = ").real(ZMAX).end();
    Record{}.text(" ZMIN = ").real(ZMIN).end();
  }
  if (selection == 3) {
    Record{}.text(" SEED = ").real(generators::DSEED).end();
  } else if (selection == 2 || selection == 4) {
    Record{}.text(" SEED = ").integer(generators::ISEED).end();
  } else {
    Record{}.text(" SEED = ").integer(MSEED).end();  // 1 and every unlisted selection
  }
  Record{}.text("SECONDS = ").real(seconds).end();
}

void write_range_failure(std::int32_t n, float y) {
  Record{}.text("N, Y =").integer(n).real(y).end();
}

}  // namespace driver
