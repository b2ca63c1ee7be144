// The maximum-of-t test: the largest of the top `bits` bits of t consecutive
// words is j with probability ((j + 1)^t - j^t) / 2^(bits t), exact in
// double for bits x t <= 52; chi-square over the 2^bits values (the unlikely
// small ones pooled).
#pragma once

#include <cstdint>
#include <span>

#include "battery/number_source.hpp"
#include "battery/result.hpp"

namespace battery {

struct MaximumOfTTest {
  unsigned bits = 8;               // 1 .. 16
  unsigned group = 5;              // t, 2 .. ; bits x t <= 52
  std::uint64_t groups = 1 << 16;  // per block
};

void validate(const MaximumOfTTest& test);
std::uint64_t block_numbers(const MaximumOfTTest& test);  // groups x t
std::size_t tally_size(const MaximumOfTTest& test);       // 2^bits
void tally_block(const MaximumOfTTest& test, NumberSource& source, std::span<std::uint64_t> tally);
TestResult evaluate(const MaximumOfTTest& test, std::span<const std::uint64_t> tally,
                    std::uint64_t blocks);

}  // namespace battery
