#include "battery/chi_square.hpp"

#include <cassert>
#include <stdexcept>

#include "support/arithmetic.hpp"

namespace battery {

namespace {

using support::store_double;

std::uint64_t total_of(std::span<const std::uint64_t> counts) {
  std::uint64_t total = 0;
  for (const auto count : counts) total += count;
  return total;
}

}  // namespace

PearsonStatistic pearson(std::span<const std::uint64_t> counts,
                         std::span<const double> probabilities) {
  assert(counts.size() == probabilities.size());
  const auto total = static_cast<double>(total_of(counts));
  // The groups: [start, end) with their observed and expected counts.
  std::vector<double> observed;
  std::vector<double> expected;
  double group_observed = 0;
  double group_expected = 0;
  for (std::size_t cell = 0; cell < counts.size(); ++cell) {
    group_observed = store_double(group_observed + static_cast<double>(counts[cell]));
    group_expected = store_double(group_expected + store_double(total * probabilities[cell]));
    if (group_expected >= smallest_expected_count) {
      observed.push_back(group_observed);
      expected.push_back(group_expected);
      group_observed = 0;
      group_expected = 0;
    }
  }
  if (group_expected > 0 || group_observed > 0) {
    if (observed.empty()) throw std::invalid_argument("pearson: too few numbers for two groups");
    observed.back() = store_double(observed.back() + group_observed);
    expected.back() = store_double(expected.back() + group_expected);
  }
  if (observed.size() < 2) throw std::invalid_argument("pearson: too few numbers for two groups");
  double statistic = 0;
  for (std::size_t group = 0; group < observed.size(); ++group) {
    const double difference = store_double(observed[group] - expected[group]);
    statistic = store_double(statistic +
                             store_double(store_double(difference * difference) / expected[group]));
  }
  return {statistic, static_cast<double>(observed.size() - 1)};
}

PearsonStatistic pearson_equiprobable(std::span<const std::uint64_t> counts) {
  assert(counts.size() >= 2);
  const std::uint64_t total = total_of(counts);
  const std::uint64_t expected = total / counts.size();
  // The differences sum to at most 2 total in magnitude, so their squares sum
  // to at most 4 total^2, below 2^64 for total <= 2^31.
  if (expected == 0 || expected * counts.size() != total || total > (std::uint64_t{1} << 31)) {
    throw std::invalid_argument(
        "pearson_equiprobable: requires total = k cells, 1 <= k, total <= 2^31");
  }
  std::uint64_t squares = 0;
  for (const auto count : counts) {
    const std::uint64_t difference = count > expected ? count - expected : expected - count;
    squares += difference * difference;
  }
  return {store_double(static_cast<double>(squares) / static_cast<double>(expected)),
          static_cast<double>(counts.size() - 1)};
}

}  // namespace battery
