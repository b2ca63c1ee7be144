#include "quality/period_walk.hpp"

#include <algorithm>
#include <array>
#include <cassert>
#include <mutex>
#include <vector>

#include "generators/engine.hpp"
#include "generators/parametric_mcg.hpp"
#include "generators/selections.hpp"
#include "support/thread_pool.hpp"

namespace quality {
namespace {

// A walker: an engine at the start, the engine n steps on by jumping (at),
// one step of the generator's own routine (step), and whether an engine is
// back at the start (is_start); engines compare with ==.
template <generators::CongruentialEngine Engine>
struct EngineWalker {
  Engine start;
  using State = Engine;
  State at(std::uint64_t n) const {
    Engine engine = start;
    engine.jump(n);
    return engine;
  }
  static State step(State engine) {
    engine.next();
    return engine;
  }
  bool is_start(const State& engine) const { return engine.state() == start.state(); }
};

// What one thread found on its slice.
struct SliceOutcome {
  std::uint64_t steps = 0;
  bool joined = true;
  bool stopped = false;
  std::optional<std::uint64_t> early_return;
  bool last_returned = false;  // meaningful for the slice that ends the period
};

// Steps between looks at the meter.
constexpr std::uint64_t chunk_steps = std::uint64_t{1} << 20;

// Walks the steps (slice.begin, slice.end] in `lanes` interleaved pieces, so
// that the dependent chains of the pieces overlap in the processor.
template <typename Walker>
SliceOutcome walk_slice(const Walker& walker, support::Slice slice, std::uint64_t period,
                        support::WorkMeter* meter) {
  constexpr int lanes = 4;
  SliceOutcome outcome;
  const std::uint64_t length = slice.end - slice.begin;
  const std::uint64_t per_lane = length / lanes;
  static_assert(lanes == 4);
  std::array<typename Walker::State, lanes> states = {
      walker.at(slice.begin), walker.at(slice.begin + per_lane),
      walker.at(slice.begin + 2 * per_lane), walker.at(slice.begin + 3 * per_lane)};
  auto note_start = [&](std::uint64_t index) {
    if (index < period && (!outcome.early_return || index < *outcome.early_return)) {
      outcome.early_return = index;
    }
  };
  // The lanes in lockstep, then the last lane alone for the rest.
  for (std::uint64_t done = 0; done < per_lane && !outcome.stopped;) {
    const std::uint64_t chunk = std::min(chunk_steps, per_lane - done);
    for (std::uint64_t j = 0; j < chunk; ++j) {
      bool any = false;
      for (int l = 0; l < lanes; ++l) {
        states[l] = walker.step(states[l]);
        any |= walker.is_start(states[l]);
      }
      if (any) {
        for (int l = 0; l < lanes; ++l) {
          if (walker.is_start(states[l])) note_start(slice.begin + l * per_lane + done + j + 1);
        }
      }
    }
    done += chunk;
    outcome.steps += chunk * lanes;
    support::advance(meter, chunk * lanes);
    outcome.stopped = support::stop_requested(meter);
  }
  if (outcome.stopped) return outcome;
  for (int l = 0; l + 1 < lanes; ++l) {
    outcome.joined &= states[l] == walker.at(slice.begin + (l + 1) * per_lane);
  }
  typename Walker::State& last = states[lanes - 1];
  for (std::uint64_t index = slice.begin + lanes * per_lane; index < slice.end; ++index) {
    last = walker.step(last);
    if (walker.is_start(last)) note_start(index + 1);
  }
  outcome.steps += length - lanes * per_lane;
  support::advance(meter, length - lanes * per_lane);
  if (slice.end == period) {
    outcome.last_returned = walker.is_start(last);
  } else {
    outcome.joined &= last == walker.at(slice.end);
  }
  return outcome;
}

template <typename Walker>
PeriodWalk walk(const Walker& walker, std::uint64_t period, unsigned threads,
                support::WorkMeter* meter) {
  assert(period >= 1 && period <= (std::uint64_t{1} << 32));
  PeriodWalk result;
  result.period = period;
  // Short periods are walked by one thread, so that no slice is empty.
  result.threads = period < (std::uint64_t{1} << 16) ? 1 : support::thread_count(threads);
  std::vector<SliceOutcome> outcomes(result.threads);
  support::run_slices(period, result.threads, [&](unsigned index, support::Slice slice) {
    outcomes[index] = walk_slice(walker, slice, period, meter);
  });
  for (const SliceOutcome& outcome : outcomes) {
    result.steps += outcome.steps;
    result.stopped |= outcome.stopped;
    result.pieces_joined &= outcome.joined;
    if (outcome.early_return &&
        (!result.early_return || *outcome.early_return < *result.early_return)) {
      result.early_return = outcome.early_return;
    }
  }
  result.returned_to_start = !result.stopped && outcomes.back().last_returned;
  return result;
}

}  // namespace

PeriodWalk walk_period(const CongruentialParameters& parameters, std::uint64_t period,
                       unsigned threads, support::WorkMeter* meter) {
  return walk(EngineWalker<generators::ParametricMcg>{generators::ParametricMcg(parameters)},
              period, threads, meter);
}

PeriodWalk walk_selection_period(const generators::Selection& selection, std::uint64_t period,
                                 unsigned threads, support::WorkMeter* meter) {
  return generators::with_engine(selection, [&](auto start) {
    return walk(EngineWalker<decltype(start)>{start}, period, threads, meter);
  });
}

}  // namespace quality
