// Confirming a period by walking it: every step from the start through the
// generator's own step, split across threads by exact jumps so that each
// piece begins where the previous one ends.
#pragma once

#include <cstdint>
#include <optional>

#include "quality/generator_parameters.hpp"
#include "support/work_meter.hpp"

namespace quality {

struct PeriodWalk {
  std::uint64_t period = 0;  // the period walked: steps from the start back to it
  std::uint64_t steps = 0;   // steps taken (less than `period` when stopped)
  unsigned threads = 0;
  bool stopped = false;  // the meter asked to stop before the end
  // Every piece ended in the state at which the next piece began, as the
  // jump ahead computes it.
  bool pieces_joined = true;
  // The first step before the end that gave the start again, if any.
  std::optional<std::uint64_t> early_return;
  // The last step gave the start back.
  bool returned_to_start = false;

  // The walk shows that `period` is the period.
  bool confirmed() const { return !stopped && pieces_joined && !early_return && returned_to_start; }
};

// Walks `period` steps of x <- a x mod m from the start; requires parameters
// that have no generators::parameter_problem and 1 <= period <= 2^32. threads 0: every core.
PeriodWalk walk_period(const CongruentialParameters& parameters, std::uint64_t period,
                       unsigned threads, support::WorkMeter* meter);

// Walks `period` calls of the selection's own routine (RANMC, RANPI, RANPR,
// RANPS) from the dialogue's start 1; requires 1 <= period <= 2^32.
PeriodWalk walk_selection_period(const generators::Selection& selection, std::uint64_t period,
                                 unsigned threads, support::WorkMeter* meter);

}  // namespace quality
