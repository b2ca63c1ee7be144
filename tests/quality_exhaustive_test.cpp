// The structure the quality analysis relies on, over every state, and its
// whole-period results against references computed here: each routine's
// value rises with the state (which lets the value scan work without a
// table of the values), the scans' counts against exact integer references,
// and the walks of every selection's period. One thread per core; long, so
// labelled exhaustive.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <thread>
#include <vector>

#include "generators/congruential.hpp"
#include "generators/minstd_int.hpp"
#include "generators/minstd_real.hpp"
#include "quality/period.hpp"
#include "quality/period_walk.hpp"
#include "quality/value_scan.hpp"
#include "tests/quality_value_reference.hpp"
#include "tests/selection_names.hpp"

namespace {

unsigned cores() {
  return std::max(1u, std::thread::hardware_concurrency());
}

// a^e mod m by repeated squaring, written here apart from the program's
// own modular arithmetic; requires m <= 2^32.
constexpr std::uint64_t power_modulo(std::uint64_t a, std::uint64_t e, std::uint64_t m) {
  std::uint64_t result = 1 % m;
  for (a %= m; e != 0; e >>= 1, a = a * a % m) {
    if ((e & 1) != 0) result = result * a % m;
  }
  return result;
}

// The inverses of the multipliers by Euler's theorem, an oracle independent
// of the program's extended Euclidean algorithm: a^(lambda(m) - 1) with
// lambda(2^31 - 1) = 2^31 - 2 (the modulus is prime) and lambda(2^32) = 2^30.
constexpr std::uint64_t two_to_32 = std::uint64_t{1} << 32;
constexpr std::uint64_t ranmc_inverse =
    power_modulo(663608941, (std::uint64_t{1} << 30) - 1, two_to_32);
constexpr std::uint64_t minstd_inverse = power_modulo(16807, 2147483645, 2147483647);
static_assert(663608941 * ranmc_inverse % two_to_32 == 1);
static_assert(16807 * minstd_inverse % 2147483647 == 1);

// The routine's value for the state s at scan position i, called on its
// predecessor s a^-1 mod m; `matched` is cleared when the routine's new
// state is not s.
double routine_value(const generators::Selection& selection, std::uint64_t i, bool& matched) {
  const std::int64_t s = quality::scan_state(selection, i);
  if (selection == test_selections::ranmc) {
    auto seed = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(static_cast<std::uint32_t>(s) * ranmc_inverse % two_to_32));
    const double value = generators::RANMC(seed);
    matched &= seed == s;
    return value;
  }
  auto seed =
      static_cast<std::int32_t>(static_cast<std::uint64_t>(s) * minstd_inverse % 2147483647);
  double value = 0;
  if (selection == test_selections::ranpi) {
    value = generators::RANPI(seed);
  } else if (selection == test_selections::ranps) {
    value = generators::RANPS(seed);
  } else {
    generators::RanprState state(seed);
    value = generators::RANPR(state);
    matched &= state.seed() == static_cast<double>(s);
    return value;
  }
  matched &= seed == s;
  return value;
}

// Over [begin, end) of the scan order: whether the routine's values rise
// (never fall), and the exact reference's distinct values, largest gap and
// longest run of equal values.
struct Stretch {
  bool rising = true;
  bool matched = true;
  bool equals_reference = true;
  double first = 0, last = 0;
  std::uint64_t distinct = 0, first_run = 0, last_run = 0, longest_run = 0, count = 0;
  double largest_gap = 0, gap_from = 0;
};

Stretch check_stretch(const generators::Selection& selection, std::uint64_t begin,
                      std::uint64_t end) {
  Stretch r;
  double previous_routine = -1;
  double previous = -1;
  std::uint64_t run = 0;
  for (std::uint64_t i = begin; i < end; ++i) {
    const double routine = routine_value(selection, i, r.matched);
    r.rising &= routine >= previous_routine;
    previous_routine = routine;
    const double v =
        quality_reference::reference_value(selection, quality::scan_state(selection, i));
    r.equals_reference &= v == routine;
    if (i == begin) {
      r.first = v;
      run = 1;
      r.distinct = 1;
    } else if (v == previous) {
      ++run;
    } else {
      if (r.distinct == 1) r.first_run = run;
      ++r.distinct;
      if (v - previous > r.largest_gap) r.largest_gap = v - previous, r.gap_from = previous;
      run = 1;
    }
    r.longest_run = std::max(r.longest_run, run);
    previous = v;
  }
  if (r.distinct == 1) r.first_run = run;
  r.last = previous;
  r.last_run = run;
  r.count = end - begin;
  return r;
}

