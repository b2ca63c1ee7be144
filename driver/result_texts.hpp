// Texts shared by the exports: the generators' names and the two forms of
// every number, the dialogue's own layout and the shortest exact decimal.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "driver/comparison.hpp"

namespace driver {

struct GeneratorName {
  std::string_view short_name;   // "PARK double/int", fits 18 columns, no comma
  std::string_view description;  // the menu's line, "PARK - DBLE PRECISION, INTEGER ARITHMETIC"
};

// The names of selections 1 to 4.
GeneratorName generator_name(std::int32_t selection);

// What was run, for the exports' titles:
//   "rngcmp 1.1.0 compare: 100000000 numbers per run, 10 runs after 1 warm-up"
std::string describe_plan(std::string_view command, const ComparisonPlan& plan);

// The number as the dialogue's report would print it, without the field's
// blank fill: 0.5 -> "5.000000000000000E-001".
std::string layout_double(double value);
// A single as the dialogue prints YMAX: 0.5f -> "5.000000E-01".
std::string layout_single(float value);
std::string layout_integer(std::int32_t value);

// The shortest decimal that reads back to the same bits (std::to_chars):
// 0.1 -> "0.1", 7.826369257603392e-06 -> "7.826369257603392e-06".
std::string shortest_double(double value);
std::string shortest_single(float value);

// The extremes and state of an outcome in the dialogue's layout and as the
// shortest decimals (the state of selections 1, 2 and 4 is a whole number,
// the same in both).
struct OutcomeTexts {
  std::string largest, smallest, state;
  std::string largest_shortest, smallest_shortest, state_shortest;
};
OutcomeTexts outcome_texts(const RunOutcome& outcome);

}  // namespace driver
