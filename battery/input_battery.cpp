#include "battery/input_battery.hpp"

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <vector>

#include "battery/battery_tests.hpp"
#include "support/thread_pool.hpp"

namespace battery {

namespace {

// The words of a segment already read, from one block's start; a test that
// read past its block would be a fault of the test, and throws.
class HeldWords final : public NumberSource {
 public:
  explicit HeldWords(std::span<const std::uint32_t> words) : words_(words) {}
  void fill(std::span<std::uint32_t> words) override {
    if (words.size() > words_.size() - next_) {
      throw std::logic_error("battery: a test read past its block");
    }
    std::copy_n(words_.begin() + static_cast<std::ptrdiff_t>(next_), words.size(), words.begin());
    next_ += words.size();
  }

 private:
  std::span<const std::uint32_t> words_;
  std::size_t next_ = 0;
};

}  // namespace

InputBatteryReport run_input_battery(std::span<const BatteryRow> rows, const std::string& name,
                                     InputWords& input, unsigned threads, support::WorkMeter* meter,
                                     std::uint64_t segment_words) {
  for (const auto& row : rows) {
    validate(row.test);
    if (row.blocks == 0) throw std::invalid_argument("battery: a row reads at least one block");
  }
  threads = support::thread_count(threads);

  InputBatteryReport report;
  BatteryReport& battery = report.battery;
  battery.rows.assign(rows.begin(), rows.end());
  battery.generators.push_back(name);
  battery.results.assign(rows.size(), std::vector<std::optional<TestResult>>(1));

  std::vector<std::uint32_t> segment;
  std::atomic<bool> stopped{false};
  for (std::size_t row = 0; row < rows.size() && !stopped.load() && !report.input_ended; ++row) {
    const TestParameters& test = rows[row].test;
    const std::uint64_t per_block = block_numbers(test);
    const std::uint64_t segment_blocks = std::max<std::uint64_t>(1, segment_words / per_block);
    std::vector<std::uint64_t> tally(tally_size(test), 0);
    for (std::uint64_t first = 0; first < rows[row].blocks; first += segment_blocks) {
      const std::uint64_t blocks = std::min(segment_blocks, rows[row].blocks - first);
      segment.resize(static_cast<std::size_t>(blocks * per_block));
      if (input.read(segment) < segment.size()) {
        report.input_ended = true;
        break;
      }
      // Each thread counts a contiguous run of the segment's blocks.
      std::vector<std::vector<std::uint64_t>> counts(threads,
                                                     std::vector<std::uint64_t>(tally.size(), 0));
      const auto used = static_cast<unsigned>(std::min<std::uint64_t>(threads, blocks));
      // A test's exception is thrown again here.
      support::run_slices(blocks, used, [&](unsigned index, support::Slice slice) {
        for (std::uint64_t block = slice.begin; block < slice.end; ++block) {
          if (stopped.load() || (meter != nullptr && meter->stop_requested())) {
            stopped.store(true);
            return;
          }
          HeldWords source(std::span<const std::uint32_t>(segment).subspan(
              static_cast<std::size_t>(block * per_block), static_cast<std::size_t>(per_block)));
          tally_block(test, source, counts[index]);
          if (meter != nullptr) meter->advance(per_block);
        }
      });
      if (stopped.load()) break;
      for (const auto& part : counts) {
        for (std::size_t i = 0; i < tally.size(); ++i) tally[i] += part[i];
      }
      if (first + blocks == rows[row].blocks) {
        battery.results[row][0] = evaluate(test, tally, rows[row].blocks);
      }
    }
  }
  report.words_read = input.words_read();
  report.leftover_bytes = input.leftover_bytes();
  battery.complete = !stopped.load() && !report.input_ended;
  return report;
}

}  // namespace battery
