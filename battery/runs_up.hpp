// The runs-up test with the exact covariance of the run counts: each block of
// n words is cut into runs (maximal strictly increasing stretches; a word not
// above the one before starts a new run, the last run ends with the block),
// counted by length 1 .. 5 and >= 6. With C the counts summed over R blocks,
// E = R (n b + c) their mean and A the inverse of their covariance per number
// (runs_up_table.hpp), V = (C - E)' A (C - E) / (R n) has a chi-square law
// with 6 degrees of freedom.
#pragma once

#include <cstdint>
#include <span>

#include "battery/number_source.hpp"
#include "battery/result.hpp"

namespace battery {

struct RunsUpTest {
  std::uint64_t block_numbers = 1 << 20;  // n >= 14
};

void validate(const RunsUpTest& test);
std::uint64_t block_numbers(const RunsUpTest& test);
std::size_t tally_size(const RunsUpTest& test);  // the 6 run classes
void tally_block(const RunsUpTest& test, NumberSource& source, std::span<std::uint64_t> tally);
TestResult evaluate(const RunsUpTest& test, std::span<const std::uint64_t> tally,
                    std::uint64_t blocks);

}  // namespace battery
