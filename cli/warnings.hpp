// The warnings a result deserves: runs held up by other work (wall time well
// above CPU time), runs far from the others, runs that spread widely, and
// runs too short to measure. Each says which way the odd runs went, why,
// and what to do; the command writes them on standard error, and the JSON
// and the text keep them. One cause per selection: a selection whose runs
// other work held up is not also said to have changed speed, and runs too
// short to measure are judged by nothing else.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "cli/export/exports.hpp"

namespace cli {

// Below this a run's time is dominated by the clock's resolution and by
// starting the run (the loop's set-up, the first cache misses): 10 ms.
inline constexpr double shortest_useful_run_ns = 10e6;

// Runs spread widely when their standard deviation exceeds this share of
// their mean and no single run stands out: two groups of runs 20 % apart
// give a standard deviation of some 10 % and no outlier at all.
inline constexpr double spread_bound = 0.05;

// A run was held up by other work when its wall time exceeds its CPU time
// by more than this share of the CPU time, and by more than
// held_up_least_ns: a run on a core of its own spends all its wall time on
// the processor, within the clock's resolution and a few interrupts.
inline constexpr double held_up_bound = 0.25;
inline constexpr double held_up_least_ns = 1e6;

// The warnings, one text each without the program's name, to be laid out
// with warning_lines:
//   "warning: 2 of 10 runs of selection 3 (PARK double/double) were slower than ..."
std::vector<std::string> result_warnings(const Results& results);

// A warning in lines of at most `columns`, broken between words, the lines
// after the first indented by two: one line where it fits.
std::vector<std::string> warning_lines(std::string_view warning, std::size_t columns);

// The count that makes a run of `ns_per_number` last at least
// shortest_useful_run_ns, rounded up to 1, 2 or 5 times a power of ten and
// at most 2147483647: 0.7 ns -> 20000000.
std::int64_t suggested_count(double ns_per_number);

}  // namespace cli
