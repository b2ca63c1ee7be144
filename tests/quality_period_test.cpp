// Periods from the group structure against walks of small sequences, the
// selections' periods derived by hand, the checks of user parameters, and
// the walk that confirms a period across threads.

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <string>

#include "generators/modulus.hpp"
#include "quality/generator_parameters.hpp"
#include "quality/period.hpp"
#include "quality/period_walk.hpp"
#include "tests/selection_names.hpp"

namespace {

using quality::CongruentialParameters;

// Steps of x <- a x mod m from x until x comes back; 0 if it does not within m steps.
std::uint64_t walked_period(std::uint64_t a, std::uint64_t m, std::uint64_t x) {
  std::uint64_t state = x;
  for (std::uint64_t n = 1; n <= m; ++n) {
    state = state * a % m;
    if (state == x) return n;
  }
  return 0;
}

TEST(PeriodStructure, EverySmallModulusMultiplierAndStart) {
  for (std::uint64_t m = 2; m < 200; ++m) {
    std::uint64_t longest = 1;
    for (std::uint64_t a = 2; a < m; ++a) {
      if (std::gcd(a, m) != 1) continue;
      for (const std::uint64_t x : {std::uint64_t{1}, std::uint64_t{2}, m / 2, m - 1, m / 3 + 1}) {
        if (x == 0 || x >= m) continue;
        const CongruentialParameters parameters{a, m, x};
        const quality::Period period = quality::period_of(parameters);
        ASSERT_EQ(period.length, walked_period(a, m, x)) << a << " " << m << " " << x;
        longest = std::max(longest, period.length);
      }
      ASSERT_EQ(quality::multiplicative_order(a, m), walked_period(a, m, 1));
    }
    // lambda(m) is the longest period any unit reaches from 1.
    if (m > 2) {
      ASSERT_EQ(quality::carmichael(m), longest) << m;
    }
  }
}

TEST(PeriodStructure, Rules) {
  EXPECT_EQ(quality::period_of({16807, 2147483647, 1}).rule, quality::PeriodRule::prime_modulus);
  EXPECT_EQ(quality::period_of({65539, std::uint64_t{1} << 31, 1}).rule,
            quality::PeriodRule::power_of_two_modulus);
  EXPECT_EQ(quality::period_of({7, 1000, 1}).rule, quality::PeriodRule::composite_modulus);
}

// The selections' periods from their constants: 16807 = 7^5 is a primitive
// root of the prime 2^31 - 1 (Park and Miller 1988), so every state
// 1 .. 2^31 - 2 comes round; 663608941 = 5 mod 8 has order 2^30 modulo 2^32
// (Knuth 3.2.1.2, Theorem C), the largest, lambda(2^32); RANDU's 65539 = 3 mod
// 8 has order 2^29 modulo 2^31.
TEST(PeriodStructure, PublishedPeriods) {
  const auto minstd = quality::period_of(quality::selection_parameters(test_selections::ranpi));
  EXPECT_EQ(minstd.length, 2147483646u);
  EXPECT_TRUE(minstd.is_largest());
  const auto ranmc = quality::period_of(quality::selection_parameters(test_selections::ranmc));
  EXPECT_EQ(ranmc.length, std::uint64_t{1} << 30);
  EXPECT_TRUE(ranmc.is_largest());
  const auto randu = quality::period_of({65539, std::uint64_t{1} << 31, 1});
  EXPECT_EQ(randu.length, std::uint64_t{1} << 29);
  EXPECT_EQ(quality::period_of({48271, 2147483647, 1}).length, 2147483646u);
  // An even start halves the orbit's modulus each time: 2^k x0 runs modulo 2^(31-k).
  EXPECT_EQ(quality::period_of({65539, std::uint64_t{1} << 31, 8}).length, std::uint64_t{1} << 26);
  // 2 is no primitive root of 2^31 - 1: 2^31 = 1, order 31.
  EXPECT_EQ(quality::period_of({2, 2147483647, 1}).length, 31u);
}

TEST(ParameterChecks, Dimensions) {
  EXPECT_FALSE(quality::dimension_error(2));
  EXPECT_FALSE(quality::dimension_error(8));
  EXPECT_EQ(quality::dimension_error(1).value_or(""),
            "the largest dimension must lie in 2 .. 8, not 1");
  EXPECT_EQ(quality::dimension_error(9).value_or(""),
            "the largest dimension must lie in 2 .. 8, not 9");
}

TEST(Inverse, AgainstProducts) {
  EXPECT_EQ(generators::Modulus(2147483647).inverse(16807), 1407677000u);
  for (std::uint64_t m : {std::uint64_t{2}, std::uint64_t{97}, std::uint64_t{1000},
                          std::uint64_t{1} << 32, std::uint64_t{2147483647}}) {
    for (std::uint64_t a : {std::uint64_t{1}, std::uint64_t{3}, std::uint64_t{663608941},
                            std::uint64_t{16807}, m - 1}) {
      a %= m;
      if (std::gcd(a, m) != 1) continue;
      const generators::Modulus modulus(m);
      EXPECT_EQ(a * modulus.inverse(a) % m, 1 % m) << a << " " << m;
    }
  }
}

// A meter that asks to stop once it has seen `limit` steps.
class StopAfter final : public support::WorkMeter {
 public:
  explicit StopAfter(std::uint64_t limit) : limit_(limit) {}
  void advance(std::uint64_t steps) override { seen_ += steps; }
  bool stop_requested() override { return seen_.load() >= limit_; }

