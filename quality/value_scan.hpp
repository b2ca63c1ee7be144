// Every number a selection returns over its whole period, through the
// program's own routine, in little memory: each routine's scaling is
// monotone in the state (proven for every state by the exhaustive test), and
// the period's states are known (RANPI, RANPR, RANPS: every state 1 ..
// 2^31 - 2; RANMC: every 32-bit pattern = 1 mod 4), so the states are taken
// in increasing order and each value is compared with the one before. The
// value of state s comes from calling the routine on its predecessor
// p = s a^-1 mod m, whose new state must be s.
#pragma once

#include <cassert>
#include <cstdint>

#include "generators/engine.hpp"
#include "generators/selections.hpp"
#include "support/work_meter.hpp"

namespace quality {

struct ValueScan {
  generators::Selection selection = generators::selections[0];
  std::uint64_t states = 0;           // states scanned
  std::uint64_t distinct_values = 0;  // different numbers returned
  double smallest = 0;                // RANPS's singles held exactly as doubles
  // The state (ISEED, DSEED or the signed MSEED) giving it; of several, the
  // lowest state.
  std::int64_t smallest_state = 0;
  double largest = 0;
  std::int64_t largest_state = 0;
  // How many states give the smallest and the largest: the values rise with
  // the state, so they are the first and the last states of the scan's
  // order (RANPS's largest, 1 - 3 2^-24, from the 63 states 2147483584 ..
  // 2147483646).
  std::uint64_t smallest_states = 0;
  std::uint64_t largest_states = 0;
  bool zero_occurs = false;
  bool one_occurs = false;
  // The largest difference between adjacent returned values (their double
  // difference, exact where it needs at most 53 bits, as it does here) and
  // the value below it.
  double largest_gap = 0;
  double gap_from = 0;
  // The most states that give one and the same number, and that number.
  std::uint64_t most_states_per_value = 0;
  double most_shared_value = 0;
  // Every value is at least that of the state below it; the counts above
  // assume it.
  bool monotone = true;
  // Every call on a predecessor gave the state expected.
  bool steps_matched = true;
  bool stopped = false;  // the meter asked to stop: the figures cover part of the states

  bool complete() const { return !stopped && monotone && steps_matched; }
};

// The order in which the scan takes a period's states: by increasing
// state, `count` of them from `first`, `stride` apart. From the start 1, a
// prime modulus whose multiplier is a primitive root gives every state
// 1 .. m - 1; the modulus 2^32 with a = 5 mod 8 gives the residues = 1 mod
// 4, read as signed 32-bit states (RANMC's MSEED) from -2147483647.
struct ScanOrder {
  std::int64_t first = 1;
  std::int64_t stride = 1;
  std::uint64_t count = 0;

  std::int64_t state(std::uint64_t index) const {
    return first + stride * static_cast<std::int64_t>(index);
  }
  // The state's residue: its 32-bit pattern.
  std::uint64_t residue(std::uint64_t index) const {
    return static_cast<std::uint32_t>(state(index));
  }
};

template <generators::CongruentialEngine Engine>
constexpr ScanOrder scan_order(const Engine& engine) {
  const generators::Modulus m = engine.modulus();
  if (m.is_power_of_two()) {
    assert(m.value() == std::uint64_t{1} << 32 && engine.multiplier() % 8 == 5);
    return {-2147483647, 4, m.value() / 4};
  }
  return {1, 1, m.value() - 1};
}
ScanOrder scan_order(const generators::Selection& selection);

// The number of states in a selection's period, in the order of the scan:
// 2^30 for RANMC, 2^31 - 2 for the others.
std::uint64_t scan_state_count(const generators::Selection& selection);

// The state at position `index` of the scan's increasing order; requires
// index < scan_state_count(selection).
//   RANMC: 0 -> -2147483647, 1 -> -2147483643, .. 2^30 - 1 -> 2147483645;
//   the others: 0 -> 1 .. 2147483645 -> 2147483646.
std::int64_t scan_state(const generators::Selection& selection, std::uint64_t index);

// Scans the whole period; threads 0: every core.
ValueScan scan_values(const generators::Selection& selection, unsigned threads,
                      support::WorkMeter* meter);

// Scans the states at positions [first, first + count) of the increasing
// order only; requires first + count <= scan_state_count(selection).
ValueScan scan_value_range(const generators::Selection& selection, std::uint64_t first,
                           std::uint64_t count, unsigned threads, support::WorkMeter* meter);

}  // namespace quality
