// How the program ends: the stop, the numbered reports and the exit sequence.
// Every way out of the program passes through here; none of these functions
// returns.
#pragma once

#include <cstdint>
#include <string_view>

#include "support/error_numbers.hpp"

namespace support {

// The statement that is running; it selects the statement part of a report.
enum class StatementKind : std::uint8_t {
  none = 0,
  close = 1,             // the console's closing at exit
  write = 2,             // a write statement
  read = 7,              // a read statement
  console_startup = 15,  // opening the console before the dialogue
};

extern StatementKind statement_kind;

// The console's closing, the one routine of the exit sequence. It writes
// `stop_text` on standard output (empty unless the program ends at the stop)
// and ends any line a record still owes, in the order the console decides.
// Until the console registers its own, the closing writes `stop_text` alone.
using ConsoleClosing = void (*)(std::string_view stop_text);
void register_console_closing(ConsoleClosing closing);

// "Stop - Program terminated." on the console, then the exit sequence with 0.
[[noreturn]] void stop_program();

// The exit sequence: the console's closing, the host clean-up, then the
// process end with the low 8 bits of `code`.
[[noreturn]] void exit_program(std::uint16_t code);

// The run-time error report of a failed read or write statement on
// `unit_name`, then the exit sequence with 1.
[[noreturn]] void report_io_error(RunTimeError error, std::string_view unit_name);

// The math report M61xx, then the exit sequence with the kind code.
[[noreturn]] void report_math_error(MathErrorKind kind);

// The R600n report. The integer divide trap ends through the exit sequence;
// the others end before the console exists, so the closing is skipped.
[[noreturn]] void report_startup_error(StartupError error);

}  // namespace support
