// The hook by which a long computation reports its progress and learns that
// it should stop: the command line implements it with its progress bar and
// its Ctrl-C handler; a test or a benchmark passes none.
#pragma once

#include <atomic>
#include <cstdint>

namespace support {

class WorkMeter {
 public:
  virtual ~WorkMeter() = default;

  // `steps` more units of work are done; called from several threads at once.
  virtual void advance(std::uint64_t steps) = 0;

  // Whether the computation should end early; called from several threads at
  // once. A computation that stops early says so in its result.
  virtual bool stop_requested() = 0;
};

// A meter that counts the work and stops when asked to: the simplest
// implementation, used by tests and by callers without a progress display.
class CountingMeter final : public WorkMeter {
 public:
  void advance(std::uint64_t steps) override;
  bool stop_requested() override;

  std::uint64_t steps_done() const;
  void request_stop();

 private:
  std::atomic<std::uint64_t> steps_{0};
  std::atomic<bool> stop_{false};
};

// Forwards to `meter` when there is one; a null meter counts nothing and
// never stops.
void advance(WorkMeter* meter, std::uint64_t steps);
bool stop_requested(WorkMeter* meter);

}  // namespace support
