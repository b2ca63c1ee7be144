#include "battery/gap.hpp"

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "battery/chi_square.hpp"
#include "battery/word_reader.hpp"
#include "support/arithmetic.hpp"

namespace battery {

void validate(const GapTest& test) {
  if (test.lower >= test.upper || test.upper > (std::uint64_t{1} << 32) || test.longest < 1 ||
      test.longest > 1024 || test.block_numbers == 0) {
    throw std::invalid_argument(
        "gap test: requires lower < upper <= 2^32 and 1 <= longest <= 1024");
  }
}

std::uint64_t block_numbers(const GapTest& test) {
  return test.block_numbers;
}

std::size_t tally_size(const GapTest& test) {
  return test.longest + 1;
}

void tally_block(const GapTest& test, NumberSource& source, std::span<std::uint64_t> tally) {
  // word - lower < width, in unsigned arithmetic, is lower <= word < upper.
  const std::uint64_t width = test.upper - test.lower;
  std::uint64_t gap = 0;
  read_words(source, test.block_numbers, [&](std::span<const std::uint32_t> words) {
    for (const auto word : words) {
      if (static_cast<std::uint64_t>(word) - test.lower < width) {
        ++tally[gap < test.longest ? gap : test.longest];
        gap = 0;
      } else {
        ++gap;
      }
    }
  });
}

TestResult evaluate(const GapTest& test, std::span<const std::uint64_t> tally,
                    std::uint64_t blocks) {
  using support::store_double;
  // p is exact: a whole number below 2^33 scaled by 2^-32.
  const double p = std::ldexp(static_cast<double>(test.upper - test.lower), -32);
  const double q = store_double(1.0 - p);
  std::vector<double> probabilities(test.longest + 1);
  double tail = 1.0;  // (1 - p)^k
  for (unsigned k = 0; k < test.longest; ++k) {
    probabilities[k] = store_double(p * tail);
    tail = store_double(tail * q);
  }
  probabilities[test.longest] = tail;
  char parameters[96];
  std::snprintf(parameters, sizeof parameters, "[%.6g, %.6g) longest=%u",
                std::ldexp(static_cast<double>(test.lower), -32),
                std::ldexp(static_cast<double>(test.upper), -32), test.longest);
  const std::uint64_t numbers = blocks * test.block_numbers;
  try {
    const PearsonStatistic sum = pearson(tally, probabilities);
    return chi_square_result("gap", parameters, numbers, sum.statistic, sum.degrees_of_freedom);
  } catch (const std::invalid_argument&) {
    // Too few marks for two pooled classes: a generator that never or hardly
    // enters [lower, upper) (e.g. x <- 2 x mod 3, whose numbers are 1/3 and
    // 2/3). The count of marks itself decides, about Poisson with mean n p:
    // none in 2^22 words with p = 1/8 fails, as it should, rather than
    // ending the battery.
    std::uint64_t marks = 0;
    for (const std::uint64_t count : tally) marks += count;
    return poisson_result("gap", parameters, numbers, marks,
                          store_double(static_cast<double>(numbers) * p));
  }
}

}  // namespace battery
