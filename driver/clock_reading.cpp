#include "driver/clock_reading.hpp"

#include "support/arithmetic.hpp"
#include "support/extended.hpp"
#include "support/time_of_day.hpp"

namespace driver {

using support::Extended;

double seconds_since_midnight(std::int32_t hour, std::int32_t minute, std::int32_t second,
                              std::int32_t hundredths) {
  const std::int32_t whole = support::add32(
      support::add32(support::mul32(minute, 60), support::mul32(hour, 3600)), second);
  // The divisor is a single constant; the division itself is extended.
  const Extended fraction = Extended::from_int32(hundredths) / Extended::from_float(100.0f);
  return (Extended::from_int32(whole) + fraction).to_double();
}

double clock_reading() {
  // The fields are zero-filled statics written only by the clock, so their
  // upper halves stay 0 and each holds just its field.
  static std::int32_t hour, minute, second, hundredths;
  support::get_time_of_day(&hour, &minute, &second, &hundredths);
  return seconds_since_midnight(hour, minute, second, hundredths);
}

double elapsed_seconds(double start, double end) {
  Extended difference = Extended::from_double(end) - Extended::from_double(start);
  if (difference < Extended{}) difference = difference + Extended::from_int32(86400);
  return difference.to_double();
}

}  // namespace driver
