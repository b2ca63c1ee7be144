// The JSON result as data: its schema's version, and reading a saved result
// back into the Results it was written from (rngcmp show).
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string_view>

#include "cli/export/exports.hpp"

namespace cli {

// Raised with every change of a field's name, type or meaning; a reader
// takes the versions it knows. 1: the first with numbers as numbers. 2: a
// reference generator's row holds its next 32-bit word as next_word (state
// null), where version 1 held that word as a signed state; a label is never
// cut; standard_deviation is null for one run.
inline constexpr int json_schema_version = 2;
inline constexpr int oldest_json_schema_version = 1;

// The most a result document may hold: 256 MiB, several times the largest a
// comparison writes (four million runs, some tens of MB).
inline constexpr std::size_t largest_result_bytes = std::size_t{256} << 20;

// "not an rngcmp result: selections[2].runs.cpu_ns holds 3 times for 4 runs"
class ResultFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The Results that export_json wrote `text` from: the plan, every run's
// times and outcome, the machine and the program as they were; the
// statistics are computed again from the times, so every export of the
// returned value is the same as that of the original. Throws
// ResultFormatError.
Results read_json_results(std::string_view text);

}  // namespace cli
