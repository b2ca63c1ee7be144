// The exit statuses of the command line.
#pragma once

namespace cli::exit_status {

inline constexpr int done = 0;
inline constexpr int output_failed = 1;  // the results could not be written
inline constexpr int out_of_memory = 1;  // memory ran out; nothing was written
inline constexpr int input_failed =
    1;  // a saved result (rngcmp show) or the words of quality's input could not be read
inline constexpr int usage = 2;            // a usage error; nothing was run
inline constexpr int internal_error = 70;  // EX_SOFTWARE: a fault of the program
inline constexpr int interrupted = 130;    // 128 + SIGINT, as a shell reports it

}  // namespace cli::exit_status
