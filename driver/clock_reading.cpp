#include "driver/clock_reading.hpp"

#include <cstdint>

#include "support/arithmetic.hpp"
#include "support/extended.hpp"

namespace driver {

using support::Extended;

double seconds_since_midnight(const support::TimeOfDay& time) {
  const std::int32_t whole = support::add32(
      support::add32(support::mul32(time.minute, 60), support::mul32(time.hour, 3600)),
      time.second);
  // The divisor is a single constant; the division itself is extended.
  const Extended fraction = Extended::from_int32(time.hundredths) / Extended::from_float(100.0f);
  return (Extended::from_int32(whole) + fraction).to_double();
}

double clock_reading() {
  return seconds_since_midnight(support::get_time_of_day());
}

double elapsed_seconds(double start, double end) {
  Extended difference = Extended::from_double(end) - Extended::from_double(start);
  if (difference < Extended{}) difference = difference + Extended::from_int32(86400);
  return difference.to_double();
}

}  // namespace driver
