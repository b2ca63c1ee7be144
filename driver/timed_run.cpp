#include "driver/timed_run.hpp"

#include "driver/clock_reading.hpp"
#include "driver/program_state.hpp"
#include "driver/report.hpp"
#include "generators/congruential.hpp"
#include "generators/minstd_int.hpp"
#include "generators/minstd_real.hpp"
#include "generators/state_blocks.hpp"
#include "support/termination.hpp"

namespace driver {

namespace {

// The selection is decided once, before the loop: it cannot change during a
// run, so each selection gets a loop of its own with the state and the
// extremes in registers, written back when the loop ends.
//
// The extremes: max_real(x, current) keeps the current extreme when it is >=
// x, min_real(x, current) keeps it when it is < x. Written as one compare and
// select each, they give the same value for every number that can occur
// (never a NaN, never zero, so a tie is between identical values) and
// compile to one max or min instruction, off the state's dependency chain.
template <typename Sample>
inline void keep_extremes(Sample x, Sample& largest, Sample& smallest) {
  largest = x > largest ? x : largest;
  smallest = x < smallest ? x : smallest;
}

template <typename State, typename Sample, typename Draw>
inline void draw_loop(std::uint32_t total, State& state, Sample& largest, Sample& smallest,
                      Draw draw) {
  State current = state;
  Sample high = largest;
  Sample low = smallest;
  for (std::uint32_t i = 0; i < total; ++i) keep_extremes(draw(current), high, low);
  state = current;
  largest = high;
  smallest = low;
}

// Selection 4: the same loop with the range check after the extremes. The
// loop counts the numbers left, and a failure's index N follows from them
// after the loop, so that beside the state's chain the loop keeps nothing
// but the count: 1 + (total - left) numbers were drawn when it stops.
RangeFailure draw_singles_checked(std::uint32_t total) {
  std::int32_t state = generators::ISEED;
  float high = YMAX;
  float low = YMIN;
  float y = 0.5f;
  std::uint32_t left = total;
  for (; left != 0; --left) {
    state = generators::minstd_step(state);
    y = generators::ranps_value(state);
    keep_extremes(y, high, low);
    if (!(y < 1.0f) || !(y > 0.0f)) break;
  }
  generators::ISEED = state;
  YMAX = high;
  YMIN = low;
  if (left == 0) return {};
  return RangeFailure{true, static_cast<std::int32_t>(total - left + 1), y};
}

}  // namespace

RangeFailure draw_numbers(std::int32_t selection, std::int32_t count) {
  // N runs from 1 while N <= count, so a count below 1 draws nothing.
  const std::uint32_t total = count > 0 ? static_cast<std::uint32_t>(count) : 0;
  switch (selection) {
    case 1:
      draw_loop(total, MSEED, ZMAX, ZMIN,
                [](std::int32_t& seed) { return generators::RANMC(seed); });
      return {};
    case 2:
      draw_loop(total, generators::ISEED, ZMAX, ZMIN, [](std::int32_t& seed) {
        seed = generators::minstd_step(seed);
        return generators::ranpi_value(seed);
      });
      return {};
    case 4:
      return draw_singles_checked(total);
    default: {  // 3 and every other selection, 0 excepted
      generators::RanprState state(generators::DSEED);
      draw_loop(total, state, ZMAX, ZMIN, [](generators::RanprState& seed) { return seed.step(); });
      generators::DSEED = state.seed();
      return {};
    }
  }
}

void timed_run(std::int32_t selection, std::int32_t count) {
  const ClockReading start = clock_reading();
  const RangeFailure failure = draw_numbers(selection, count);
  // The loop has ended at a range failure, or gone through every number.
  if (failure.failed) {
    write_range_failure(failure.n, failure.y);
    support::stop_program();
  }
  const double end = clock_reading_in_offset_of(start);
  write_report(selection, elapsed_seconds(start.seconds, end));
}

}  // namespace driver
