// The timed run: clock readings, the elapsed time, and the loop of every
// selection with its extremes and final state.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "console/console_state.hpp"
#include "console/record_writer.hpp"
#include "driver/clock_reading.hpp"
#include "driver/draw_loops.hpp"
#include "driver/program_state.hpp"
#include "driver/report.hpp"
#include "driver/report_texts.hpp"
#include "driver/run_state.hpp"
#include "driver/timed_run.hpp"
#include "support/termination.hpp"
#include "tests/child_process.hpp"

namespace {

std::uint64_t bits_of(double x) {
  return std::bit_cast<std::uint64_t>(x);
}
std::uint32_t bits_of(float x) {
  return std::bit_cast<std::uint32_t>(x);
}

TEST(ClockReading, IsTheDoubleNearestToTheReading) {
  const struct {
    std::int32_t hour, minute, second, hundredths;
    std::uint64_t bits;
  } cases[] = {
      {0, 0, 1, 14, 0x3FF23D70A3D70A3Du},  // two double operations give ...3E
      {12, 34, 56, 78, 0x40E61E18F5C28F5Cu},
      {12, 34, 57, 5, 0x40E61E219999999Au},
      {0, 0, 0, 0, 0},
      {23, 59, 59, 99, std::bit_cast<std::uint64_t>(86399.99)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(bits_of(driver::seconds_since_midnight({c.hour, c.minute, c.second, c.hundredths})),
              c.bits)
        << c.hour << ":" << c.minute << ":" << c.second << "." << c.hundredths;
  }
}

TEST(ClockReading, EveryReadingOfTheFirstEightSecondsIsNearest) {
  // The readings where divide-then-add in double would differ all lie here.
  for (std::int32_t second = 0; second < 8; ++second) {
    for (std::int32_t hundredths = 0; hundredths < 100; ++hundredths) {
      const double expected = std::stod(std::to_string(second) + "." +
                                        (hundredths < 10 ? "0" : "") + std::to_string(hundredths));
      EXPECT_EQ(driver::seconds_since_midnight({0, 0, second, hundredths}), expected);
    }
  }
}

TEST(ElapsedSeconds, IsTheExactDifferenceRoundedOnce) {
  const double start = driver::seconds_since_midnight({12, 34, 56, 78});
  const double end = driver::seconds_since_midnight({12, 34, 57, 5});
  EXPECT_EQ(bits_of(driver::elapsed_seconds(start, end)), 0x3FD147AE147C0000u);
  EXPECT_EQ(driver::elapsed_seconds(start, start), 0.0);
}

TEST(ElapsedSeconds, ARunAcrossMidnightIsNotNegative) {
  // 23:59:59.50 to 00:00:00.25 is 0.75 seconds, not -86399.25.
  const double start = driver::seconds_since_midnight({23, 59, 59, 50});
  const double end = driver::seconds_since_midnight({0, 0, 0, 25});
  EXPECT_EQ(driver::elapsed_seconds(start, end), 0.75);
}

TEST(ElapsedSeconds, ARunAcrossADaylightSavingChangeIsTheRunAlone) {
  using driver::seconds_since_midnight;
  using driver::seconds_since_midnight_in_offset;
  // The end of the run read in the offset of its start: autumn, 02:59:59.50
  // summer time (UTC+2) to 02:00:01.19 winter time (UTC+1); spring,
  // 01:59:59.50 (UTC+1) to 03:00:01.19 (UTC+2). Both runs took 1.69 s.
  const double autumn_start = seconds_since_midnight({2, 59, 59, 50});
  const double autumn_end = seconds_since_midnight_in_offset({2, 0, 1, 19, 3600}, 7200);
  EXPECT_EQ(bits_of(autumn_end), bits_of(seconds_since_midnight({3, 0, 1, 19})));
  EXPECT_EQ(driver::elapsed_seconds(autumn_start, autumn_end),
            driver::elapsed_seconds(seconds_since_midnight({3, 59, 59, 50}),
                                    seconds_since_midnight({4, 0, 1, 19})));
  const double spring_start = seconds_since_midnight({1, 59, 59, 50});
  const double spring_end = seconds_since_midnight_in_offset({3, 0, 1, 19, 7200}, 3600);
  EXPECT_EQ(bits_of(spring_end), bits_of(seconds_since_midnight({2, 0, 1, 19})));
  EXPECT_LT(driver::elapsed_seconds(spring_start, spring_end), 1.7);
  // A change at midnight: 23:59:59.50 to 01:00:00.19 one hour ahead.
  EXPECT_LT(driver::elapsed_seconds(seconds_since_midnight({23, 59, 59, 50}),
                                    seconds_since_midnight_in_offset({1, 0, 0, 19, 7200}, 3600)),
            0.7);
  // With no change the reading is exactly the plain one, in every offset.
  for (const std::int32_t offset : {-43200, -12600, 0, 3600, 20700, 50400}) {
    EXPECT_EQ(bits_of(seconds_since_midnight_in_offset({12, 34, 57, 5, offset}, offset)),
              0x40E61E219999999Au);
  }
}

// Each run starts from driver::RunState{}, the states and extremes as the
// menu leaves them before each run.
TEST(DrawNumbers, DoubleSelections) {
  const struct {
    std::int32_t selection, count;
    std::uint64_t zmax, zmin;
    std::int32_t mseed, iseed;
    double dseed;
  } cases[] = {
      {1, 5, 0x3FEB3D7D96B67AFBu, 0x3FA62830782C5061u, -1961617347, 1, 1.0},
      {2, 1, 0x3FE0000000000000u, 0x3EE069C0001069C0u, 1, 16807, 1.0},  // max stays 0.5
      {2, 5, 0x3FE82DEB36582DEBu, 0x3EE069C0001069C0u, 1, 1144108930, 1.0},
      {3, 5, 0x3FE82DEB36705BD6u, 0x3EE069C00020D380u, 1, 1, 1144108930.0},
      {1, 10000, 0x3FEFFF3470BFFE69u, 0x3F247B480028F694u, 1907523137, 1, 1.0},
      {2, 10000, 0x3FEFFFFFE2E00000u, 0x3ED05F8000105F80u, 1, 1043618065, 1.0},
      {3, 10000, 0x3FEFFFFFE3000000u, 0x3ED05F800020BF00u, 1, 1, 1043618065.0},
      {3, -3, 0x3FE0000000000000u, 0x3FE0000000000000u, 1, 1, 1.0},  // draws none
      {1, INT32_MIN, 0x3FE0000000000000u, 0x3FE0000000000000u, 1, 1, 1.0},
  };
  for (const auto& c : cases) {
    driver::RunState state{};
    EXPECT_FALSE(driver::draw_numbers(c.selection, c.count, state).failed);
    EXPECT_EQ(bits_of(state.ZMAX), c.zmax) << c.selection << ", " << c.count;
    EXPECT_EQ(bits_of(state.ZMIN), c.zmin) << c.selection << ", " << c.count;
    EXPECT_EQ(state.MSEED, c.mseed);
    EXPECT_EQ(state.ISEED, c.iseed);
    EXPECT_EQ(state.DSEED, c.dseed);
    EXPECT_EQ(bits_of(state.YMAX), 0x3F000000u);  // the single extremes stay as reset
  }
}

TEST(DrawNumbers, UnlistedSelectionsRunTheRealGeneratorAndReportMseed) {
  for (std::int32_t selection : {7, -1, 65537, 5, INT32_MIN}) {
    driver::RunState state{};
    driver::draw_numbers(selection, 10, state);
    EXPECT_EQ(state.ZMAX, 0.9346928959408276) << selection;
    EXPECT_EQ(bits_of(state.ZMIN), 0x3EE069C00020D380u) << selection;
    EXPECT_EQ(state.MSEED, 1);
    // The report shows the untouched congruential state as the seed.
    const driver::RunOutcome outcome = driver::outcome_of(selection, state);
    EXPECT_EQ(outcome.state, driver::FinalState{driver::IntegerState{1}}) << selection;
    EXPECT_EQ(outcome.extremes, (driver::Extremes{driver::DoubleExtremes{state.ZMAX, state.ZMIN}}));
  }
}

// Which fields each selection reports, from a state whose fields all differ.
TEST(Outcome, EachSelectionReportsItsOwnFields) {
  driver::RunState state{};
  state.MSEED = 11;
  state.ISEED = 22;
  state.DSEED = 33.0;
  state.ZMAX = 0.75;
  state.ZMIN = 0.125;
  state.YMAX = 0.625f;
  state.YMIN = 0.25f;
  using driver::DoubleExtremes;
  using driver::IntegerState;
  using driver::RealState;
  using driver::SingleExtremes;
  const struct {
    std::int32_t selection;
    driver::RunOutcome outcome;
  } cases[] = {
      {1, {DoubleExtremes{0.75, 0.125}, IntegerState{11}}},
      {2, {DoubleExtremes{0.75, 0.125}, IntegerState{22}}},
      {3, {DoubleExtremes{0.75, 0.125}, RealState{33.0}}},
      {4, {SingleExtremes{0.625f, 0.25f}, IntegerState{22}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(driver::outcome_of(c.selection, state), c.outcome) << c.selection;
  }
}

TEST(DrawNumbers, SingleSelection) {
  const struct {
    std::int32_t count;
    std::uint32_t ymax, ymin;
    std::int32_t iseed;
  } cases[] = {
      {5, 0x3F416F57u, 0x37034DFEu, 1144108930},
      {10000, 0x3F7FFFFCu, 0x3682FBFEu, 1043618065},
      {0, 0x3F000000u, 0x3F000000u, 1},
  };
  for (const auto& c : cases) {
    driver::RunState state{};
    EXPECT_FALSE(driver::draw_numbers(4, c.count, state).failed);
    EXPECT_EQ(bits_of(state.YMAX), c.ymax) << c.count;
    EXPECT_EQ(bits_of(state.YMIN), c.ymin) << c.count;
    EXPECT_EQ(state.ISEED, c.iseed);
    EXPECT_EQ(bits_of(state.ZMAX), 0x3FE0000000000000u);  // the double extremes stay as reset
  }
}

// Selection 4's range check through its own loop, with a draw that gives a
// number outside (0, 1) at one call: the loop stops there with the index N
// of that number, and the extremes include it.
struct InjectedFailure {
  std::uint32_t count;
  std::int32_t failing_call;
  float y;
  const char* record;  // the record the run then writes
};

const InjectedFailure injected_failures[] = {
    {10, 1, 1.0f, "N, Y =          1        1.000000"},   // the first number
    {10, 5, 0.0f, "N, Y =          5    0.000000E+00"},   // a middle one
    {10, 10, 1.5f, "N, Y =         10        1.500000"},  // the last
    {10, 7, -0.0f, "N, Y =          7    0.000000E+00"},  // zero of either sign
};

// An engine of singles whose state counts its calls: call `failing_call`
// gives y, every other call `other`, or 1/16 of the calls when other is 0.
struct CountingEngine {
  using result_type = float;
  using state_type = std::int32_t;
  std::int32_t calls = 0;
  std::int32_t failing_call = 0;
  float y = 0.0f;
  float other = 0.0f;
  float next() {
    ++calls;
    if (calls == failing_call) return y;
    return other != 0.0f ? other : 0.0625f * static_cast<float>(calls);
  }
  std::uint32_t next_u32() { return 0; }
  void jump(std::uint64_t n) { calls += static_cast<std::int32_t>(n); }
  std::int32_t state() const { return calls; }
  bool operator==(const CountingEngine&) const = default;
};

TEST(RangeFailure, StopsTheLoopAtItsIndexThenWritesTheRecordAndStops) {
  for (const InjectedFailure& c : injected_failures) {
    // Every other call gives 0.25.
    CountingEngine engine{0, c.failing_call, c.y, 0.25f};
    float largest = 0.5f;
    float smallest = 0.5f;
    const driver::RangeFailure failure =
        driver::draw_checked_loop(c.count, engine, largest, smallest);
    const std::int32_t state = engine.state();
    ASSERT_TRUE(failure.failed) << c.record;
    EXPECT_EQ(failure.n, c.failing_call) << c.record;
    EXPECT_EQ(bits_of(failure.y), bits_of(c.y)) << c.record;
    EXPECT_EQ(state, c.failing_call) << "the loop went on after the failure: " << c.record;
    EXPECT_EQ(largest, c.y > 0.5f ? c.y : 0.5f) << c.record;
    const float smallest_before = c.failing_call > 1 ? 0.25f : 0.5f;
    EXPECT_EQ(bits_of(smallest), bits_of(c.y < smallest_before ? c.y : smallest_before))
        << c.record;

    // The run writes the record and stops, as through pipes: the stop ends
    // the record's line, and the exit ends the stop's.
    const auto result = testing_support::run_in_child([&] {
      console::open_console();
      driver::write_range_failure(failure.n, failure.y);
      support::stop_program();
    });
    EXPECT_EQ(result.out, std::string(c.record) + "\r\nStop - Program terminated.\r\n\r\n");
    EXPECT_EQ(result.status, 0);
  }
}

// The whole timed run with a draw that fails at number 7 with 1.0: the
// "N, Y =" record, no report of extremes or seconds, and the stop.
driver::RangeFailure failing_draw(std::int32_t, std::int32_t, driver::RunState& state) {
  state.YMAX = 1.0f;
  return {true, 7, 1.0f};
}

TEST(RangeFailure, TheTimedRunWritesTheRecordAndStops) {
  const auto result = testing_support::run_in_child([] {
    console::open_console();
    driver::RunState state{};
    driver::timed_run(4, 10, state, failing_draw);
    console::Record{}.text("not reached").end();
  });
  EXPECT_EQ(result.out, "N, Y =          7        1.000000\r\nStop - Program terminated.\r\n\r\n");
  EXPECT_EQ(result.status, 0);
}

TEST(RangeFailure, NoneWhenEveryNumberIsInside) {
  CountingEngine engine;  // 0.0625 .. 0.625
  float largest = 0.5f;
  float smallest = 0.5f;
  const driver::RangeFailure failure = driver::draw_checked_loop(10, engine, largest, smallest);
  EXPECT_FALSE(failure.failed);
  EXPECT_EQ(engine.state(), 10);
  EXPECT_EQ(largest, 0.625f);
  EXPECT_EQ(smallest, 0.0625f);
}

}  // namespace

// The report's texts: the records the dialogue writes, and the same numbers
// the exports show. The values are the README's session (selection 2, 10000
// numbers) and the layouts of a single, a negative state and DSEED.
TEST(ReportTexts, AreTheRecordsTheReportWrites) {
  const struct {
    driver::RunOutcome outcome;
    const char* largest;
    const char* smallest;
    const char* state;
    const char* records;
  } cases[] = {
      {{driver::DoubleExtremes{9.999999457504600E-001, 3.903638572409665E-006},
        driver::IntegerState{1043618065}},
       "9.999999457504600E-001",
       "3.903638572409665E-006",
       "1043618065",
       " ZMAX =   9.999999457504600E-001\r\n ZMIN =   3.903638572409665E-006\r\n"
       " SEED =  1043618065\r\n"},
      {{driver::SingleExtremes{0.5f, 0.25f}, driver::IntegerState{-1915018239}},
       "5.000000E-01",
       "2.500000E-01",
       "-1915018239",
       " YMAX =    5.000000E-01\r\n YMIN =    2.500000E-01\r\n SEED = -1915018239\r\n"},
      {{driver::DoubleExtremes{0.5, 0.5}, driver::RealState{1209575029.0}},
       "5.000000000000000E-001",
       "5.000000000000000E-001",
       "1.209575029000000E+009",
       " ZMAX =   5.000000000000000E-001\r\n ZMIN =   5.000000000000000E-001\r\n"
       " SEED =   1.209575029000000E+009\r\n"},
  };
  for (const auto& c : cases) {
    const driver::ReportTexts texts = driver::report_texts(c.outcome);
    EXPECT_EQ(texts.largest.number.text(), c.largest);
    EXPECT_EQ(texts.smallest.number.text(), c.smallest);
    EXPECT_EQ(texts.state.number.text(), c.state);
    const auto result = testing_support::run_in_child([&] {
      console::open_console();
      driver::write_report(c.outcome, 0.0);
      support::stop_program();
    });
    EXPECT_EQ(result.out, std::string(c.records) +
                              "SECONDS =   0.000000000000000E+000\r\nStop - Program "
                              "terminated.\r\n\r\n");
  }
}
