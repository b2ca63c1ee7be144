// The battery: a table of rows (a test with its parameters, and how many
// blocks it reads), run for several generators at once over every core.
//
// Row r of every generator reads the segment of the sequence that starts
// where row r - 1's ends (row_offsets), each block of it placed by the
// generator's exact jump-ahead; the offsets depend on the table alone, and
// each block's integer counts are summed, so the results are the same on any
// number of threads.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "battery/battery_tests.hpp"
#include "battery/number_source.hpp"
#include "battery/result.hpp"
#include "support/work_meter.hpp"

namespace battery {

enum class BatteryLevel { small, standard, large };

// The levels by their names on the command line (--tests), with how long
// each takes; large reads up to a whole period of the minimal standard
// generator.
struct BatteryLevelName {
  const char* name;
  BatteryLevel level;
  const char* duration;
};
inline constexpr std::array<BatteryLevelName, 3> battery_levels = {{
    {"small", BatteryLevel::small,
     "seconds; up to half a minute for std-ranlux24 and std-ranlux48, whose engines are slow "
     "and cannot jump"},
    {"standard", BatteryLevel::standard, "about a minute on two cores"},
    {"large", BatteryLevel::large, "up to a whole period"},
}};

// "small", "standard", "large".
constexpr const char* level_name(BatteryLevel level) {
  for (const BatteryLevelName& row : battery_levels) {
    if (row.level == level) return row.name;
  }
  return "?";
}

struct BatteryRow {
  TestParameters test;
  std::uint64_t blocks = 1;
};

// The built-in table of a level.
std::vector<BatteryRow> battery_table(BatteryLevel level);

// The numbers a row reads: blocks x block_numbers.
std::uint64_t row_numbers(const BatteryRow& row);
// Where each row's segment begins: 0, then the sum of the rows before.
std::vector<std::uint64_t> row_offsets(std::span<const BatteryRow> rows);
// The numbers a battery draws from each generator: the sum of the rows.
std::uint64_t battery_numbers(std::span<const BatteryRow> rows);

struct BatteryGenerator {
  std::string name;
  SourceFactory source;
  // For an engine whose jump steps it (reference_source's
  // jumps_by_stepping): the battery asks `source` for offset 0 alone and
  // draws the words once, in order, on a thread of their own that feeds the
  // tests' threads (battery/word_feed.hpp), instead of placing a source at
  // every job's start. The words, and so every result, are the same.
  bool stepped_in_order = false;
};

// The four selections of the dialogue from their start state, RANMC .. RANPS.
std::vector<BatteryGenerator> selection_generators();

struct BatteryReport {
  std::vector<BatteryRow> rows;
  std::vector<std::string> generators;
  // results[row][generator]; empty where the battery stopped before the row
  // was complete for that generator.
  std::vector<std::vector<std::optional<TestResult>>> results;
  bool complete = true;  // false when the meter asked to stop
};

// Runs every row for every generator on `threads` threads (0: one per core)
// and evaluates the results. The meter, if given, hears of every block drawn
// (battery_numbers x generators in all) and is asked before every block
// whether to stop. Throws std::invalid_argument for a row the test does not
// support, before drawing anything; an exception in a worker stops the others
// and is thrown again here.
BatteryReport run_battery(std::span<const BatteryRow> rows,
                          std::span<const BatteryGenerator> generators, unsigned threads,
                          support::WorkMeter* meter = nullptr);

}  // namespace battery
