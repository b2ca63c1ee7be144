// The command-line comparison: repeated timed runs of the selections in an
// interleaved order, each through the dialogue's own loop (draw_numbers),
// timed with a monotonic clock and the process's CPU clock.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/generator_choice.hpp"
#include "cli/statistics.hpp"
#include "driver/run_state.hpp"
#include "driver/timed_run.hpp"

namespace cli {

// The loop runs in blocks of this many numbers; the progress bar and the
// check for Ctrl-C come between blocks. 2^24 numbers last some 10 to 50 ms.
inline constexpr std::int32_t numbers_per_block = 1 << 24;

struct ComparisonPlan {
  std::vector<GeneratorChoice> selections;  // the four and references, in the order given
  std::int32_t count = 0;                   // numbers per run, 1 to 2147483647
  int runs = 10;                            // timed runs of each selection
  int warmup = 1;                           // untimed runs of each selection before them
};

using driver::RunOutcome;

// The two times of one run; its outcome, the same for every run of a
// selection, is kept once in SelectionRuns, so that a million runs take 16 MB.
struct TimedRun {
  std::int64_t wall_ns = 0;  // steady clock
  std::int64_t cpu_ns = 0;   // the process's CPU clock
};

// What a comparison tells as it goes: the progress bar, or a test that
// records the order of the runs.
class RunObserver {
 public:
  virtual ~RunObserver() = default;
  // Run `index` of `of` (1-based) of `generator` begins; a warm-up run when
  // `warmup`.
  virtual void begin_run(const GeneratorChoice& generator, bool warmup, int index, int of) = 0;
  // After a block of `numbers` numbers; false asks to stop (Ctrl-C).
  virtual bool between_blocks(std::int64_t numbers) = 0;
  // True once the comparison is to stop before its next run.
  virtual bool stop_requested() = 0;
};

using driver::DrawFunction;

// The exports take a row's name and label from here, never from a selection
// number, so rows without one (selection 0) can stand beside the four.
struct SelectionRuns {
  std::int32_t selection = 0;         // 1 to 4; 0 for a row that is not a selection
  std::string name;                   // "minstd-int"
  std::string label;                  // "PARK double/int"; a reference's whole name
  std::string description;            // "PARK - DBLE PRECISION, INTEGER ARITHMETIC"
  std::vector<TimedRun> runs;         // the finished timed runs, in the order run
  std::optional<RunOutcome> outcome;  // of every finished run, warm-ups included; none before
};

// A row for a generator, named as it is (selections from
// generators::selections), without runs.
SelectionRuns selection_row(const GeneratorChoice& generator);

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

// Draws `count` numbers of `selection` from `state` through `draw`, in blocks
// of numbers_per_block, telling `observer` after each block. Returns false
// when it asked to stop between two blocks. Throws InternalError on a range
// failure.
//
// A reference generator runs in the same blocked loop shape, keeping the
// extremes of its doubles; its outcome's IntegerState holds the bits of the
// next 32-bit word it would give (not its state, which may be 624 words),
// which tells its runs apart as a state does. The exports show it as that
// word (next_word in result_texts.hpp).
bool draw_in_blocks(std::int32_t selection, std::int32_t count, driver::RunState& state,
                    RunObserver& observer, DrawFunction draw = driver::draw_numbers);

// Every warm-up run, then every timed run, in rounds that take the
// selections in turn, each round starting one selection further on, so that
// a change in the machine's speed falls on all of them alike. Every run
// starts from the reset states. Stops after Ctrl-C with the runs finished so
// far. Throws InternalError.
ComparisonResult run_comparison(const ComparisonPlan& plan, RunObserver& observer,
                                DrawFunction draw = driver::draw_numbers);

// The statistics of one selection's runs, in ns per number.
struct SelectionSummary {
  std::int32_t selection = 0;  // as in SelectionRuns
  std::string name;            // as in SelectionRuns
  std::string label;           // as in SelectionRuns
  Summary wall;                // wall time per number
  Summary cpu;                 // CPU time per number
  // From the medians, which a run that other work held up moves least:
  double numbers_per_second = 0;  // 1e9 / median wall ns per number; 0 without runs
  double relative = 0;            // median / the fastest selection's median; 0 without runs
  // The standard uncertainty of `relative` from those of the two medians
  // (sqrt(pi / 2) sd / sqrt(n) each), added in quadrature as relative errors:
  //   u = relative sqrt((u_a / median_a)^2 + (u_f / median_f)^2).
  // 0 for the fastest itself (the ratio of a mean to itself is exactly 1),
  // and without a second run of either, which would leave it unknown.
  double relative_uncertainty = 0;
  bool relative_uncertainty_known = false;
};

std::vector<SelectionSummary> summarise_comparison(const ComparisonPlan& plan,
                                                   const ComparisonResult& result);

}  // namespace cli
