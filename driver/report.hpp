// The report records of a timed run.
#pragma once

#include <cstdint>

namespace driver {

// The extremes, the seed and the seconds of a finished run: selection 4
// shows YMAX, YMIN and ISEED; 3 ZMAX, ZMIN and DSEED; 2 ZMAX, ZMIN and
// ISEED; every other selection ZMAX, ZMIN and MSEED.
void write_report(std::int32_t selection, double seconds);

// The record "N, Y =" with the index and the number of a range failure.
void write_range_failure(std::int32_t n, float y);

}  // namespace driver
