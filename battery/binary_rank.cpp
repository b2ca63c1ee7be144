#include "battery/binary_rank.hpp"

#include <bit>
#include <cmath>
#include <stdexcept>
#include <string>

#include "battery/chi_square.hpp"
#include "battery/word_reader.hpp"
#include "support/arithmetic.hpp"

namespace battery {

unsigned binary_rank(std::array<std::uint32_t, 32> rows) {
  // basis[b]: the reduced row whose highest set bit is b, or 0. Each row is
  // reduced by the basis rows of its highest bits in turn until it is zero
  // (dependent) or has a highest bit the basis lacks (one more to the rank).
  std::array<std::uint32_t, 32> basis{};
  unsigned rank = 0;
  for (std::uint32_t row : rows) {
    while (row != 0) {
      const int top = std::bit_width(row) - 1;
      if (basis[top] == 0) {
        basis[top] = row;
        ++rank;
        break;
      }
      row ^= basis[top];
    }
  }
  return rank;
}

std::array<double, 4> binary_rank_probabilities() {
  using support::store_double;
  const auto probability = [](int r) {
    double p = std::ldexp(1.0, r * (64 - r) - 1024);
    for (int i = 0; i < r; ++i) {
      const double factor = store_double(1.0 - std::ldexp(1.0, i - 32));
      p = store_double(store_double(store_double(p * factor) * factor) /
                       store_double(1.0 - std::ldexp(1.0, i - r)));
    }
    return p;
  };
  const double p30 = probability(30);
  const double p31 = probability(31);
  const double p32 = probability(32);
  return {store_double(store_double(store_double(1.0 - p32) - p31) - p30), p30, p31, p32};
}

void validate(const BinaryRankTest& test) {
  if (test.matrices == 0) throw std::invalid_argument("binary rank: requires a matrix a block");
}

std::uint64_t block_numbers(const BinaryRankTest& test) {
  return 32 * test.matrices;
}

std::size_t tally_size(const BinaryRankTest&) {
  return 4;
}

void tally_block(const BinaryRankTest& test, NumberSource& source, std::span<std::uint64_t> tally) {
  std::array<std::uint32_t, 32> rows;
  unsigned row = 0;
  read_words(source, block_numbers(test), [&](std::span<const std::uint32_t> words) {
    for (const auto word : words) {
      rows[row++] = word;
      if (row == 32) {
        const unsigned rank = binary_rank(rows);
        ++tally[rank <= 29 ? 0 : rank - 29];
        row = 0;
      }
    }
  });
}

TestResult evaluate(const BinaryRankTest& test, std::span<const std::uint64_t> tally,
                    std::uint64_t blocks) {
  const auto probabilities = binary_rank_probabilities();
  const PearsonStatistic pearson_sum = pearson(tally, probabilities);
  return chi_square_result("binary rank", "32x32", blocks * block_numbers(test),
                           pearson_sum.statistic, pearson_sum.degrees_of_freedom);
}

}  // namespace battery
