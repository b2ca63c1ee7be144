#include "support/time_of_day.hpp"

#include "support/platform.hpp"

namespace support {

TimeOfDay get_time_of_day() {
  // The system gives 16-bit fields; widened, their upper halves are zero.
  const platform::LocalTimeOfDay now = platform::local_time_of_day();
  return TimeOfDay{now.hour, now.minute, now.second, now.hundredths, now.utc_offset};
}

void prepare_time_of_day() {
  platform::prepare_time_of_day();
}

}  // namespace support
