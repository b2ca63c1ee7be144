#include "driver/timed_run.hpp"

#include <type_traits>

#include "driver/clock_reading.hpp"
#include "driver/draw_loops.hpp"
#include "driver/report.hpp"
#include "generators/selections.hpp"
#include "support/termination.hpp"

namespace driver {

namespace {

// The variable that holds each engine's state between runs.
std::int32_t& seed_of(generators::Ranmc, RunState& state) {
  return state.MSEED;
}
std::int32_t& seed_of(generators::Ranpi, RunState& state) {
  return state.ISEED;
}
std::int32_t& seed_of(generators::Ranps, RunState& state) {
  return state.ISEED;
}
double& seed_of(generators::Ranpr, RunState& state) {
  return state.DSEED;
}

}  // namespace

RangeFailure draw_numbers(std::int32_t selection, std::int32_t count, RunState& state) {
  // N runs from 1 while N <= count, so a count below 1 draws nothing.
  const std::uint32_t total = count > 0 ? static_cast<std::uint32_t>(count) : 0;
  return generators::with_engine(generators::dialogue_selection(selection), [&](auto start) {
    using Engine = decltype(start);
    auto& seed = seed_of(start, state);
    Engine engine(seed);
    RangeFailure failure;
    if constexpr (std::is_same_v<typename Engine::result_type, float>) {
      failure = draw_checked_loop(total, engine, state.YMAX, state.YMIN);
    } else {
      draw_loop(total, engine, state.ZMAX, state.ZMIN);
    }
    seed = engine.state();
    return failure;
  });
}

void timed_run(std::int32_t selection, std::int32_t count, RunState& state, DrawFunction draw) {
  const ClockReading start = clock_reading();
  const RangeFailure failure = draw(selection, count, state);
  // The loop has ended at a range failure, or gone through every number.
  if (failure.failed) {
    write_range_failure(failure.n, failure.y);
    support::stop_program();
  }
  const double end = clock_reading_in_offset_of(start);
  write_report(outcome_of(selection, state), elapsed_seconds(start.seconds, end));
}

}  // namespace driver
