// The gap, runs-up and maximum-of-t tests on hand-computed cases, and the
// runs-up constants derived again by brute force.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "battery/battery_tests.hpp"
#include "battery/runs_up_table.hpp"
#include "quality_fixtures.hpp"

namespace {

using quality_fixtures::top_bits;
using quality_fixtures::WordListSource;

std::vector<std::uint64_t> tally_of(const battery::TestParameters& test,
                                    std::vector<std::uint32_t> words) {
  WordListSource source(std::move(words));
  std::vector<std::uint64_t> tally(battery::tally_size(test), 0);
  battery::tally_block(test, source, tally);
  return tally;
}

TEST(GapTest, CountsByHand) {
  // Marks in [0, 1/2) (top bit 0): 1 0 0 1 1 0 1 1 1 0 -> gaps 1, 0, 2, 3;
  // the open gap at the end is dropped. longest = 2: classes 0, 1, >= 2.
  const battery::GapTest test{0, std::uint64_t{1} << 31, 2, 10};
  EXPECT_EQ(tally_of(test, top_bits({1, 0, 0, 1, 1, 0, 1, 1, 1, 0}, 1)),
            (std::vector<std::uint64_t>{1, 1, 2}));
  // [2^32 - 1, 2^32): only the word 0xFFFFFFFF marks.
  const battery::GapTest top{0xFFFFFFFFu, std::uint64_t{1} << 32, 3, 4};
  EXPECT_EQ(tally_of(top, {0xFFFFFFFFu, 0xFFFFFFFEu, 0xFFFFFFFFu, 0}),
            (std::vector<std::uint64_t>{1, 1, 0, 0}));
}

TEST(GapTest, StatisticByHand) {
  // p = 1/2, longest 1: classes 0 (1/2) and >= 1 (1/2). 20 marks with gap 0
  // of 20 words: expected 10 and 10, X = (10^2 + 10^2) / 10 = 20, 1 d.f.
  const battery::GapTest test{0, std::uint64_t{1} << 31, 1, 20};
  WordListSource source(std::vector<std::uint32_t>(20, 0));
  const auto result = battery::run_test(test, source, 1);
  EXPECT_EQ(result.statistic, 20.0);
  EXPECT_EQ(result.distribution.parameter, 1.0);
  EXPECT_NEAR(result.p_value, std::erfc(std::sqrt(10.0)), 1e-15);
}

TEST(GapTest, NoMarksFailWithoutEndingTheBattery) {
  // A generator that never enters [0, 1/8), such as x <- 2 x mod 3 (1/3 and
  // 2/3): no gap at all in 2^22 words, too few for the chi-square's classes.
  // The count of marks decides: 0 against a mean of 2^22 / 8 = 524288.
  const battery::GapTest test{};
  const std::vector<std::uint64_t> none(test.longest + 1, 0);
  const battery::TestResult result = battery::evaluate(battery::TestParameters{test}, none, 4);
  EXPECT_EQ(result.numbers, std::uint64_t{1} << 22);
  EXPECT_EQ(result.statistic, 0);
  EXPECT_EQ(result.distribution.kind, battery::DistributionKind::poisson);
  EXPECT_EQ(result.distribution.parameter, 524288);
  EXPECT_EQ(result.verdict, battery::Verdict::fail);
  // Three marks, all with gap 0: still too few for two classes of 5 expected.
  std::vector<std::uint64_t> three = none;
  three[0] = 3;
  EXPECT_EQ(battery::evaluate(battery::TestParameters{test}, three, 4).verdict,
            battery::Verdict::fail);
}

TEST(RunsUpTest, CountsByHand) {
  // 1 5 | 3 | 2 4 6 7 8 9 10 | 4 | 4 | 1 2 3: runs of 2, 1, 7 (>= 6), 1, 1, 3.
  // Equal words end a run.
  const battery::RunsUpTest test{16};
  EXPECT_EQ(tally_of(test, {1, 5, 3, 2, 4, 6, 7, 8, 9, 10, 4, 4, 1, 2, 3, 0}),
            (std::vector<std::uint64_t>{4, 1, 1, 0, 0, 1}));  // the 0 is a run of 1
}

// Derives b and A = S^-1 again from the moments of the run counts of random
// permutations, by a recursion over the last element's rank and the current
// run's length carrying the first and second moments (in double; for n = 40
// and 41, whose differences are the per-number rates).
struct RunMoments {
  std::array<double, 6> mean{};
  std::array<std::array<double, 6>, 6> second{};
};

RunMoments run_moments(int n) {
  struct State {
    double p = 0;
    std::array<double, 6> m1{};
    std::array<std::array<double, 6>, 6> m2{};
  };
  const auto add_run = [](State& s, int cls) {
    for (int b = 0; b < 6; ++b) {
      s.m2[cls][b] += s.m1[b];
      s.m2[b][cls] += s.m1[b];
    }
    s.m2[cls][cls] += s.p;
    s.m1[cls] += s.p;
  };
  const auto merge = [](State& into, const State& from) {
    into.p += from.p;
    for (int a = 0; a < 6; ++a) {
      into.m1[a] += from.m1[a];
      for (int b = 0; b < 6; ++b) into.m2[a][b] += from.m2[a][b];
    }
  };
  // states[r][L]: the last of i elements has rank r (0-based), run length L (1..6).
  std::vector<std::array<State, 7>> states(1);
  states[0][1].p = 1;
  for (int i = 1; i < n; ++i) {
    std::vector<std::array<State, 7>> next(i + 1);
    for (int r = 0; r < i; ++r) {
      for (int length = 1; length <= 6; ++length) {
        const State& from = states[r][length];
        if (from.p == 0) continue;
        State scaled = from;
        const double w = 1.0 / (i + 1);
        scaled.p *= w;
        for (int a = 0; a < 6; ++a) {
          scaled.m1[a] *= w;
          for (int b = 0; b < 6; ++b) scaled.m2[a][b] *= w;
        }
        for (int s = 0; s <= i; ++s) {
          if (s > r) {
            merge(next[s][std::min(length + 1, 6)], scaled);
          } else {
            State ended = scaled;
            add_run(ended, length - 1);
            merge(next[s][1], ended);
          }
        }
      }
    }
    states = std::move(next);
  }
  RunMoments moments;
  for (auto& by_length : states) {
    for (int length = 1; length <= 6; ++length) {
      State last = by_length[length];
      if (last.p == 0) continue;
      add_run(last, length - 1);
      for (int a = 0; a < 6; ++a) {
        moments.mean[a] += last.m1[a];
        for (int b = 0; b < 6; ++b) moments.second[a][b] += last.m2[a][b];
      }
    }
  }
  return moments;
}

TEST(RunsUpTable, DerivedAgain) {
  const auto shorter = run_moments(40);
  const auto longer = run_moments(41);
  std::array<std::array<double, 6>, 6> rate{};  // S: the covariance per number
  for (int a = 0; a < 6; ++a) {
    EXPECT_NEAR(longer.mean[a] - shorter.mean[a], battery::runs_up_rate[a], 1e-12) << a;
    EXPECT_NEAR(shorter.mean[a] - 40 * battery::runs_up_rate[a], battery::runs_up_offset[a], 1e-10);
    for (int b = 0; b < 6; ++b) {
      const auto covariance = [&](const RunMoments& m) {
        return m.second[a][b] - m.mean[a] * m.mean[b];
      };
      rate[a][b] = covariance(longer) - covariance(shorter);
    }
  }
  // A S = I.
  for (int a = 0; a < 6; ++a) {
    for (int b = 0; b < 6; ++b) {
      double product = 0;
      for (int k = 0; k < 6; ++k) product += battery::runs_up_inverse[a][k] * rate[k][b];
      EXPECT_NEAR(product, a == b ? 1.0 : 0.0, 1e-6) << a << " " << b;
    }
  }
  // Knuth's table of A, to its five figures.
  const double knuth[6][6] = {
      {4529.4, 9044.9, 13568, 18091, 22615, 27892}, {9044.9, 18097, 27139, 36187, 45234, 55789},
      {13568, 27139, 40721, 54281, 67852, 83685},   {18091, 36187, 54281, 72414, 90470, 111580},
      {22615, 45234, 67852, 90470, 113262, 139476}, {27892, 55789, 83685, 111580, 139476, 172860}};
  for (int a = 0; a < 6; ++a) {
    for (int b = 0; b < 6; ++b) {
      EXPECT_NEAR(battery::runs_up_inverse[a][b], knuth[a][b], 0.6) << a << " " << b;
    }
  }
}

TEST(MaximumOfTTest, CountsAndProbabilitiesByHand) {
  // Top 2 bits, t = 2: pairs (0,3) (1,1) (2,0) (0,0): maxima 3, 1, 2, 0.
  const battery::MaximumOfTTest test{2, 2, 4};
  EXPECT_EQ(tally_of(test, top_bits({0, 3, 1, 1, 2, 0, 0, 0}, 2)),
            (std::vector<std::uint64_t>{1, 1, 1, 1}));
  // Probabilities (j+1)^2 - j^2 over 16: 1, 3, 5, 7 /16. With 16 pairs whose
  // maxima are 0, 1, 2, 3 four times each: expected 1, 3, 5, 7; pooled in
  // order to groups {0,1,2} (9) and {3} (7): observed 12 and 4,
  // X = 9/9 + 9/7 = 16/7.
  std::vector<std::uint32_t> words;
  for (int i = 0; i < 4; ++i) {
    for (const std::uint32_t m : {0u, 1u, 2u, 3u}) {
      words.push_back(m);
      words.push_back(0);
    }
  }
  WordListSource source(top_bits(words, 2));
  const auto result = battery::run_test(battery::MaximumOfTTest{2, 2, 16}, source, 1);
  EXPECT_DOUBLE_EQ(result.statistic, 1.0 + 9.0 / 7);
  EXPECT_EQ(result.distribution.parameter, 1.0);
}

}  // namespace

