// The command-line comparison: repeated timed runs of the selections in an
// interleaved order, each through the dialogue's own loop (draw_numbers),
// timed with a monotonic clock and the process's CPU clock.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "driver/progress.hpp"
#include "driver/statistics.hpp"

namespace driver {

// The loop runs in blocks of this many numbers; the progress bar and the
// check for Ctrl-C come between blocks. 2^24 numbers last some 10 to 50 ms.
inline constexpr std::int32_t numbers_per_block = 1 << 24;

struct ComparisonPlan {
  std::vector<std::int32_t> selections;  // each 1 to 4, in the order given
  std::int32_t count = 0;                // numbers per run, 1 to 2147483647
  int runs = 10;                         // timed runs of each selection
  int warmup = 1;                        // untimed runs of each selection before them
};

// What a run leaves behind, as the dialogue's report shows it; the same for
// every run of one selection and count.
struct RunOutcome {
  bool single = false;      // selection 4: the extremes are singles
  double largest = 0;       // ZMAX, or YMAX widened exactly
  double smallest = 0;      // ZMIN, or YMIN widened exactly
  bool real_state = false;  // selection 3: the state is DSEED
  std::int32_t integer_state = 0;
  double state = 0;  // DSEED for selection 3
  bool operator==(const RunOutcome&) const = default;
};

struct TimedRun {
  std::int64_t wall_ns = 0;  // steady clock
  std::int64_t cpu_ns = 0;   // the process's CPU clock
  RunOutcome outcome;
};

struct SelectionRuns {
  std::int32_t selection = 0;
  std::vector<TimedRun> runs;  // the finished timed runs, in the order run
};

struct ComparisonResult {
  std::vector<SelectionRuns> selections;  // in the plan's order
  bool interrupted = false;               // Ctrl-C stopped it; the runs are those finished
};

// A run whose extremes or state differ from an earlier run of the same
// selection, or a range failure of selection 4: a fault of the program.
class InternalError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The extremes and state of `selection` as they stand.
RunOutcome current_outcome(std::int32_t selection);

// Draws `count` numbers of `selection` from the current states through
// draw_numbers, in blocks of numbers_per_block, telling `progress` after
// each block. Returns false when Ctrl-C stopped it between two blocks.
// Throws InternalError on a range failure.
bool draw_in_blocks(std::int32_t selection, std::int32_t count, Progress& progress);

// Every warm-up run, then every timed run, in rounds that take the
// selections in turn, each round starting one selection further on, so that
// a change in the machine's speed falls on all of them alike. Stops after
// Ctrl-C with the runs finished so far. Throws InternalError.
ComparisonResult run_comparison(const ComparisonPlan& plan, Progress& progress);

// The statistics of one selection's runs, in ns per number.
struct SelectionSummary {
  std::int32_t selection = 0;
  Summary wall;                   // wall time per number
  Summary cpu;                    // CPU time per number
  double numbers_per_second = 0;  // 1e9 / mean wall ns per number; 0 without runs
  double relative = 0;            // mean / the fastest selection's mean; 0 without runs
};

std::vector<SelectionSummary> summarise_comparison(const ComparisonPlan& plan,
                                                   const ComparisonResult& result);

}  // namespace driver
