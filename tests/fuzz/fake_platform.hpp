// A fake operating system for the fuzz targets, linked in place of
// support/platform_posix.cpp: standard input comes from memory, delivered as a
// terminal, a regular file or a pipe would deliver it; the outputs go to
// memory; and the end of the process is an exception that the target
// catches, so that one process can run many inputs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace fuzzing {

// How standard input and output behave during one run.
struct FakeSystem {
  std::span<const std::uint8_t> input;  // every byte standard input holds
  bool input_is_terminal = false;       // a read delivers one line, up to its LF; nothing seeks
  bool output_is_terminal = false;      // only asked by the console's start
  // 0: a regular file (a read delivers all it is asked for; the position can
  // move back). Otherwise a pipe that hands over at most this many bytes per
  // read and cannot seek.
  std::size_t pipe_piece = 0;
  bool read_fails_at_end = false;  // past the last byte a read fails instead of meeting the end
};

// Installs `system` for the next run: the input from its first byte, both
// outputs empty.
void start_run(const FakeSystem& system);

// What the run wrote to standard output and standard error.
std::string_view standard_output();
std::string_view standard_error();

// How many bytes of the input have been delivered so far.
std::size_t input_delivered();

// The length standard output had when the first byte of a report went to
// standard error; its whole length when there was no report.
std::size_t standard_output_before_report();

// Thrown by end_process: the run is over with `status`.
struct ProcessEnded {
  int status;
};

}  // namespace fuzzing