namespace {

// The law of the collisions against every way of throwing n balls into k
// urns, counted one by one.
TEST(CollisionLaw, BruteForce) {
  for (const auto& [n, k] : {std::pair<unsigned, unsigned>{2, 4}, {3, 4}, {4, 3}, {5, 8}, {6, 6}}) {
    SCOPED_TRACE(testing::Message() << n << " balls, " << k << " urns");
    std::vector<unsigned> counted(n, 0);
    unsigned total = 1;
    for (unsigned i = 0; i < n; ++i) total *= k;
    for (unsigned throw_code = 0; throw_code < total; ++throw_code) {
      std::vector<bool> taken(k, false);
      unsigned collisions = 0;
      for (unsigned i = 0, code = throw_code; i < n; ++i, code /= k) {
        collisions += taken[code % k];
        taken[code % k] = true;
      }
      ++counted[collisions];
    }
    const auto law = battery::collision_law(n, k);
    for (unsigned c = 0; c < n; ++c) {
      EXPECT_NEAR(c < law.size() ? law[c] : 0.0, static_cast<double>(counted[c]) / total, 1e-15)
          << c;
    }
  }
}

TEST(CollisionTest, CountsAndPValueByHand) {
  // Top 2 bits, t = 1: urns 3, 1, 3, 3 -> 2 collisions; with n = 4, k = 4
  // P(C >= 2) = 1 - P(0) - P(1) = 1 - 24/256 - 144/256 = 88/256.
  const battery::CollisionTest test{2, 1, 4};
  WordListSource source(top_bits({3, 1, 3, 3}, 2));
  const auto result = battery::run_test(test, source, 1);
  EXPECT_EQ(result.statistic, 2.0);
  EXPECT_NEAR(result.p_value, 88.0 / 256, 1e-15);
  EXPECT_NEAR(result.p_left, 1 - 4.0 / 256, 1e-15);  // P(C = 3) = 4 / 256: all in one urn
  // Two blocks: the law of the sum is the convolution, by hand for n = 2,
  // k = 4: C in {0, 1} with 3/4, 1/4; the sum of two is 2 with 1/16.
  WordListSource pairs(top_bits({1, 1, 2, 2}, 2));
  const auto two = battery::run_test(battery::CollisionTest{2, 1, 2}, pairs, 2);
  EXPECT_EQ(two.statistic, 2.0);
  EXPECT_NEAR(two.p_value, 1.0 / 16, 1e-15);
  EXPECT_NEAR(two.distribution.parameter, 0.5, 1e-15);
}

}  // namespace
