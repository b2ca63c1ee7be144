#include "driver/clock_reading.hpp"

#include "support/arithmetic.hpp"
#include "support/extended.hpp"
#include "support/time_of_day.hpp"

namespace driver {

using support::Extended;

double seconds_since_midnight(std::int32_t hour, std::int32_t minute, std::int32_t second,
                              std::int32_t hundredths) {
  return seconds_since_midnight_in_offset(hour, minute, second, hundredths, 0, 0);
}

double seconds_since_midnight_in_offset(std::int32_t hour, std::int32_t minute, std::int32_t second,
                                        std::int32_t hundredths, std::int32_t reading_offset,
                                        std::int32_t wanted_offset) {
  const std::int32_t whole = support::add32(
      support::add32(support::mul32(minute, 60), support::mul32(hour, 3600)), second);
  // Offsets lie within a day of each other, so the shifted whole seconds
  // stay far inside 32 bits.
  const std::int32_t shifted =
      support::add32(whole, support::add32(wanted_offset, support::mul32(reading_offset, -1)));
  // The divisor is a single constant; the division itself is extended.
  const Extended fraction = Extended::from_int32(hundredths) / Extended::from_float(100.0f);
  return (Extended::from_int32(shifted) + fraction).to_double();
}

namespace {

// The fields are zero-filled statics written only by the clock, so their
// upper halves stay 0 and each holds just its field.
std::int32_t hour, minute, second, hundredths, utc_offset;

}  // namespace

ClockReading clock_reading() {
  support::get_time_of_day(&hour, &minute, &second, &hundredths, &utc_offset);
  return {seconds_since_midnight(hour, minute, second, hundredths), utc_offset};
}

double clock_reading_in_offset_of(const ClockReading& start) {
  support::get_time_of_day(&hour, &minute, &second, &hundredths, &utc_offset);
  return seconds_since_midnight_in_offset(hour, minute, second, hundredths, utc_offset,
                                          start.utc_offset);
}

double elapsed_seconds(double start, double end) {
  Extended difference = Extended::from_double(end) - Extended::from_double(start);
  if (difference < Extended{}) difference = difference + Extended::from_int32(86400);
  return difference.to_double();
}

}  // namespace driver
