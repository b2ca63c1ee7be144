// The comparison's runs and their summary: every run from the reset states
// ends as the dialogue's run of the same selection and count, and the
// summary ranks the selections by their mean.

#include "cli/comparison.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "cli/compare_command.hpp"
#include "cli/progress.hpp"
#include "generators/canonical_double.hpp"
#include "generators/selections.hpp"
#include "tests/child_process.hpp"
#include "tests/generator_choices.hpp"

namespace {

using test_choices::choice;
using test_choices::choices;

using cli::ComparisonPlan;
using cli::ComparisonResult;
using cli::Progress;
using cli::ProgressMode;

// Records the runs as they begin: "w4.1/2" is warm-up 1 of 2 of selection 4,
// "r2.3/3" timed run 3 of 3 of selection 2, "rstd-mt19937.1/2" of a
// reference generator.
class RunRecorder final : public cli::RunObserver {
 public:
  void begin_run(const cli::GeneratorChoice& generator, bool warmup, int index, int of) override {
    const std::string which =
        generator.is_selection() ? std::to_string(generator.selection()->number) : generator.name;
    runs.push_back((warmup ? "w" : "r") + which + "." + std::to_string(index) + "/" +
                   std::to_string(of));
  }
  bool between_blocks(std::int64_t numbers) override {
    numbers_drawn += numbers;
    return true;
  }
  bool stop_requested() override { return runs.size() >= stop_after; }

  std::vector<std::string> runs;
  std::int64_t numbers_drawn = 0;
  std::size_t stop_after = SIZE_MAX;
};

TEST(Comparison, EveryRunEndsAsTheDialogueSays) {
  // Count 10000 (bits as the dialogue's report gives them).
  const ComparisonPlan plan{choices({4, 2, 3, 1}), 10000, 3, 2};
  RunRecorder recorder;
  const ComparisonResult result = cli::run_comparison(plan, recorder);
  EXPECT_FALSE(result.interrupted);
  ASSERT_EQ(result.selections.size(), 4u);
  using driver::DoubleExtremes;
  using driver::IntegerState;
  using driver::RealState;
  using driver::SingleExtremes;
  const double largest[] = {std::bit_cast<double>(0x3FEFFFFFE2E00000u),
                            std::bit_cast<double>(0x3FEFFFFFE3000000u),
                            std::bit_cast<double>(0x3FEFFF3470BFFE69u)};
  const double smallest[] = {std::bit_cast<double>(0x3ED05F8000105F80u),
                             std::bit_cast<double>(0x3ED05F800020BF00u),
                             std::bit_cast<double>(0x3F247B480028F694u)};
  const struct {
    std::int32_t selection;
    driver::RunOutcome outcome;
  } expected[] = {
      {4,
       {SingleExtremes{std::bit_cast<float>(0x3F7FFFFCu), std::bit_cast<float>(0x3682FBFEu)},
        IntegerState{1043618065}}},
      {2, {DoubleExtremes{largest[0], smallest[0]}, IntegerState{1043618065}}},
      {3, {DoubleExtremes{largest[1], smallest[1]}, RealState{1043618065.0}}},
      {1, {DoubleExtremes{largest[2], smallest[2]}, IntegerState{1907523137}}},
  };
  for (std::size_t i = 0; i < 4; ++i) {
    const cli::SelectionRuns& runs = result.selections[i];
    EXPECT_EQ(runs.selection, expected[i].selection);
    ASSERT_EQ(runs.runs.size(), 3u);  // the warm-ups are not kept
    // Every run ended so (a run that did not is an internal error, below).
    EXPECT_EQ(runs.outcome, expected[i].outcome) << runs.selection;
    EXPECT_EQ(runs.name, generators::selections[static_cast<std::size_t>(runs.selection - 1)].name);
    for (const cli::TimedRun& run : runs.runs) {
      EXPECT_GT(run.wall_ns, 0);
      EXPECT_GE(run.cpu_ns, 0);
    }
  }
  EXPECT_EQ(recorder.numbers_drawn, 4 * 5 * 10000);
}

TEST(Comparison, WarmUpsThenRunsInRoundsThatStartOneSelectionFurtherOn) {
  const ComparisonPlan plan{choices({4, 2, 3}), 10, 2, 2};
  RunRecorder recorder;
  cli::run_comparison(plan, recorder);
  const std::vector<std::string> expected = {
      "w4.1/2", "w2.1/2", "w3.1/2",  // round 0 starts with the first selection
      "w2.2/2", "w3.2/2", "w4.2/2",  // round 1 with the second
      "r3.1/2", "r4.1/2", "r2.1/2",  // ...
      "r4.2/2", "r2.2/2", "r3.2/2",
  };
  EXPECT_EQ(recorder.runs, expected);
}

TEST(Comparison, StopsBeforeTheNextRunWithTheRunsFinished) {
  const ComparisonPlan plan{choices({1, 2}), 10, 3, 1};
  RunRecorder recorder;
  recorder.stop_after = 4;  // two warm-ups and one timed run of each
  const ComparisonResult result = cli::run_comparison(plan, recorder);
  EXPECT_TRUE(result.interrupted);
  EXPECT_EQ(result.selections[0].runs.size() + result.selections[1].runs.size(), 2u);
}

// Stand-ins for the loop: one whose state depends on how often it ran, and
// one that reports selection 4's range failure.
int draws = 0;
driver::RangeFailure drifting_draw(std::int32_t selection, std::int32_t count,
                                   driver::RunState& state) {
  const driver::RangeFailure failure = driver::draw_numbers(selection, count, state);
  if (++draws == 3) state.ISEED += 1;
  return failure;
}
driver::RangeFailure failing_draw(std::int32_t, std::int32_t, driver::RunState&) {
  return {true, 3, 1.0f};
}

TEST(Comparison, ARunThatEndsDifferentlyOrOutsideTheRangeIsAnInternalError) {
  RunRecorder recorder;
  draws = 0;
  EXPECT_THROW(cli::run_comparison(ComparisonPlan{choices({2}), 10, 3, 1}, recorder, drifting_draw),
               cli::InternalError);
  EXPECT_THROW(cli::run_comparison(ComparisonPlan{choices({4}), 10, 1, 0}, recorder, failing_draw),
               cli::InternalError);
}

TEST(Comparison, AnInternalErrorEndsTheCommandWithStatus70AndNoResults) {
  const auto result = testing_support::run_in_child([] {
    cli::OutputOptions options;
    options.progress = ProgressMode::never;
    draws = 0;
    std::exit(
        cli::measure("compare", ComparisonPlan{choices({2}), 10, 3, 1}, options, drifting_draw));
  });
  EXPECT_EQ(result.status, 70);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err,
            "rngcmp: internal error: two runs of selection 2 ended with different extremes or "
            "state\n");
}

