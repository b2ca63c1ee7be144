// Clock readings of the timed run, in seconds since midnight, and the
// elapsed time between two of them.
#pragma once

#include "support/time_of_day.hpp"

namespace driver {

// S = hour x 3600 + minute x 60 + second in 32-bit arithmetic, then
// S + hundredths / 100 in extended, rounded once to double: the double
// nearest to the reading. 00:00:01.14 -> 1.14 with bits 0x3FF23D70A3D70A3D
// (two double operations would give ...3E).
double seconds_since_midnight(const support::TimeOfDay& time);

// One reading of the time-of-day service.
double clock_reading();

// TEND - TSTART in extended, rounded once to double. A run across midnight
// would give a negative difference; a day is added then, so 23:59:59.50 to
// 00:00:00.25 gives 0.75.
double elapsed_seconds(double start, double end);

}  // namespace driver
