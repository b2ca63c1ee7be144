// How the program ends: the stop, the numbered reports and the exit sequence.
// Every way out of the program passes through exit_program or
// quick_exit_program; none of these functions returns.
#pragma once

#include <cstdint>
#include <string_view>

#include "support/error_numbers.hpp"

namespace support {

// The statement that is running; it selects the statement part of a report.
enum class StatementKind : std::uint8_t {
  none = 0,
  close = 1,             // the exit routine that closes the console
  write = 2,             // a write statement
  read = 7,              // a read statement
  console_startup = 15,  // opening the console before the dialogue
};

extern StatementKind statement_kind;

// Kind codes of the math report; the exit status is the code itself.
enum class MathErrorKind : std::uint8_t {
  invalid = 0x81,
  denormal = 0x82,
  divide_by_zero = 0x83,
  overflow = 0x84,
  underflow = 0x85,
  inexact = 0x86,
  unemulated = 0x87,
  square_root = 0x88,
  unnamed = 0x89,
  stack_overflow = 0x8A,
  stack_underflow = 0x8B,
  explicitly_generated = 0x8C,
};

// Start-up errors R600n.
enum class StartupError : std::uint8_t {
  stack_overflow = 0,
  no_floating_point = 2,
  integer_divide_by_zero = 3,
  no_environment_space = 9,
};

using ExitRoutine = void (*)();

// Adds a routine called by exit_program, the last registered first.
// Returns false when the table of 32 routines is full.
bool register_exit_routine(ExitRoutine routine);

// Tells the stop whether the output line of the console is still owed its
// line end; set by the console when it starts.
using PendingLineProbe = bool (*)();
void set_pending_line_probe(PendingLineProbe probe);

// Ends any owed output line, writes "Stop - Program terminated." and exits 0.
[[noreturn]] void stop_program();

// The full exit sequence: exit routines, host clean-up, process end with the
// low 8 bits of `code`.
[[noreturn]] void exit_program(std::uint16_t code);

// The exit sequence without the exit routines.
[[noreturn]] void quick_exit_program(std::uint16_t code);

// The run-time error report of a failed read or write statement on
// `unit_name`, then exit status 1.
[[noreturn]] void report_io_error(RunTimeError error, std::string_view unit_name);

// The math report M61xx, then the exit status of the kind code.
[[noreturn]] void report_math_error(MathErrorKind kind);

// The R600n report and the ending that goes with it.
[[noreturn]] void report_startup_error(StartupError error);

}  // namespace support
