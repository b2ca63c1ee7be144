// The time-of-day service.
#pragma once

#include <cstdint>

namespace support {

// Writes the local time of day into the low 16 bits of each variable, in the
// order hour (0..23), minute, second, hundredths (0..99); the upper 16 bits
// are left as they are. Cannot fail. With `utc_offset`, also writes the
// offset from UTC in force at the reading, in seconds east (all 32 bits).
void get_time_of_day(std::int32_t* hour, std::int32_t* minute, std::int32_t* second,
                     std::int32_t* hundredths, std::int32_t* utc_offset = nullptr);

// Loads the local time-zone rules once, at start-up, so that reading the
// clock during the dialogue touches no file and allocates nothing.
void prepare_time_of_day();

}  // namespace support
