// The battery: the same results on any number of threads, each row on its
// own segment, progress and stopping, and the generators known to fail
// failing where they must.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <span>
#include <vector>

#include "battery/battery.hpp"
#include "battery/reference_source.hpp"
#include "battery/word_feed.hpp"
#include "generators/reference_engines.hpp"

namespace {

using battery::BatteryRow;
using battery::Verdict;

// A small table of every test kind, its rows of several blocks and jobs.
std::vector<BatteryRow> small_table() {
  return {
      {battery::FrequencyTest{24, 8, 1 << 14}, 40},
      {battery::SerialTest{4, 3, 1 << 14}, 3},
      {battery::BirthdaySpacingsTest{16, 2, 1 << 10}, 300},
      {battery::BinaryRankTest{1 << 8}, 100},
  };
}

void expect_same(const battery::BatteryReport& a, const battery::BatteryReport& b) {
  ASSERT_EQ(a.results.size(), b.results.size());
  for (std::size_t row = 0; row < a.results.size(); ++row) {
    for (std::size_t g = 0; g < a.results[row].size(); ++g) {
      ASSERT_TRUE(a.results[row][g] && b.results[row][g]);
      EXPECT_EQ(a.results[row][g]->statistic, b.results[row][g]->statistic) << row << " " << g;
      EXPECT_EQ(a.results[row][g]->p_value, b.results[row][g]->p_value) << row << " " << g;
    }
  }
}

TEST(Battery, SameResultsOnAnyNumberOfThreads) {
  const auto rows = small_table();
  const auto generators = battery::selection_generators();
  const auto one = battery::run_battery(rows, generators, 1);
  EXPECT_TRUE(one.complete);
  EXPECT_EQ(one.generators, (std::vector<std::string>{"RANMC", "RANPI", "RANPR", "RANPS"}));
  expect_same(one, battery::run_battery(rows, generators, 3));
  expect_same(one, battery::run_battery(rows, generators, 16));
}

// Row r reads the segment after the rows before it: the battery's result is
// the test run alone on a source placed there.
TEST(Battery, EachRowOnItsOwnSegment) {
  const auto rows = small_table();
  const auto offsets = battery::row_offsets(rows);
  EXPECT_EQ(offsets[1], 40u << 14);
  EXPECT_EQ(offsets[2], (40u << 14) + (3u << 14));
  const std::vector<battery::BatteryGenerator> ranpi{
      {"RANPI", battery::selection_source(generators::selections[1])}};
  const auto report = battery::run_battery(rows, ranpi, 4);
  for (std::size_t row = 0; row < rows.size(); ++row) {
    auto source = battery::selection_source(generators::selections[1])(offsets[row]);
    const auto alone = battery::run_test(rows[row].test, *source, rows[row].blocks);
    EXPECT_EQ(report.results[row][0]->statistic, alone.statistic) << row;
  }
}

class CountingMeter final : public support::WorkMeter {
 public:
  explicit CountingMeter(std::uint64_t stop_after) : stop_after_(stop_after) {}
  void advance(std::uint64_t numbers) override { drawn += numbers; }
  bool stop_requested() override { return drawn.load() >= stop_after_; }
  std::atomic<std::uint64_t> drawn{0};