TEST(QualityExhaustive, ValuesRiseWithTheStateAndTheScanAgrees) {
  for (const generators::Selection& selection : generators::selections) {
    SCOPED_TRACE(selection.routine);
    const std::uint64_t states = quality::scan_state_count(selection);
    const unsigned threads = cores();
    std::vector<Stretch> parts(threads);
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
      workers.emplace_back([&, t] {
        parts[t] = check_stretch(selection, states * t / threads, states * (t + 1) / threads);
      });
    }
    for (std::thread& w : workers) w.join();
    // The stretches joined: distinct values, gaps and runs across the joins.
    Stretch total = parts[0];
    for (unsigned t = 1; t < threads; ++t) {
      const Stretch& next = parts[t];
      total.rising &= next.rising && next.first >= total.last;
      total.matched &= next.matched;
      total.equals_reference &= next.equals_reference;
      const bool equal = next.first == total.last;
      if (!equal && next.first - total.last > total.largest_gap) {
        total.largest_gap = next.first - total.last, total.gap_from = total.last;
      }
      if (next.largest_gap > total.largest_gap) {
        total.largest_gap = next.largest_gap, total.gap_from = next.gap_from;
      }
      const std::uint64_t joined = equal ? total.last_run + next.first_run : 0;
      total.longest_run = std::max({total.longest_run, next.longest_run, joined});
      total.last_run = equal && next.distinct == 1 ? total.last_run + next.count : next.last_run;
      total.distinct += next.distinct - (equal ? 1 : 0);
      total.last = next.last;
      total.count += next.count;
    }
    EXPECT_TRUE(total.rising);
    EXPECT_TRUE(total.matched);
    EXPECT_TRUE(total.equals_reference);

    const quality::ValueScan scan = quality::scan_values(selection, 0, nullptr);
    EXPECT_TRUE(scan.complete());
    EXPECT_EQ(scan.states, states);
    EXPECT_EQ(scan.distinct_values, total.distinct);
    EXPECT_EQ(scan.smallest, total.first);
    EXPECT_EQ(scan.largest, total.last);
    EXPECT_EQ(scan.largest_gap, total.largest_gap);
    EXPECT_EQ(scan.gap_from, total.gap_from);
    EXPECT_EQ(scan.most_states_per_value, total.longest_run);
    EXPECT_FALSE(scan.zero_occurs);
    EXPECT_FALSE(scan.one_occurs);
    // Every state of RANMC, RANPI and RANPR gives its own number: a step of
    // the state moves the value by at least 2^-32 (RANMC 4 2^-32), far more
    // than a unit of the double's last place.
    if (selection != test_selections::ranps) {
      EXPECT_EQ(scan.distinct_values, states);
    }
    if (selection == test_selections::ranps) {
      // Values in [1/2, 1) are whole multiples of 2^-24 and the state moves
      // the value by about 2^-31, so every multiple is reached and
      // adjacent values there differ by 2^-24, first from 1/2; each
      // multiple is reached by 2^31 / 16777213 = 128.00002 states, rounded
      // up to 129 for some.
      EXPECT_EQ(scan.largest_gap, 0x1p-24);
      EXPECT_EQ(scan.gap_from, 0.5);
      EXPECT_EQ(scan.most_states_per_value, 129u);
    }
  }
}

// The structure behind RANMC's low-bit periods: for every state s (= 1 mod
// 4), floor(u 2^32) of the number RANMC returns agrees with the state's bit
// pattern with bit 31 inverted, s + 2^31 mod 2^32, in bits 2 .. 31: the
// rounding of the scaling changes bits 0 and 1 only.
TEST(QualityExhaustive, RanmcBitsAboveOneAreTheState) {
  const unsigned threads = cores();
  std::vector<std::uint64_t> mismatches(threads);
  std::vector<std::thread> workers;
  const std::uint64_t states = std::uint64_t{1} << 30;
  for (unsigned t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      bool matched = true;
      for (std::uint64_t i = states * t / threads; i < states * (t + 1) / threads; ++i) {
        const double u = routine_value(test_selections::ranmc, i, matched);
        const auto word = static_cast<std::uint32_t>(u * 0x1p32);
        const auto pattern =
            static_cast<std::uint32_t>(quality::scan_state(test_selections::ranmc, i)) ^
            0x80000000u;
        if (((word ^ pattern) & ~3u) != 0) ++mismatches[t];
      }
      if (!matched) ++mismatches[t];
    });
  }
  for (std::thread& w : workers) w.join();
  for (const std::uint64_t count : mismatches) EXPECT_EQ(count, 0u);
}

TEST(QualityExhaustive, EveryPeriodWalked) {
  for (const generators::Selection& selection : generators::selections) {
    const quality::Period period = quality::period_of(quality::selection_parameters(selection));
    const quality::PeriodWalk walk =
        quality::walk_selection_period(selection, period.length, 0, nullptr);
    EXPECT_TRUE(walk.confirmed()) << selection.routine;
    EXPECT_EQ(walk.steps, period.length);
  }
  // RANDU and the other minimal standard multipliers through the modular walk.
  for (const quality::CongruentialParameters parameters :
       {quality::CongruentialParameters{65539, std::uint64_t{1} << 31, 1},
        quality::CongruentialParameters{48271, 2147483647, 1},
        quality::CongruentialParameters{69621, 2147483647, 1}}) {
    const quality::Period period = quality::period_of(parameters);
    EXPECT_TRUE(quality::walk_period(parameters, period.length, 0, nullptr).confirmed())
        << parameters.multiplier;
  }
}

}  // namespace
