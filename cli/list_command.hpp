// rngcmp list: the selections with their numbers, names and what each
// computes.
#pragma once

#include <string>

namespace cli {

// The listing, one line a selection:
//   "  2  minstd-int     x <- 16807 x mod 2^31-1, Schrage's 32-bit ..."
std::string selection_list();

// rngcmp list: writes the listing to standard output; returns the exit
// status.
int list_command();

}  // namespace cli
