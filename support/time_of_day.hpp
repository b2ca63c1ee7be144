// The time-of-day service.
#pragma once

#include <cstdint>

namespace support {

// One reading of the local time of day. Each of the four clock fields is a
// 32-bit variable whose low 16 bits the clock writes and whose upper 16 bits
// stay zero.
struct TimeOfDay {
  std::int32_t hour;        // 0..23
  std::int32_t minute;      // 0..59
  std::int32_t second;      // 0..59
  std::int32_t hundredths;  // 0..99
  // Seconds east of UTC in force at the reading (3600 for 01:00 ahead), all
  // 32 bits; it changes when daylight saving begins or ends.
  std::int32_t utc_offset = 0;
};

// The local time of day now. Cannot fail.
TimeOfDay get_time_of_day();

// Loads the local time-zone rules once, at start-up, so that reading the
// clock during the dialogue touches no file and allocates nothing.
void prepare_time_of_day();

}  // namespace support
