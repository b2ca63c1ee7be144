// Clock readings of the timed run, in seconds since midnight, and the
// elapsed time between two of them.
#pragma once

#include <cstdint>

#include "support/time_of_day.hpp"

namespace driver {

// S = hour x 3600 + minute x 60 + second in 32-bit arithmetic, then
// S + hundredths / 100 in extended, rounded once to double: the double
// nearest to the reading. 00:00:01.14 -> 1.14 with bits 0x3FF23D70A3D70A3D
// (two double operations would give ...3E).
double seconds_since_midnight(const support::TimeOfDay& time);

// The same reading expressed in another offset from UTC: the whole seconds
// move by `wanted_offset` - time.utc_offset before the hundredths are added,
// so equal offsets give exactly seconds_since_midnight. 02:00:01.19 read at
// UTC+1 is 03:00:01.19 in UTC+2.
double seconds_since_midnight_in_offset(const support::TimeOfDay& time, std::int32_t wanted_offset);

// A reading of the time-of-day service: seconds since local midnight, and
// the offset from UTC (seconds east) in force when it was taken.
struct ClockReading {
  double seconds;
  std::int32_t utc_offset;
};

// TSTART: one reading of the time-of-day service.
ClockReading clock_reading();

// TEND: one reading shown in the UTC offset of `start`, so that daylight
// saving beginning or ending during the run does not enter the difference
// (a loop of 1.69 s across the autumn change is 1.69 s, not 82801.69). A
// clock set by hand or by time synchronisation during the run is not
// corrected.
double clock_reading_in_offset_of(const ClockReading& start);

// TEND - TSTART in extended, rounded once to double. A run across midnight
// would give a negative difference; a day is added then, so 23:59:59.50 to
// 00:00:00.25 gives 0.75.
double elapsed_seconds(double start, double end);

}  // namespace driver
