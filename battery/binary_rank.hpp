// The rank of 32 x 32 binary matrices: each matrix is 32 consecutive words,
// one a row, and its rank over GF(2) falls in one of the classes <= 29, 30,
// 31, 32, whose probabilities are exact (binary_rank_probabilities); chi-square
// with 3 degrees of freedom.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "battery/number_source.hpp"
#include "battery/result.hpp"

namespace battery {

struct BinaryRankTest {
  std::uint64_t matrices = 1 << 12;  // per block, >= 1
};

// The rank over GF(2) of the 32 x 32 matrix whose rows are `rows`.
//   identity -> 32, all rows equal and nonzero -> 1, all zero -> 0.
unsigned binary_rank(std::array<std::uint32_t, 32> rows);

// The probabilities of rank <= 29, 30, 31 and 32 of a random 32 x 32 matrix
// over GF(2): P(r) = 2^(r(64 - r) - 1024) prod_(i<r) (1 - 2^(i-32))^2 / (1 - 2^(i-r)).
std::array<double, 4> binary_rank_probabilities();

void validate(const BinaryRankTest& test);
std::uint64_t block_numbers(const BinaryRankTest& test);  // 32 per matrix
std::size_t tally_size(const BinaryRankTest& test);       // the 4 classes
void tally_block(const BinaryRankTest& test, NumberSource& source, std::span<std::uint64_t> tally);
TestResult evaluate(const BinaryRankTest& test, std::span<const std::uint64_t> tally,
                    std::uint64_t blocks);

}  // namespace battery
