#include "battery/maximum_of_t.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "battery/chi_square.hpp"
#include "battery/word_reader.hpp"

namespace battery {

namespace {

// j^t; requires the result below 2^64 (here j^t <= 2^52).
std::uint64_t integer_power(std::uint64_t j, unsigned t) {
  std::uint64_t result = 1;
  for (unsigned i = 0; i < t; ++i) result *= j;
  return result;
}

}  // namespace

void validate(const MaximumOfTTest& test) {
  if (test.bits < 1 || test.bits > 16 || test.group < 2 || test.bits * test.group > 52 ||
      test.groups == 0) {
    throw std::invalid_argument("maximum of t: requires 1 <= bits <= 16, t >= 2, bits x t <= 52");
  }
}

std::uint64_t block_numbers(const MaximumOfTTest& test) {
  return test.groups * test.group;
}

std::size_t tally_size(const MaximumOfTTest& test) {
  return std::size_t{1} << test.bits;
}

void tally_block(const MaximumOfTTest& test, NumberSource& source, std::span<std::uint64_t> tally) {
  const unsigned drop = 32 - test.bits;
  std::uint32_t largest = 0;
  unsigned member = 0;
  read_words(source, block_numbers(test), [&](std::span<const std::uint32_t> words) {
    for (const auto word : words) {
      largest = std::max(largest, word >> drop);
      if (++member == test.group) {
        ++tally[largest];
        largest = 0;
        member = 0;
      }
    }
  });
}

TestResult evaluate(const MaximumOfTTest& test, std::span<const std::uint64_t> tally,
                    std::uint64_t blocks) {
  // (j + 1)^t - j^t below 2^52: exact in double, and so is the scaling.
  std::vector<double> probabilities(tally.size());
  const int scale = -static_cast<int>(test.bits * test.group);
  for (std::uint64_t j = 0; j < tally.size(); ++j) {
    const std::uint64_t mass = integer_power(j + 1, test.group) - integer_power(j, test.group);
    probabilities[j] = std::ldexp(static_cast<double>(mass), scale);
  }
  const PearsonStatistic sum = pearson(tally, probabilities);
  return chi_square_result("maximum of t",
                           "bits=" + std::to_string(test.bits) + " t=" + std::to_string(test.group),
                           blocks * block_numbers(test), sum.statistic, sum.degrees_of_freedom);
}

}  // namespace battery
