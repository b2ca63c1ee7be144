#include "quality/period_walk.hpp"

#include <algorithm>
#include <array>
#include <cassert>
#include <mutex>
#include <vector>

#include "generators/congruential.hpp"
#include "generators/jump_ahead.hpp"
#include "generators/minstd_int.hpp"
#include "generators/minstd_real.hpp"
#include "support/thread_pool.hpp"

namespace quality {
namespace {

// A walker: the state after n steps by jumping (at), one step (step), and
// whether a state is the start (is_start); states compare with ==.

struct ModularWalker {
  std::uint64_t a, m, start;
  using State = std::uint64_t;
  State at(std::uint64_t n) const { return generators::congruential_jump(start, a, m, n); }
  State step(State x) const { return a * x % m; }  // a, x < m <= 2^32: no overflow
  bool is_start(State x) const { return x == start; }
};

struct RanmcWalker {
  using State = std::int32_t;
  State at(std::uint64_t n) const { return generators::ranmc_jump(1, n); }
  State step(State seed) const {
    generators::RANMC(seed);
    return seed;
  }
  bool is_start(State seed) const { return seed == 1; }
};

template <bool single>
struct MinstdIntegerWalker {
  using State = std::int32_t;
  State at(std::uint64_t n) const { return generators::minstd_jump(1, n); }
  State step(State seed) const {
    if constexpr (single) {
      generators::RANPS(seed);
    } else {
      generators::RANPI(seed);
    }
    return seed;
  }
  bool is_start(State seed) const { return seed == 1; }
};

struct RanprWalker {
  // The state as DSEED holds it; RanprState is rebuilt around it each step,
  // which the compiler keeps in registers.
  using State = double;
  State at(std::uint64_t n) const { return generators::minstd_jump(1, n); }
  State step(State seed) const {
    generators::RanprState state(seed);
    generators::RANPR(state);
    return state.seed();
  }
  bool is_start(State seed) const { return seed == 1.0; }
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
  std::array<typename Walker::State, lanes> states;
  for (int l = 0; l < lanes; ++l) states[l] = walker.at(slice.begin + l * per_lane);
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
  return walk(ModularWalker{parameters.multiplier, parameters.modulus, parameters.start}, period,
              threads, meter);
}

PeriodWalk walk_selection_period(Selection selection, std::uint64_t period, unsigned threads,
                                 support::WorkMeter* meter) {
  switch (selection) {
    case Selection::ranmc:
      return walk(RanmcWalker{}, period, threads, meter);
    case Selection::ranpi:
      return walk(MinstdIntegerWalker<false>{}, period, threads, meter);
    case Selection::ranpr:
      return walk(RanprWalker{}, period, threads, meter);
    case Selection::ranps:
      return walk(MinstdIntegerWalker<true>{}, period, threads, meter);
  }
  return {};
}

}  // namespace quality