// A standard engine's row of native words draws its outputs alone, one per
// number, from the engine's start: their extremes and the next output's low
// 32 bits, as the engine itself gives them; its double's row beside it draws
// the exact doubles.
TEST(Comparison, AStandardEnginesNativeWordsBesideItsDoubles) {
  const cli::ChoiceParse parsed = cli::parse_generator_choice("std-minstd-rand0");
  ASSERT_TRUE(parsed.choice);
  const cli::GeneratorChoice& doubles = *parsed.choice;
  ASSERT_TRUE(cli::is_standard_engine(doubles));
  const cli::GeneratorChoice words = cli::native_words_of(doubles);
  EXPECT_EQ(words.name, "std-minstd-rand0/native");
  EXPECT_EQ(words.label(), "\u21b3 native words");
  EXPECT_EQ(cli::outputs_per_double(words), 2);
  EXPECT_EQ(words.description(),
            "std-minstd-rand0's own outputs alone, one per number; each of its doubles takes 2 "
            "and their exact conversion");

  const std::int32_t count = 100000;
  RunRecorder recorder;
  const ComparisonResult result =
      cli::run_comparison(ComparisonPlan{{doubles, words}, count, 2, 1}, recorder);
  ASSERT_EQ(result.selections.size(), 2u);

  std::minstd_rand0 engine;
  std::uint64_t largest = 0;
  std::uint64_t smallest = ~std::uint64_t{0};
  for (std::int32_t i = 0; i < count; ++i) {
    const std::uint64_t output = engine();
    largest = std::max(largest, output);
    smallest = std::min(smallest, output);
  }
  const auto next = static_cast<std::int32_t>(static_cast<std::uint32_t>(engine()));
  ASSERT_TRUE(result.selections[1].outcome);
  EXPECT_EQ(*result.selections[1].outcome,
            (driver::RunOutcome{
                driver::DoubleExtremes{static_cast<double>(largest), static_cast<double>(smallest)},
                driver::IntegerState{next}}));

  std::minstd_rand0 same;
  double largest_double = 0.5;
  double smallest_double = 0.5;
  for (std::int32_t i = 0; i < count; ++i) {
    const double u = generators::canonical_double(same);
    largest_double = std::max(largest_double, u);
    smallest_double = std::min(smallest_double, u);
  }
  ASSERT_TRUE(result.selections[0].outcome);
  EXPECT_EQ(std::get<driver::DoubleExtremes>(result.selections[0].outcome->extremes),
            (driver::DoubleExtremes{largest_double, smallest_double}));
}

// Only the standard engines have a row of native words: PCG's double and a
// congruential generator's are one output each, scaled.
TEST(Comparison, NativeWordsOnlyForTheStandardEngines) {
  for (const char* name : {"std-minstd-rand", "std-mt19937", "std-mt19937-64", "std-ranlux24",
                           "std-ranlux48", "std-knuth-b"}) {
    EXPECT_TRUE(cli::is_standard_engine(*cli::parse_generator_choice(name).choice)) << name;
  }
  for (const char* name : {"2", "mcg:65539:2147483648", "pcg32"}) {
    const cli::ChoiceParse parsed = cli::parse_generator_choice(name);
    if (!parsed.choice) continue;  // a build without PCG
    EXPECT_FALSE(cli::is_standard_engine(*parsed.choice)) << name;
  }
}

