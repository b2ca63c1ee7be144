#include "battery/collision.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "battery/word_reader.hpp"
#include "support/arithmetic.hpp"

namespace battery {

namespace {

using support::store_double;

// Probabilities below this are dropped from the ends of a law: far below any
// p-value the battery tells apart from 0.
constexpr double negligible = 1e-300;

// The law of a + b for independent a and b, the negligible ends trimmed;
// `first` is the smallest value each law holds, updated for the result.
std::vector<double> convolve(const std::vector<double>& a, std::uint64_t& a_first,
                             const std::vector<double>& b, std::uint64_t b_first) {
  std::vector<double> sum(a.size() + b.size() - 1, 0.0);
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] == 0) continue;
    for (std::size_t j = 0; j < b.size(); ++j) {
      sum[i + j] = store_double(sum[i + j] + store_double(a[i] * b[j]));
    }
  }
  std::size_t low = 0;
  while (low + 1 < sum.size() && sum[low] < negligible) ++low;
  std::size_t high = sum.size();
  while (high > low + 1 && sum[high - 1] < negligible) --high;
  a_first += b_first + low;
  return std::vector<double>(sum.begin() + static_cast<std::ptrdiff_t>(low),
                             sum.begin() + static_cast<std::ptrdiff_t>(high));
}

}  // namespace

std::vector<double> collision_law(std::uint64_t balls, std::uint64_t urns) {
  const auto k = static_cast<double>(urns);
  std::vector<double> law{1.0};  // after no balls: no collision
  for (std::uint64_t i = 0; i < balls; ++i) {
    // law[c]: the first i balls gave c collisions, i - c urns taken.
    std::vector<double> next(law.size() + 1, 0.0);
    for (std::size_t c = 0; c < law.size(); ++c) {
      if (law[c] == 0) continue;
      const double collide = store_double(static_cast<double>(i - c) / k);
      next[c] = store_double(next[c] + store_double(law[c] * store_double(1.0 - collide)));
      next[c + 1] = store_double(next[c + 1] + store_double(law[c] * collide));
    }
    while (next.size() > 1 && next.back() < negligible) next.pop_back();
    law = std::move(next);
  }
  return law;
}

void validate(const CollisionTest& test) {
  const unsigned urn_bits = test.bits * test.dimension;
  if (test.bits < 1 || test.bits > 32 || test.dimension < 1 || urn_bits > 26 || test.balls < 2 ||
      test.balls > (std::uint64_t{1} << urn_bits)) {
    throw std::invalid_argument("collision test: requires 1 <= bits x t <= 26 and 2 <= n <= k");
  }
}

std::uint64_t block_numbers(const CollisionTest& test) {
  return test.balls * test.dimension;
}

std::size_t tally_size(const CollisionTest&) {
  return 1;
}

void tally_block(const CollisionTest& test, NumberSource& source, std::span<std::uint64_t> tally) {
  const unsigned drop = 32 - test.bits;
  const std::uint64_t urns = std::uint64_t{1} << (test.bits * test.dimension);
  // The urns' bits (2 MiB for 2^24 urns) are the thread's, cleared for
  // each block rather than allocated: a fresh array would be mapped,
  // faulted in and unmapped every block, steps that serialise the threads.
  thread_local std::vector<std::uint64_t> taken;
  taken.assign((urns + 63) / 64, 0);
  std::uint64_t urn = 0;
  unsigned coordinate = 0;
  std::uint64_t collisions = 0;
  read_words(source, block_numbers(test), [&](std::span<const std::uint32_t> words) {
    for (const auto word : words) {
      urn = (urn << test.bits) | (word >> drop);
      if (++coordinate == test.dimension) {
        const std::uint64_t bit = std::uint64_t{1} << (urn % 64);
        collisions += (taken[urn / 64] & bit) != 0;
        taken[urn / 64] |= bit;
        urn = 0;
        coordinate = 0;
      }
    }
  });
  tally[0] += collisions;
}

TestResult evaluate(const CollisionTest& test, std::span<const std::uint64_t> tally,
                    std::uint64_t blocks) {
  const std::uint64_t urns = std::uint64_t{1} << (test.bits * test.dimension);
  const std::vector<double> one = collision_law(test.balls, urns);
  // The law of the sum over the blocks, by repeated squaring of the one
  // block's law.
  std::vector<double> sum{1.0};
  std::uint64_t sum_first = 0;
  std::vector<double> power = one;
  std::uint64_t power_first = 0;
  for (std::uint64_t left = blocks; left != 0; left >>= 1) {
    if (left & 1) sum = convolve(sum, sum_first, power, power_first);
    if (left > 1) {
      const std::uint64_t first = power_first;
      power = convolve(power, power_first, power, first);
    }
  }
  // P(S >= x) and P(S <= x), summed from the far ends inwards.
  const std::uint64_t x = tally[0];
  double right = 0;
  double left = 0;
  double mean = 0;
  for (std::size_t i = sum.size(); i-- > 0;) {
    const std::uint64_t value = sum_first + i;
    if (value >= x) right = store_double(right + sum[i]);
    mean = store_double(mean + store_double(static_cast<double>(value) * sum[i]));
  }
  for (std::size_t i = 0; i < sum.size(); ++i) {
    if (sum_first + i <= x) left = store_double(left + sum[i]);
  }
  TestResult result;
  result.test = "collision";
  result.parameters = "n=" + std::to_string(test.balls) + " bits=" + std::to_string(test.bits) +
                      " t=" + std::to_string(test.dimension);
  result.numbers = blocks * block_numbers(test);
  result.statistic = static_cast<double>(x);
  result.distribution = {DistributionKind::exact, mean};
  result.p_value = std::min(right, 1.0);
  result.p_left = std::min(left, 1.0);
  result.verdict = verdict_of(result.p_value, result.p_left);
  return result;
}

}  // namespace battery
