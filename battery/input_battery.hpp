// The battery on words read from an input (a pipe, a file), which cannot
// jump: the input is read once, in order, into the words each row would
// have had from a generator's sequence (row r's segment starts where row
// r - 1's ends, as run_battery places it), so that a generator's words
// through a pipe get the same results as the generator itself.
//
// The input is held a bounded segment at a time, at most input_segment_words
// words (64 MiB) beside what the tests themselves hold; the blocks of a
// segment are counted on every core, and each block's integer counts summed,
// so the results are the same on any number of threads.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "battery/battery.hpp"
#include "battery/input_words.hpp"
#include "support/work_meter.hpp"

namespace battery {

// 2^24 words: 16 blocks of 2^20 numbers, one for each of up to 16 threads.
inline constexpr std::uint64_t input_segment_words = std::uint64_t{1} << 24;

struct InputBatteryReport {
  // The one generator's results; a row the input ended in, and every row
  // after it, has none.
  BatteryReport battery;
  std::uint64_t words_read = 0;    // 32-bit words taken from the input
  bool input_ended = false;        // the input ended before the battery had all it needs
  std::size_t leftover_bytes = 0;  // at its end, too few for a whole word: not read
};

// Runs every row on the words of `input`, for the generator `name`, on
// `threads` threads (0: one per core), holding at most `segment_words` of
// the input at once (or one block, where a block is longer). The meter, if given, hears of every
// block counted and is asked before every block whether to stop (the report
// is then incomplete, input_ended false). Throws std::invalid_argument for a
// row the test does not support, before reading anything, and InputError
// when a read fails.
InputBatteryReport run_input_battery(std::span<const BatteryRow> rows, const std::string& name,
                                     InputWords& input, unsigned threads,
                                     support::WorkMeter* meter = nullptr,
                                     std::uint64_t segment_words = input_segment_words);

}  // namespace battery