 private:
  std::uint64_t limit_;
  std::atomic<std::uint64_t> seen_{0};
};

TEST(PeriodWalk, ConfirmsOnAnyNumberOfThreads) {
  // 2^24 - 3 is prime; 1 + 2^24 - 4 steps.
  const CongruentialParameters parameters{5, 16777213, 1};
  const std::uint64_t period = quality::period_of(parameters).length;
  ASSERT_EQ(period, walked_period(5, 16777213, 1));
  for (const unsigned threads : {1u, 2u, 3u, 7u, 0u}) {
    support::CountingMeter meter;
    const quality::PeriodWalk walk = quality::walk_period(parameters, period, threads, &meter);
    EXPECT_TRUE(walk.confirmed()) << threads;
    EXPECT_EQ(walk.steps, period);
    EXPECT_EQ(meter.steps_done(), period);
  }
}

TEST(PeriodWalk, RejectsWrongPeriods) {
  const CongruentialParameters parameters{65539, std::uint64_t{1} << 24, 1};
  const std::uint64_t period = std::uint64_t{1} << 22;  // 65539 = 3 mod 8 modulo 2^24
  ASSERT_EQ(period, walked_period(65539, std::uint64_t{1} << 24, 1));
  EXPECT_TRUE(quality::walk_period(parameters, period, 4, nullptr).confirmed());
  // Twice the period: the start comes back half way.
  const quality::PeriodWalk twice = quality::walk_period(parameters, 2 * period, 4, nullptr);
  EXPECT_FALSE(twice.confirmed());
  EXPECT_EQ(twice.early_return, period);
  EXPECT_TRUE(twice.returned_to_start);
  // Less than the period: the last step is not the start.
  const quality::PeriodWalk shorter = quality::walk_period(parameters, period - 4, 4, nullptr);
  EXPECT_FALSE(shorter.confirmed());
  EXPECT_FALSE(shorter.returned_to_start);
  EXPECT_FALSE(shorter.early_return);
}

TEST(PeriodWalk, StopsWhenAsked) {
  StopAfter meter(std::uint64_t{1} << 22);
  const quality::PeriodWalk walk =
      quality::walk_selection_period(test_selections::ranpi, 2147483646, 2, &meter);
  EXPECT_TRUE(walk.stopped);
  EXPECT_FALSE(walk.confirmed());
  EXPECT_LT(walk.steps, std::uint64_t{1} << 26);
}

}  // namespace
