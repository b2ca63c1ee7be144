// The comparison's runs and their summary: every run from the reset states
// ends as the dialogue's run of the same selection and count, and the
// summary ranks the selections by their mean.

#include "driver/comparison.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "driver/progress.hpp"

namespace {

using driver::ComparisonPlan;
using driver::ComparisonResult;
using driver::Progress;
using driver::ProgressMode;

TEST(Comparison, EveryRunEndsAsTheDialogueSays) {
  // Count 10000 (bits as the dialogue's report gives them).
  const ComparisonPlan plan{{4, 2, 3, 1}, 10000, 3, 2};
  Progress quiet(ProgressMode::never, false, 0);
  const ComparisonResult result = driver::run_comparison(plan, quiet);
  EXPECT_FALSE(result.interrupted);
  ASSERT_EQ(result.selections.size(), 4u);
  const struct {
    std::int32_t selection;
    std::uint64_t largest, smallest;  // doubles, or singles widened exactly
    std::int32_t state;
  } expected[] = {
      {4, std::bit_cast<std::uint64_t>(double{std::bit_cast<float>(0x3F7FFFFCu)}),
       std::bit_cast<std::uint64_t>(double{std::bit_cast<float>(0x3682FBFEu)}), 1043618065},
      {2, 0x3FEFFFFFE2E00000u, 0x3ED05F8000105F80u, 1043618065},
      {3, 0x3FEFFFFFE3000000u, 0x3ED05F800020BF00u, 0},
      {1, 0x3FEFFF3470BFFE69u, 0x3F247B480028F694u, 1907523137},
  };
  for (std::size_t i = 0; i < 4; ++i) {
    const driver::SelectionRuns& runs = result.selections[i];
    EXPECT_EQ(runs.selection, expected[i].selection);
    ASSERT_EQ(runs.runs.size(), 3u);  // the warm-ups are not kept
    for (const driver::TimedRun& run : runs.runs) {
      EXPECT_EQ(std::bit_cast<std::uint64_t>(run.outcome.largest), expected[i].largest);
      EXPECT_EQ(std::bit_cast<std::uint64_t>(run.outcome.smallest), expected[i].smallest);
      EXPECT_EQ(run.outcome.single, runs.selection == 4);
      EXPECT_EQ(run.outcome.real_state, runs.selection == 3);
      if (runs.selection == 3) {
        EXPECT_EQ(run.outcome.state, 1043618065.0);
      } else {
        EXPECT_EQ(run.outcome.integer_state, expected[i].state);
      }
      EXPECT_GT(run.wall_ns, 0);
      EXPECT_GE(run.cpu_ns, 0);
    }
  }
}

TEST(Comparison, SummaryRanksByMeanAndSkipsSelectionsWithoutRuns) {
  const ComparisonPlan plan{{1, 2, 3}, 1000, 2, 0};
  ComparisonResult result;
  result.interrupted = true;
  // Selection 1: 2000 and 4000 ns -> 3 ns per number; selection 2: 1.5;
  // selection 3: no finished run.
  result.selections = {{1, {{2000, 1800, {}}, {4000, 3600, {}}}},
                       {2, {{1500, 1500, {}}, {1500, 1500, {}}}},
                       {3, {}}};
  const auto summaries = driver::summarise_comparison(plan, result);
  ASSERT_EQ(summaries.size(), 3u);
  EXPECT_DOUBLE_EQ(summaries[0].wall.mean, 3.0);
  EXPECT_DOUBLE_EQ(summaries[0].cpu.mean, 2.7);
  EXPECT_DOUBLE_EQ(summaries[0].relative, 2.0);
  EXPECT_DOUBLE_EQ(summaries[0].numbers_per_second, 1e9 / 3);
  EXPECT_DOUBLE_EQ(summaries[1].relative, 1.0);  // the fastest
  EXPECT_EQ(summaries[2].wall.count, 0u);
  EXPECT_EQ(summaries[2].relative, 0);
  EXPECT_EQ(summaries[2].numbers_per_second, 0);
}

}  // namespace