TEST(Comparison, SummaryRanksByMeanAndSkipsSelectionsWithoutRuns) {
  const ComparisonPlan plan{choices({1, 2, 3}), 1000, 2, 0};
  ComparisonResult result;
  result.interrupted = true;
  // Selection 1: 2000 and 4000 ns -> 3 ns per number; selection 2: 1.5;
  // selection 3: no finished run.
  result.selections = {cli::selection_row(choice(1)), cli::selection_row(choice(2)),
                       cli::selection_row(choice(3))};
  result.selections[0].runs = {{2000, 1800}, {4000, 3600}};
  result.selections[1].runs = {{1500, 1500}, {1500, 1500}};
  const auto summaries = cli::summarise_comparison(plan, result);
  ASSERT_EQ(summaries.size(), 3u);
  EXPECT_DOUBLE_EQ(summaries[0].wall.mean, 3.0);
  EXPECT_DOUBLE_EQ(summaries[0].cpu.mean, 2.7);
  EXPECT_DOUBLE_EQ(summaries[0].relative, 2.0);
  EXPECT_DOUBLE_EQ(summaries[0].numbers_per_second, 1e9 / 3);
  EXPECT_DOUBLE_EQ(summaries[1].relative, 1.0);  // the fastest
  EXPECT_EQ(summaries[2].wall.count, 0u);
  EXPECT_EQ(summaries[2].relative, 0);
  EXPECT_EQ(summaries[2].numbers_per_second, 0);
  EXPECT_EQ(summaries[1].label, "PARK double/int");
}

// A run that other work held up moves the mean, not the median: the
// relative time and the numbers per second come from the medians.
TEST(Comparison, RelativeSpeedAndRateFromTheMedians) {
  const ComparisonPlan plan{choices({1, 2}), 1000, 5, 0};
  ComparisonResult result;
  result.selections = {cli::selection_row(choice(1)), cli::selection_row(choice(2))};
  // Selection 1: 1, 1, 1, 1 and 9 ns per number (median 1, mean 2.6);
  // selection 2: 2 ns every run.
  result.selections[0].runs = {
      {1000, 1000}, {1000, 1000}, {9000, 1000}, {1000, 1000}, {1000, 1000}};
  result.selections[1].runs.assign(5, cli::TimedRun{2000, 2000});
  const auto summaries = cli::summarise_comparison(plan, result);
  EXPECT_DOUBLE_EQ(summaries[0].wall.mean, 2.6);
  EXPECT_EQ(summaries[0].relative, 1.0);  // the fastest by its median
  EXPECT_EQ(summaries[0].numbers_per_second, 1e9);
  EXPECT_EQ(summaries[1].relative, 2.0);
  EXPECT_EQ(summaries[1].numbers_per_second, 5e8);
}

TEST(Comparison, RelativeSpeedCarriesTheUncertaintyOfBothMedians) {
  // Per number: selection 1 runs 4 and 6 ns (median 5, sd sqrt 2),
  // selection 2 runs 1 and 3 ns (median 2, sd sqrt 2), selection 3 one run.
  // The ratio 5 / 2 = 2.5; the relative uncertainties of the medians are
  // k sqrt(2) / (sqrt(2) 5) = 0.2 k and k sqrt(2) / (sqrt(2) 2) = 0.5 k with
  // k = sqrt(pi / 2), so u = 2.5 k sqrt(0.29) = 1.6873257961...
  const ComparisonPlan plan{choices({1, 2, 3}), 1, 2, 0};
  ComparisonResult result;
  result.selections = {cli::selection_row(choice(1)), cli::selection_row(choice(2)),
                       cli::selection_row(choice(3))};
  result.selections[0].runs = {{4, 4}, {6, 6}};
  result.selections[1].runs = {{1, 1}, {3, 3}};
  result.selections[2].runs = {{7, 7}};
  const auto summaries = cli::summarise_comparison(plan, result);
  EXPECT_DOUBLE_EQ(summaries[0].relative, 2.5);
  EXPECT_TRUE(summaries[0].relative_uncertainty_known);
  EXPECT_NEAR(summaries[0].relative_uncertainty, 1.6873257961388932, 1e-12);
  // The fastest is the reference: exactly 1, known exactly.
  EXPECT_EQ(summaries[1].relative, 1.0);
  EXPECT_TRUE(summaries[1].relative_uncertainty_known);
  EXPECT_EQ(summaries[1].relative_uncertainty, 0.0);
  // One run gives no spread, so no uncertainty.
  EXPECT_DOUBLE_EQ(summaries[2].relative, 3.5);
  EXPECT_FALSE(summaries[2].relative_uncertainty_known);
}

}  // namespace
