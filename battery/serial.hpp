// The serial test on overlapping t-tuples: the top `bits` bits of each word
// give a value in d = 2^bits cells; every t consecutive values of a block,
// read as a circle so that the block's n values give n tuples, fall in one of
// d^t cells. Good's statistic, the difference psi2_t - psi2_(t-1) of the
// Pearson sums over t-tuples and (t-1)-tuples, has a chi-square law with
// d^t - d^(t-1) degrees of freedom; the overlapping sums alone have none.
#pragma once

#include <cstdint>
#include <span>

#include "battery/number_source.hpp"
#include "battery/result.hpp"

namespace battery {

struct SerialTest {
  unsigned bits = 8;                      // d = 2^bits values per coordinate
  unsigned dimension = 2;                 // t: 2 (pairs) or 3 (triples); bits x t <= 24
  std::uint64_t block_numbers = 1 << 20;  // n, a multiple of d^t
};

void validate(const SerialTest& test);
std::uint64_t block_numbers(const SerialTest& test);
std::size_t tally_size(const SerialTest& test);  // the d^t tuple counts
void tally_block(const SerialTest& test, NumberSource& source, std::span<std::uint64_t> tally);
TestResult evaluate(const SerialTest& test, std::span<const std::uint64_t> tally,
                    std::uint64_t blocks);

}  // namespace battery
