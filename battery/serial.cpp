#include "battery/serial.hpp"

#include <stdexcept>
#include <string>
#include <vector>

#include "battery/chi_square.hpp"
#include "battery/word_reader.hpp"
#include "support/arithmetic.hpp"

namespace battery {

void validate(const SerialTest& test) {
  const unsigned tuple_bits = test.bits * test.dimension;
  if (test.bits < 1 || test.dimension < 2 || tuple_bits > 24 || test.block_numbers == 0 ||
      test.block_numbers % (std::uint64_t{1} << tuple_bits) != 0) {
    throw std::invalid_argument(
        "serial test: requires bits >= 1, t >= 2, bits x t <= 24 and a "
        "block a multiple of 2^(bits t)");
  }
}

std::uint64_t block_numbers(const SerialTest& test) {
  return test.block_numbers;
}

std::size_t tally_size(const SerialTest& test) {
  return std::size_t{1} << (test.bits * test.dimension);
}

void tally_block(const SerialTest& test, NumberSource& source, std::span<std::uint64_t> tally) {
  const unsigned drop = 32 - test.bits;
  const std::uint32_t mask = static_cast<std::uint32_t>(tally.size() - 1);
  // The first t - 1 values, read again after the last to close the circle.
  std::vector<std::uint32_t> head;
  std::uint32_t cell = 0;
  std::uint64_t seen = 0;
  read_words(source, test.block_numbers, [&](std::span<const std::uint32_t> words) {
    for (const auto word : words) {
      const std::uint32_t value = word >> drop;
      cell = ((cell << test.bits) | value) & mask;
      if (seen < test.dimension - 1) {
        head.push_back(value);
      } else {
        ++tally[cell];
      }
      ++seen;
    }
  });
  for (const auto value : head) {
    cell = ((cell << test.bits) | value) & mask;
    ++tally[cell];
  }
}

TestResult evaluate(const SerialTest& test, std::span<const std::uint64_t> tally,
                    std::uint64_t blocks) {
  // The (t-1)-tuple counts: on a circle each (t-1)-tuple begins exactly one
  // t-tuple, so they are the t-tuple counts summed over the last value.
  const std::size_t values = std::size_t{1} << test.bits;
  std::vector<std::uint64_t> shorter(tally.size() / values, 0);
  for (std::size_t cell = 0; cell < tally.size(); ++cell) shorter[cell / values] += tally[cell];
  const PearsonStatistic longer_sum = pearson_equiprobable(tally);
  const PearsonStatistic shorter_sum = pearson_equiprobable(shorter);
  const double statistic = support::store_double(longer_sum.statistic - shorter_sum.statistic);
  const double degrees = longer_sum.degrees_of_freedom - shorter_sum.degrees_of_freedom;
  const std::string parameters =
      "bits=" + std::to_string(test.bits) + " t=" + std::to_string(test.dimension);
  return chi_square_result(test.dimension == 2 ? "serial pairs" : "serial triples", parameters,
                           blocks * test.block_numbers, statistic < 0 ? 0.0 : statistic, degrees);
}

}  // namespace battery
