#include "battery/birthday_spacings.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "battery/word_reader.hpp"
#include "support/arithmetic.hpp"

namespace battery {

namespace {

// Sorts values below 2^bits in place by their bytes, lowest first (a stable
// counting sort a byte); `scratch` is resized to the values' size.
void radix_sort(std::vector<std::uint64_t>& values, unsigned bits,
                std::vector<std::uint64_t>& scratch) {
  scratch.resize(values.size());
  for (unsigned shift = 0; shift < bits; shift += 8) {
    std::array<std::size_t, 257> start{};
    for (const auto value : values) ++start[((value >> shift) & 0xFF) + 1];
    for (std::size_t digit = 1; digit < start.size(); ++digit) start[digit] += start[digit - 1];
    for (const auto value : values) scratch[start[(value >> shift) & 0xFF]++] = value;
    values.swap(scratch);
  }
}

}  // namespace

void validate(const BirthdaySpacingsTest& test) {
  if (test.bits < 1 || test.bits > 32 || test.dimension < 1 || test.bits * test.dimension > 63 ||
      test.birthdays < 2 || test.birthdays > (std::uint64_t{1} << 26)) {
    throw std::invalid_argument(
        "birthday spacings: requires 1 <= bits <= 32, bits x t <= 63 and "
        "2 <= n <= 2^26");
  }
}

std::uint64_t block_numbers(const BirthdaySpacingsTest& test) {
  return test.birthdays * test.dimension;
}

std::size_t tally_size(const BirthdaySpacingsTest&) {
  return 1;
}

void tally_block(const BirthdaySpacingsTest& test, NumberSource& source,
                 std::span<std::uint64_t> tally) {
  const unsigned drop = 32 - test.bits;
  const unsigned year_bits = test.bits * test.dimension;
  // The block's three arrays (8 MiB each at 2^20 birthdays) are the
  // thread's, kept from block to block: fresh ones would be mapped, faulted
  // in page by page and unmapped for every block, and those steps of the
  // system's memory map serialise the battery's threads.
  thread_local std::vector<std::uint64_t> days;
  thread_local std::vector<std::uint64_t> scratch;
  thread_local std::vector<std::uint64_t> spacings;
  days.clear();
  days.reserve(test.birthdays);
  std::uint64_t day = 0;
  unsigned coordinate = 0;
  read_words(source, block_numbers(test), [&](std::span<const std::uint32_t> words) {
    for (const auto word : words) {
      day = (day << test.bits) | (word >> drop);
      if (++coordinate == test.dimension) {
        days.push_back(day);
        day = 0;
        coordinate = 0;
      }
    }
  });
  radix_sort(days, year_bits, scratch);
  // The spacings, the first round the end of the year: y0 + m - y(n-1).
  spacings.resize(days.size());
  spacings[0] = days.front() + (std::uint64_t{1} << year_bits) - days.back();
  for (std::size_t i = 1; i < days.size(); ++i) spacings[i] = days[i] - days[i - 1];
  // Every spacing is at most m = 2^year_bits (all days equal gives one of m).
  radix_sort(spacings, year_bits + 1, scratch);
  std::uint64_t repeats = 0;
  for (std::size_t i = 1; i < spacings.size(); ++i) repeats += spacings[i] == spacings[i - 1];
  tally[0] += repeats;
}

double birthday_spacings_mean(const BirthdaySpacingsTest& test) {
  using support::store_double;
  const auto n = static_cast<double>(test.birthdays);
  const double cube = store_double(store_double(n * n) * n);
  // 4 m = 2^(bits t + 2), exact.
  return store_double(cube / std::ldexp(1.0, static_cast<int>(test.bits * test.dimension + 2)));
}

TestResult evaluate(const BirthdaySpacingsTest& test, std::span<const std::uint64_t> tally,
                    std::uint64_t blocks) {
  const double mean =
      support::store_double(static_cast<double>(blocks) * birthday_spacings_mean(test));
  const std::string parameters = "n=" + std::to_string(test.birthdays) +
                                 " bits=" + std::to_string(test.bits) +
                                 " t=" + std::to_string(test.dimension);
  return poisson_result("birthday spacings", parameters, blocks * block_numbers(test), tally[0],
                        mean);
}

}  // namespace battery
