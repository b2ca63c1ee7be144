// The tests of the battery as one tagged value: each alternative is a test's
// parameter record, and the functions below dispatch to the test's own
// (test_*.hpp). Every test reads its sample as blocks of a fixed number of
// words and adds each block's integer counts to a tally; the result comes
// from the summed tally alone, so blocks may be counted in any order, on any
// thread, with the same result.
#pragma once

#include <cstdint>
#include <span>
#include <variant>

#include "battery/binary_rank.hpp"
#include "battery/birthday_spacings.hpp"
#include "battery/collision.hpp"
#include "battery/frequency.hpp"
#include "battery/gap.hpp"
#include "battery/maximum_of_t.hpp"
#include "battery/number_source.hpp"
#include "battery/result.hpp"
#include "battery/runs_up.hpp"
#include "battery/serial.hpp"

namespace battery {

using TestParameters = std::variant<FrequencyTest, SerialTest, GapTest, RunsUpTest, MaximumOfTTest,
                                    CollisionTest, BirthdaySpacingsTest, BinaryRankTest>;

// Throws std::invalid_argument for parameters the test does not support.
void validate(const TestParameters& test);
// The words one block reads.
std::uint64_t block_numbers(const TestParameters& test);
// The counts one block adds to.
std::size_t tally_size(const TestParameters& test);
// Adds the counts of the next block of `source` to `tally` (tally_size counts).
void tally_block(const TestParameters& test, NumberSource& source, std::span<std::uint64_t> tally);
// The result of `blocks` blocks whose counts sum to `tally`.
TestResult evaluate(const TestParameters& test, std::span<const std::uint64_t> tally,
                    std::uint64_t blocks);

// The test as one function: `blocks` consecutive blocks of `source`.
TestResult run_test(const TestParameters& test, NumberSource& source, std::uint64_t blocks);

}  // namespace battery
