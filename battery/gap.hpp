// The gap test: the words in [lower, upper) (probability p = (upper - lower)
// / 2^32) are the marks; the gap before each mark, the number of words since
// the last one (or since the block began), is 0 .. longest - 1 or at least
// longest, with probabilities p (1 - p)^k and (1 - p)^longest; chi-square
// over those classes (pooled where small). A gap still open when the block
// ends is not counted.
#pragma once

#include <cstdint>
#include <span>

#include "battery/number_source.hpp"
#include "battery/result.hpp"

namespace battery {

struct GapTest {
  std::uint64_t lower = 0;                       // 0 <= lower < upper <= 2^32
  std::uint64_t upper = std::uint64_t{1} << 29;  // [0, 1/8)
  unsigned longest = 64;                         // 1 .. 1024
  std::uint64_t block_numbers = 1 << 20;
};

void validate(const GapTest& test);
std::uint64_t block_numbers(const GapTest& test);
std::size_t tally_size(const GapTest& test);  // longest + 1 classes
void tally_block(const GapTest& test, NumberSource& source, std::span<std::uint64_t> tally);
TestResult evaluate(const GapTest& test, std::span<const std::uint64_t> tally,
                    std::uint64_t blocks);

}  // namespace battery