 private:
  std::uint64_t stop_after_;
};

TEST(Battery, MeterHearsEveryNumber) {
  const auto rows = small_table();
  const auto generators = battery::selection_generators();
  CountingMeter meter(~std::uint64_t{0});
  const auto report = battery::run_battery(rows, generators, 4, &meter);
  EXPECT_TRUE(report.complete);
  EXPECT_EQ(meter.drawn.load(), 4 * battery::battery_numbers(rows));
}

TEST(Battery, StopsWhenAsked) {
  const auto rows = small_table();
  const auto generators = battery::selection_generators();
  CountingMeter meter(1 << 16);
  const auto report = battery::run_battery(rows, generators, 2, &meter);
  EXPECT_FALSE(report.complete);
  EXPECT_LT(meter.drawn.load(), battery::battery_numbers(rows));
  // The last rows never finished: no result rather than one from part of the sample.
  EXPECT_FALSE(report.results.back()[0].has_value());
}

TEST(Battery, RejectsBadRowsBeforeDrawing) {
  CountingMeter meter(~std::uint64_t{0});
  const std::vector<BatteryRow> rows{{battery::FrequencyTest{24, 8, 1 << 10}, 1},
                                     {battery::SerialTest{8, 3, 1 << 10}, 1}};
  EXPECT_THROW(battery::run_battery(rows, battery::selection_generators(), 2, &meter),
               std::invalid_argument);
  const std::vector<BatteryRow> empty{{battery::FrequencyTest{24, 8, 1 << 10}, 0}};
  EXPECT_THROW(battery::run_battery(empty, battery::selection_generators(), 2, &meter),
               std::invalid_argument);
  EXPECT_EQ(meter.drawn.load(), 0u);
}

class FailingSource final : public battery::NumberSource {
 public:
  void fill(std::span<std::uint32_t>) override { throw std::runtime_error("source failed"); }
};

TEST(Battery, WorkerFailureReachesTheCaller) {
  const std::vector<battery::BatteryGenerator> generators{
      {"RANPI", battery::selection_source(generators::selections[1])},
      {"broken", [](std::uint64_t) { return std::make_unique<FailingSource>(); }}};
  EXPECT_THROW(battery::run_battery(small_table(), generators, 4), std::runtime_error);
}

// Engines drawn once, in order, by a thread of their own: the same results
// as placing a source at every job's start, on any number of threads, and
// the rows past the feed's chunk size and window (the birthday row's
// 300 x 2^11 numbers span many chunks, the frequency row many jobs).
TEST(Battery, EnginesDrawnInOrderGiveTheSameResults) {
  const auto rows = small_table();
  for (const generators::Reference& engine : {generators::Reference{generators::StdMt19937{}},
                                              generators::Reference{generators::StdKnuthB{}},
                                              generators::Reference{generators::StdRanlux24{}}}) {
    ASSERT_TRUE(battery::jumps_by_stepping(engine));
    const std::vector<battery::BatteryGenerator> placed{
        {"placed", battery::reference_source(engine), false},
        {"RANPI", battery::selection_source(generators::selections[1]), false}};
    const std::vector<battery::BatteryGenerator> in_order{
        {"in order", battery::reference_source(engine), true},
        {"RANPI", battery::selection_source(generators::selections[1]), false}};
    const auto expected = battery::run_battery(rows, placed, 3);
    EXPECT_TRUE(expected.complete);
    for (const unsigned threads : {1u, 2u, 7u}) {
      SCOPED_TRACE(threads);
      const auto report = battery::run_battery(rows, in_order, threads);
      EXPECT_TRUE(report.complete);
      expect_same(expected, report);
    }
  }
  EXPECT_FALSE(battery::jumps_by_stepping(generators::Reference{generators::StdMinstdRand0{}}));
  EXPECT_FALSE(battery::jumps_by_stepping(generators::Reference{generators::Pcg32{}}));
}

// A stop while the feed runs ahead of the tests (or they wait for it) ends
// the battery, with nothing counted from words it did not give.
TEST(Battery, EnginesDrawnInOrderStopWhenAsked) {
  const auto rows = small_table();
  const std::vector<battery::BatteryGenerator> in_order{
      {"in order", battery::reference_source(generators::Reference{generators::StdMt19937{}}),
       true}};
  for (const std::uint64_t stop_after :
       {std::uint64_t{0}, std::uint64_t{1} << 16, std::uint64_t{1} << 20}) {
    CountingMeter meter(stop_after);
    const auto report = battery::run_battery(rows, in_order, 4, &meter);
    EXPECT_FALSE(report.complete) << stop_after;
    EXPECT_FALSE(report.results.back()[0].has_value()) << stop_after;
  }
}

// The feed alone: stretches read in any order of their readers' threads,
// each exactly its words of the sequence, one given up half-read without
// holding the others back.
TEST(WordFeed, EachStretchItsOwnWords) {
  const generators::Reference engine{generators::StdMt19937{}};
  const std::vector<std::uint64_t> lengths{5, battery::chunk_words * 3 + 7, 1,
                                           battery::chunk_words * battery::window_chunks * 2,
                                           battery::chunk_words};
  std::vector<std::uint32_t> sequence;
  {
    auto source = battery::reference_source(engine)(0);
    std::uint64_t total = 0;
    for (const std::uint64_t length : lengths) total += length;
    sequence.resize(total);
    source->fill(sequence);
  }
  battery::WordFeed feed(battery::reference_source(engine)(0), lengths, {});
  std::uint64_t start = 0;
  for (std::size_t stretch = 0; stretch < lengths.size(); ++stretch) {
    auto reader = feed.reader(stretch);
    // The fourth is given up after a few words; the others read whole, in
    // pieces of 1000.
    const std::uint64_t read = stretch == 3 ? 10 : lengths[stretch];
    std::vector<std::uint32_t> words(read);
    for (std::uint64_t done = 0; done < read;) {
      const std::uint64_t piece = std::min<std::uint64_t>(1000, read - done);
      reader->fill(std::span<std::uint32_t>(words.data() + done, piece));
      done += piece;
    }
    for (std::uint64_t i = 0; i < read; ++i) {
      ASSERT_EQ(words[i], sequence[start + i]) << stretch << " " << i;
    }
    start += lengths[stretch];
  }
  EXPECT_FALSE(feed.stopped());
}

// Each level draws more than the one before, and the large one no more than
// a period of the minimal standard generator, so that no number is read twice.
TEST(BatteryTable, LevelsGrowWithinOnePeriod) {
  const auto numbers = [](battery::BatteryLevel level) {
    return battery::battery_numbers(battery::battery_table(level));
  };
  EXPECT_LT(numbers(battery::BatteryLevel::small), numbers(battery::BatteryLevel::standard));
  EXPECT_LT(numbers(battery::BatteryLevel::standard), numbers(battery::BatteryLevel::large));
  EXPECT_LE(numbers(battery::BatteryLevel::large), std::uint64_t{2147483646});
  EXPECT_GT(numbers(battery::BatteryLevel::large), std::uint64_t{1} << 30);
  for (const auto level : {battery::BatteryLevel::small, battery::BatteryLevel::standard,
                           battery::BatteryLevel::large}) {
    for (const auto& row : battery::battery_table(level))
      EXPECT_NO_THROW(battery::validate(row.test));
  }
}

// The built-in small table on generators known to be poor and on a good one.
TEST(Battery, KnownFailuresFail) {
  const auto rows = battery::battery_table(battery::BatteryLevel::small);
  std::vector<battery::BatteryGenerator> generators = battery::selection_generators();
  generators.push_back({"RANDU", battery::congruential_source(65539, std::uint64_t{1} << 31, 1)});
  generators.push_back({"mod 2^16", battery::congruential_source(25173, 1 << 16, 1)});
  generators.push_back({"mt19937_64", battery::mt19937_64_source(20240601)});
  const auto report = battery::run_battery(rows, generators, 0);
  const auto verdict = [&](const char* test, const std::string& parameters, std::size_t g) {
    for (std::size_t row = 0; row < rows.size(); ++row) {
      const auto& result = *report.results[row][g];
      if (result.test == test && (parameters.empty() || result.parameters == parameters)) {
        return result.verdict;
      }
    }
    ADD_FAILURE() << "no row " << test << " " << parameters;
    return Verdict::pass;
  };
  EXPECT_EQ(verdict("serial triples", "", 4), Verdict::fail);      // RANDU's 15 planes
  EXPECT_EQ(verdict("frequency", "bits 1..8", 0), Verdict::fail);  // RANMC's low bits
  EXPECT_EQ(verdict("frequency", "bits 1..8", 1), Verdict::pass);  // RANPI's are fine
  std::size_t failures_mod_2_16 = 0;
  for (std::size_t row = 0; row < rows.size(); ++row) {
    failures_mod_2_16 += report.results[row][5]->verdict == Verdict::fail;
    EXPECT_EQ(report.results[row][6]->verdict, Verdict::pass) << report.results[row][6]->test;
  }
  EXPECT_GE(failures_mod_2_16 * 3, rows.size() * 2) << "fails most rows";
}

}  // namespace
