#include "battery/frequency.hpp"

#include <stdexcept>
#include <string>

#include "battery/chi_square.hpp"
#include "battery/word_reader.hpp"

namespace battery {

void validate(const FrequencyTest& test) {
  if (test.bits < 1 || test.bits > 16 || test.shift > 32 - test.bits || test.block_numbers == 0 ||
      test.block_numbers % (std::uint64_t{1} << test.bits) != 0) {
    throw std::invalid_argument(
        "frequency test: requires 1 <= bits <= 16, shift <= 32 - bits, "
        "and a block a multiple of 2^bits");
  }
}

std::uint64_t block_numbers(const FrequencyTest& test) {
  return test.block_numbers;
}

std::size_t tally_size(const FrequencyTest& test) {
  return std::size_t{1} << test.bits;
}

void tally_block(const FrequencyTest& test, NumberSource& source, std::span<std::uint64_t> tally) {
  const std::uint32_t mask = (std::uint32_t{1} << test.bits) - 1;
  const unsigned shift = test.shift;
  read_words(source, test.block_numbers, [&](std::span<const std::uint32_t> words) {
    for (const auto word : words) ++tally[(word >> shift) & mask];
  });
}

TestResult evaluate(const FrequencyTest& test, std::span<const std::uint64_t> tally,
                    std::uint64_t blocks) {
  const PearsonStatistic pearson = pearson_equiprobable(tally);
  const std::string parameters =
      "bits " + std::to_string(test.shift) + ".." + std::to_string(test.shift + test.bits - 1);
  return chi_square_result("frequency", parameters, blocks * test.block_numbers, pearson.statistic,
                           pearson.degrees_of_freedom);
}

}  // namespace battery
