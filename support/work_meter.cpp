#include "support/work_meter.hpp"

namespace support {

void CountingMeter::advance(std::uint64_t steps) {
  steps_.fetch_add(steps, std::memory_order_relaxed);
}

bool CountingMeter::stop_requested() {
  return stop_.load(std::memory_order_relaxed);
}

std::uint64_t CountingMeter::steps_done() const {
  return steps_.load(std::memory_order_relaxed);
}

void CountingMeter::request_stop() {
  stop_.store(true, std::memory_order_relaxed);
}

void advance(WorkMeter* meter, std::uint64_t steps) {
  if (meter != nullptr) meter->advance(steps);
}

bool stop_requested(WorkMeter* meter) {
  return meter != nullptr && meter->stop_requested();
}

}  // namespace support
