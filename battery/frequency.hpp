// The frequency test: equidistribution of `bits` bits of each word, taken
// from bit `shift` up, against 2^bits equally likely cells (chi-square with
// 2^bits - 1 degrees of freedom). With shift = 32 - bits it tests the top
// bits; with a small shift the low-order bits, which in a congruential
// generator modulo a power of two have short periods of their own.
#pragma once

#include <cstdint>
#include <span>

#include "battery/number_source.hpp"
#include "battery/result.hpp"

namespace battery {

struct FrequencyTest {
  unsigned shift = 24;                    // the lowest bit taken, 0 .. 32 - bits
  unsigned bits = 8;                      // 1 .. 16
  std::uint64_t block_numbers = 1 << 16;  // a multiple of 2^bits
};

// Throws std::invalid_argument for parameters outside the bounds above.
void validate(const FrequencyTest& test);
std::uint64_t block_numbers(const FrequencyTest& test);
std::size_t tally_size(const FrequencyTest& test);  // 2^bits counts
// Adds the counts of one block of block_numbers words to `tally`.
void tally_block(const FrequencyTest& test, NumberSource& source, std::span<std::uint64_t> tally);
TestResult evaluate(const FrequencyTest& test, std::span<const std::uint64_t> tally,
                    std::uint64_t blocks);

}  // namespace battery
