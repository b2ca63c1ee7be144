// Texts shared by the exports: the generators' names and the two forms of
// every number, the dialogue's own layout and the shortest exact decimal.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cli/comparison.hpp"

namespace cli {

// What was run, for the exports' titles, with the version that ran it:
//   "rngcmp 1.1.0 compare: 100000000 numbers per run, 10 runs after 1 warm-up"
std::string describe_plan(std::string_view version, std::string_view command,
                          const ComparisonPlan& plan);

// A row's name in the tables: "2 PARK double/int", or the label alone for a
// row that is not one of the four selections.
std::string row_name(std::int32_t selection, std::string_view label);

// The relative speed with its uncertainty where known: "2.13 ± 0.04", "1.00";
// "–" where no row had a mean above 0 to be measured against.
std::string relative_text(const SelectionSummary& summary);

// Millions of numbers per second to 0.1: "182.0"; "–" without a mean above 0.
std::string millions_per_second_text(const SelectionSummary& summary);

// The shortest decimal that reads back to the same bits (std::to_chars):
// 0.1 -> "0.1", 7.826369257603392e-06 -> "7.826369257603392e-06".
std::string shortest_double(double value);
std::string shortest_single(float value);

// The extremes and state of an outcome in the dialogue's layout (the
// report's own texts, driver::report_texts, without the blank fill:
// "5.000000000000000E-001", YMAX's "5.000000E-01") and as the shortest
// decimals (an integer state is the same in both).
struct OutcomeTexts {
  std::string largest, smallest, state;
  std::string largest_shortest, smallest_shortest, state_shortest;
};
OutcomeTexts outcome_texts(const RunOutcome& outcome);

// A row of a reference generator keeps, in its outcome's IntegerState, the
// bits of the next 32-bit word the engine would give (its state proper may be
// 624 words): that word, 0 to 2^32 - 1. None for the four selections, whose
// outcome holds their state.
//   pcg32 after 10000 numbers: IntegerState -632987338 -> 3661979958
std::optional<std::uint32_t> next_word(const SelectionRuns& row);

}  // namespace cli
