// The loops of the timed run, one per kind of sample. The selection is
// decided before the loop: it cannot change during a run, so each selection
// gets a loop of its own with the state and the extremes in registers,
// written back when the loop ends. Each loop steps its own copy of the
// generator's engine, which returns the number drawn.
#pragma once

#include <cstdint>

#include "driver/timed_run.hpp"
#include "generators/engine.hpp"

namespace driver {

// The extremes: the largest keeps the current value when it is >= x, the
// smallest keeps it when it is < x (on a tie it takes x). Written as one
// compare and select each, they give the same value for every number that
// can occur (never a NaN, never zero, so a tie is between identical values)
// and compile to one max or min instruction, off the state's dependency
// chain.
template <typename Sample>
inline void keep_extremes(Sample x, Sample& largest, Sample& smallest) {
  largest = x > largest ? x : largest;
  smallest = x < smallest ? x : smallest;
}

// `total` numbers, keeping the extremes.
template <generators::Engine Engine, typename Sample>
inline void draw_loop(std::uint32_t total, Engine& engine, Sample& largest, Sample& smallest) {
  Engine current = engine;
  Sample high = largest;
  Sample low = smallest;
  for (std::uint32_t i = 0; i < total; ++i) keep_extremes(current.next(), high, low);
  engine = current;
  largest = high;
  smallest = low;
}

// The same for selection 4, with the range check after the extremes: the
// loop ends at the first number not strictly between 0 and 1, whose index N
// (1 for the first number) it returns with the number. The loop counts the
// numbers left, and N follows from them after the loop, so that beside the
// state's chain the loop keeps nothing but the count: 1 + (total - left)
// numbers were drawn when it stops.
template <generators::Engine Engine>
inline RangeFailure draw_checked_loop(std::uint32_t total, Engine& engine, float& largest,
                                      float& smallest) {
  Engine current = engine;
  float high = largest;
  float low = smallest;
  float y = 0.5f;
  std::uint32_t left = total;
  for (; left != 0; --left) {
    y = current.next();
    keep_extremes(y, high, low);
    if (!(y < 1.0f) || !(y > 0.0f)) break;
  }
  engine = current;
  largest = high;
  smallest = low;
  if (left == 0) return {};
  return RangeFailure{true, static_cast<std::int32_t>(total - left + 1), y};
}

}  // namespace driver
