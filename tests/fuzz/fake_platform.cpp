// The operating-system layer of support/platform.hpp over memory, for the
// fuzz targets (see fake_platform.hpp).

#include "tests/fuzz/fake_platform.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/platform.hpp"

namespace fuzzing {

namespace {

FakeSystem system_now;
std::size_t next_input = 0;  // index of the next byte standard input delivers
std::string output_bytes;
std::string error_bytes;
std::size_t output_before_report = std::string::npos;

// A call the program may never make: the run is a finding.
[[noreturn]] void misuse(const char* what) {
  std::fprintf(stderr, "fake platform: %s\n", what);
  std::abort();
}

std::string* sink_of(int handle) {
  if (handle == support::platform::standard_output) return &output_bytes;
  if (handle == support::platform::standard_error) {
    if (output_before_report == std::string::npos) output_before_report = output_bytes.size();
    return &error_bytes;
  }
  misuse("write to a handle other than standard output or standard error");
}

}  // namespace

void start_run(const FakeSystem& system) {
  system_now = system;
  next_input = 0;
  output_bytes.clear();
  error_bytes.clear();
  output_before_report = std::string::npos;
}

std::string_view standard_output() {
  return output_bytes;
}

std::string_view standard_error() {
  return error_bytes;
}

std::size_t input_delivered() {
  return next_input;
}

std::size_t standard_output_before_report() {
  return output_before_report == std::string::npos ? output_bytes.size() : output_before_report;
}

}  // namespace fuzzing

namespace support::platform {

using fuzzing::system_now;

WriteOutcome write_all(int handle, const void* bytes, std::size_t count) {
  fuzzing::sink_of(handle)->append(static_cast<const char*>(bytes), count);
  return WriteOutcome::written;
}

void write_ignoring_errors(int handle, const void* bytes, std::size_t count) {
  (void)write_all(handle, bytes, count);
}

long read_some(int handle, void* buffer, std::size_t capacity) {
  if (handle != standard_input) fuzzing::misuse("read from a handle other than standard input");
  if (capacity == 0) fuzzing::misuse("read of no bytes");
  const std::span<const std::uint8_t> input = system_now.input;
  if (fuzzing::next_input == input.size()) return system_now.read_fails_at_end ? -1 : 0;
  std::size_t count = std::min(capacity, input.size() - fuzzing::next_input);
  if (system_now.input_is_terminal) {
    // The terminal's line input: one line, or as much of it as fits.
    const auto* line_start = input.data() + fuzzing::next_input;
    const auto* line_feed = std::find(line_start, line_start + count, std::uint8_t{0x0A});
    if (line_feed != line_start + count)
      count = static_cast<std::size_t>(line_feed - line_start) + 1;
  } else if (system_now.pipe_piece != 0) {
    count = std::min(count, system_now.pipe_piece);
  }
  std::copy_n(input.data() + fuzzing::next_input, count, static_cast<std::uint8_t*>(buffer));
  fuzzing::next_input += count;
  return static_cast<long>(count);
}

bool is_character_device(int handle) {
  if (handle == standard_input) return system_now.input_is_terminal;
  if (handle == standard_output) return system_now.output_is_terminal;
  return false;
}

void move_position_back(int handle, long count) {
  if (handle != standard_input) fuzzing::misuse("seek on a handle other than standard input");
  // Only a regular file seeks; the program moves back only over bytes it has
  // just been handed.
  if (system_now.input_is_terminal || system_now.pipe_piece != 0) return;
  if (count < 0 || static_cast<std::size_t>(count) > fuzzing::next_input) {
    fuzzing::misuse("move back before the start of the input");
  }
  fuzzing::next_input -= static_cast<std::size_t>(count);
}

LocalTimeOfDay local_time_of_day() {
  return LocalTimeOfDay{0, 0, 0, 0};
}

void prepare_time_of_day() {}

void set_extended_precision() {}

void enable_float_traps() {}
void disable_float_traps() {}
void install_fault_handler(FaultHandler) {}
void remove_fault_handler() {}

void end_process(int status) {
  throw fuzzing::ProcessEnded{status};
}

void discard_typed_input() {}
void ignore_broken_pipe() {}
void fail_writes_beyond_size_limit() {}

// The command-line mode's commands are not run: its clock, interrupt flag,
// terminal and signals are inert.
std::int64_t process_cpu_time_ns() {
  return 0;
}

void enlarge_pipe(int, std::size_t) {}
void watch_for_interrupt() {}
bool interrupt_requested() {
  return false;
}

int termination_signal() {
  return 0;
}
std::string signal_name(int signal_number) {
  return "signal " + std::to_string(signal_number);
}
void end_by_signal(int) {
  fuzzing::misuse("an end by a signal");
}
bool standard_handle_was_closed(int) {
  return false;
}
int terminal_columns(int) {
  return 0;
}

// Only the command line's parser runs, which opens no file: a command that
// would is never started.
int open_output_file(const std::string&, OutputFile&) {
  fuzzing::misuse("a results file opened");
}
int write_output(int descriptor, const void* bytes, std::size_t count) {
  if (descriptor != standard_output) fuzzing::misuse("a results file written");
  (void)write_all(descriptor, bytes, count);
  return 0;
}
int commit_output_file(OutputFile&) {
  fuzzing::misuse("a results file committed");
}
void discard_output_file(OutputFile&) {
  fuzzing::misuse("a results file discarded");
}

TerminalInput terminal_input(int handle) {
  if (handle == standard_input && system_now.input_is_terminal) return TerminalInput::lines;
  return TerminalInput::none;
}

bool is_character_device(int, TerminalInput input) {
  return input != TerminalInput::none;
}

}  // namespace support::platform
