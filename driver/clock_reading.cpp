#include "driver/clock_reading.hpp"

#include <cstdint>

#include "support/arithmetic.hpp"
#include "support/extended.hpp"

namespace driver {

using support::Extended;

double seconds_since_midnight(const support::TimeOfDay& time) {
  return seconds_since_midnight_in_offset(time, time.utc_offset);
}

double seconds_since_midnight_in_offset(const support::TimeOfDay& time,
                                        std::int32_t wanted_offset) {
  const std::int32_t whole = support::add32(
      support::add32(support::mul32(time.minute, 60), support::mul32(time.hour, 3600)),
      time.second);
  // Offsets lie within a day of each other, so the shifted whole seconds
  // stay far inside 32 bits.
  const std::int32_t shifted =
      support::add32(whole, support::sub32(wanted_offset, time.utc_offset));
  // The divisor is a single constant; the division itself is extended.
  const Extended fraction = Extended::from_int32(time.hundredths) / Extended::from_float(100.0f);
  return (Extended::from_int32(shifted) + fraction).to_double();
}

ClockReading clock_reading() {
  const support::TimeOfDay now = support::get_time_of_day();
  return {seconds_since_midnight(now), now.utc_offset};
}

double clock_reading_in_offset_of(const ClockReading& start) {
  return seconds_since_midnight_in_offset(support::get_time_of_day(), start.utc_offset);
}

double elapsed_seconds(double start, double end) {
  Extended difference = Extended::from_double(end) - Extended::from_double(start);
  if (difference < Extended{}) difference = difference + Extended::from_int32(86400);
  return difference.to_double();
}

}  // namespace driver
