#include "battery/runs_up.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "battery/runs_up_table.hpp"
#include "battery/word_reader.hpp"
#include "support/arithmetic.hpp"

namespace battery {

void validate(const RunsUpTest& test) {
  // From 14 numbers on, the mean n b + c and the covariance are exact.
  if (test.block_numbers < 14) throw std::invalid_argument("runs up: requires n >= 14");
}

std::uint64_t block_numbers(const RunsUpTest& test) {
  return test.block_numbers;
}

std::size_t tally_size(const RunsUpTest&) {
  return run_classes;
}

void tally_block(const RunsUpTest& test, NumberSource& source, std::span<std::uint64_t> tally) {
  std::uint64_t length = 0;  // of the current run; 0 before the first word
  std::uint32_t previous = 0;
  read_words(source, test.block_numbers, [&](std::span<const std::uint32_t> words) {
    for (const auto word : words) {
      if (length > 0 && word <= previous) {
        ++tally[std::min<std::uint64_t>(length, run_classes) - 1];
        length = 0;
      }
      ++length;
      previous = word;
    }
  });
  ++tally[std::min<std::uint64_t>(length, run_classes) - 1];
}

TestResult evaluate(const RunsUpTest& test, std::span<const std::uint64_t> tally,
                    std::uint64_t blocks) {
  using support::store_double;
  const auto n = static_cast<double>(test.block_numbers);
  const auto r = static_cast<double>(blocks);
  std::array<double, run_classes> deviation;
  for (int i = 0; i < run_classes; ++i) {
    const double mean =
        store_double(r * store_double(store_double(n * runs_up_rate[i]) + runs_up_offset[i]));
    deviation[i] = store_double(static_cast<double>(tally[i]) - mean);
  }
  double form = 0;
  for (int i = 0; i < run_classes; ++i) {
    for (int j = 0; j < run_classes; ++j) {
      form = store_double(
          form + store_double(store_double(deviation[i] * runs_up_inverse[i][j]) * deviation[j]));
    }
  }
  const double statistic = store_double(form / store_double(r * n));
  return chi_square_result("runs up", "n=" + std::to_string(test.block_numbers),
                           blocks * test.block_numbers, statistic < 0 ? 0.0 : statistic,
                           run_classes);
}

}  // namespace battery
