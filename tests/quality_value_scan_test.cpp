// The value scan on stretches of each selection's states, against values
// computed here from the constants of generators/*.hpp by exact integer
// rounding, and the extremes derived by hand. The scans of whole periods are
// in quality_exhaustive_test.cpp.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

#include "quality/value_scan.hpp"
#include "tests/quality_value_reference.hpp"
#include "tests/selection_names.hpp"

namespace {

using quality_reference::reference_value;

// The reference scan of positions [first, first + count).
struct Reference {
  std::uint64_t distinct = 0;
  double smallest = 2, largest = -1;
  std::int64_t smallest_state = 0, largest_state = 0;
  double largest_gap = 0, gap_from = 0;
  std::uint64_t most = 0;
};

Reference reference_scan(const generators::Selection& selection, std::uint64_t first,
                         std::uint64_t count) {
  std::map<double, std::uint64_t> states_per_value;
  Reference r;
  for (std::uint64_t i = first; i < first + count; ++i) {
    const std::int64_t s = quality::scan_state(selection, i);
    const double v = reference_value(selection, s);
    ++states_per_value[v];
    if (v < r.smallest) r.smallest = v, r.smallest_state = s;
    if (v > r.largest) r.largest = v, r.largest_state = s;
  }
  r.distinct = states_per_value.size();
  double previous = -1;
  for (const auto& [value, states] : states_per_value) {
    r.most = std::max(r.most, states);
    if (previous >= 0 && value - previous > r.largest_gap) {
      r.largest_gap = value - previous;
      r.gap_from = previous;
    }
    previous = value;
  }
  return r;
}

TEST(ValueScan, StretchesAgainstExactReferences) {
  const std::uint64_t stretch = 1 << 17;
  for (const generators::Selection& selection : generators::selections) {
    const std::uint64_t states = quality::scan_state_count(selection);
    // The bottom, the middle where the values cross 1/2, and the top.
    for (const std::uint64_t first :
         {std::uint64_t{0}, states / 2 - stretch / 2, states - stretch}) {
      const quality::ValueScan scan =
          quality::scan_value_range(selection, first, stretch, 3, nullptr);
      const Reference r = reference_scan(selection, first, stretch);
      SCOPED_TRACE(testing::Message() << selection.routine << " from " << first);
      EXPECT_TRUE(scan.complete());
      EXPECT_EQ(scan.states, stretch);
      EXPECT_EQ(scan.distinct_values, r.distinct);
      EXPECT_EQ(scan.smallest, r.smallest);
      EXPECT_EQ(scan.smallest_state, r.smallest_state);
      EXPECT_EQ(scan.largest, r.largest);
      EXPECT_EQ(scan.largest_state, r.largest_state);
      EXPECT_EQ(scan.largest_gap, r.largest_gap);
      EXPECT_EQ(scan.gap_from, r.gap_from);
      EXPECT_EQ(scan.most_states_per_value, r.most);
      EXPECT_FALSE(scan.zero_occurs);
      EXPECT_FALSE(scan.one_occurs);
    }
  }
}

// The extremes by hand, from the constants in generators/*.hpp.
TEST(ValueScan, ExtremesDerivedByHand) {
  struct Case {
    generators::Selection selection;
    std::int64_t smallest_state;
    double smallest;
    std::int64_t largest_state;
    double largest;
  };
  const Case cases[] = {
      // RANMC, state -2147483647 (0x80000001, = 1 mod 4): 2^62 - 2147483649
      // 2147483647 = 2^62 - (2^62 - 1) = 1, so 2^-63. State 2147483645:
      // 2^62 + 2147483649 (2^31 - 3) = 2^63 - 2^32 - 3, to 53 bits (a unit
      // of 2^10 there) 2^63 - 2^32, so 1 - 2^-31.
      {test_selections::ranmc, -2147483647, 0x1p-63, 2147483645, 1 - 0x1p-31},
      // RANPI, state 1: the scale 2^-31 (1 + 2^-32) itself. State 2^31 - 2:
      // 1 - 2^-30 + 2^-32 - 2^-62, and 2^-62 is below half a unit (2^-54),
      // so 1 - 3 2^-32.
      {test_selections::ranpi, 1, 0x1.00000001p-31, 2147483646, 1 - 3 * 0x1p-32},
      // RANPR, state 1: 2^-31 (1 + 2^-31). State 2^31 - 2: 1 - 2^-31 - 2^-61,
      // so 1 - 2^-31.
      {test_selections::ranpr, 1, 0x1.00000002p-31, 2147483646, 1 - 0x1p-31},
      // RANPS, state 1: 16777213 2^-55 = 2^-31 (1 - 3 2^-24), 24 bits. The
      // largest single, 1 - 3 2^-24 = 0x1.fffffap-1 (16777213 units of
      // 2^-24): the lowest state reaching it has s 16777213 / 2^31 above
      // 16777213 - 1/2 (a tie would go to the even 16777212), that is
      // s > 2^31 - 2^30 / 16777213 = 2147483583.99998..., so 2147483584; the
      // top state 2^31 - 2 gives 16777213 - 2 16777213 / 2^31, which still
      // rounds there.
      {test_selections::ranps, 1, 0x1.fffffap-32, 2147483584, 0x1.fffffap-1},
  };
  for (const Case& c : cases) {
    const std::uint64_t states = quality::scan_state_count(c.selection);
    const quality::ValueScan bottom =
        quality::scan_value_range(c.selection, 0, 1 << 12, 1, nullptr);
    EXPECT_EQ(bottom.smallest, c.smallest) << c.selection.routine;
    EXPECT_EQ(bottom.smallest_state, c.smallest_state) << c.selection.routine;
    const quality::ValueScan top =
        quality::scan_value_range(c.selection, states - (1 << 12), 1 << 12, 1, nullptr);
    EXPECT_EQ(top.largest, c.largest) << c.selection.routine;
    EXPECT_EQ(top.largest_state, c.largest_state) << c.selection.routine;
  }
}

TEST(ValueScan, StateOrder) {
  EXPECT_EQ(quality::scan_state_count(test_selections::ranmc), std::uint64_t{1} << 30);
  EXPECT_EQ(quality::scan_state_count(test_selections::ranps), 2147483646u);
  EXPECT_EQ(quality::scan_state(test_selections::ranmc, 0), -2147483647);
  EXPECT_EQ(quality::scan_state(test_selections::ranmc, (1 << 30) - 1), 2147483645);
  EXPECT_EQ(quality::scan_state(test_selections::ranpr, 2147483645), 2147483646);
}

TEST(ValueScan, StopsWhenAsked) {
  support::CountingMeter meter;
  meter.request_stop();
  const quality::ValueScan scan = quality::scan_values(test_selections::ranpi, 2, &meter);
  EXPECT_TRUE(scan.stopped);
  EXPECT_FALSE(scan.complete());
  EXPECT_LT(scan.states, std::uint64_t{1} << 24);
}

}  // namespace
