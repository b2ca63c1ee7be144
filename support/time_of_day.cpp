#include "support/time_of_day.hpp"

#include "support/platform.hpp"

namespace support {

namespace {

// Stores a 16-bit field into the low half of a 32-bit variable.
void store_low_half(std::int32_t* variable, std::uint16_t field) {
  const auto upper = static_cast<std::uint32_t>(*variable) & 0xFFFF0000u;
  *variable = static_cast<std::int32_t>(upper | field);
}

}  // namespace

void get_time_of_day(std::int32_t* hour, std::int32_t* minute, std::int32_t* second,
                     std::int32_t* hundredths, std::int32_t* utc_offset) {
  const platform::LocalTimeOfDay now = platform::local_time_of_day();
  store_low_half(hour, now.hour);
  store_low_half(minute, now.minute);
  store_low_half(second, now.second);
  store_low_half(hundredths, now.hundredths);
  if (utc_offset != nullptr) *utc_offset = now.utc_offset;
}

void prepare_time_of_day() {
  platform::prepare_time_of_day();
}

}  // namespace support
