// The birthday spacings test: n birthdays in a year of m = 2^(bits t) days,
// each day formed from the top `bits` bits of t consecutive words. The
// spacings between the sorted birthdays (the first measured from the last,
// round the year) are sorted in turn; R, the number of spacings equal to the
// one before, has nearly a Poisson law with mean n^3 / (4 m). The counts of
// the blocks are summed: Poisson with blocks x n^3 / (4 m). The points of a
// linear congruential generator lie on a lattice, whose regular spacings
// repeat far more often.
#pragma once

#include <cstdint>
#include <span>

#include "battery/number_source.hpp"
#include "battery/result.hpp"

namespace battery {

struct BirthdaySpacingsTest {
  unsigned bits = 30;                 // bits taken from each word, 1 .. 32
  unsigned dimension = 2;             // t words per birthday; bits x t <= 63
  std::uint64_t birthdays = 1 << 14;  // n per block, >= 2
};

void validate(const BirthdaySpacingsTest& test);
std::uint64_t block_numbers(const BirthdaySpacingsTest& test);  // n t
std::size_t tally_size(const BirthdaySpacingsTest& test);       // 1: the sum of R
void tally_block(const BirthdaySpacingsTest& test, NumberSource& source,
                 std::span<std::uint64_t> tally);
TestResult evaluate(const BirthdaySpacingsTest& test, std::span<const std::uint64_t> tally,
                    std::uint64_t blocks);
// The Poisson mean of one block, n^3 / (4 m).
double birthday_spacings_mean(const BirthdaySpacingsTest& test);

}  // namespace battery
