// Every numbered error of the program and its message, in one place: the
// run-time errors F6xxx of the read and write statements, the kinds of the
// math report M61xx and the errors R600n. Each report's frame is written by
// support/termination.cpp.
#pragma once

#include <cstdint>
#include <string_view>

namespace support {

// F6xxx: the number shown is the enumerator's value.
enum class RunTimeError : std::uint16_t {
  integer_overflow = 6100,     // value or repeat count beyond 32 bits / the base-10 range
  invalid_integer = 6101,      // a character that is no digit of the base
  base_after_base = 6302,      // "#" after a base other than 10: 16#1#2
  base_out_of_range = 6303,    // base below 2 or above 36: 37#1, 1#1
  record_too_long = 6407,      // a terminal line fills the 132-byte buffer; a value beyond 259
  write_access_denied = 6421,  // standard output refuses the write: EACCES, EPERM, EBADF, EIO...
  write_no_space = 6422,       // ENOSPC, EDQUOT, EFBIG on standard output
  read_failed = 6500,          // the system refused the read from standard input
  end_of_file = 6501,          // end of file, or a line ended by Ctrl-Z
  zero_repeat_count = 6502,    // 0*3, *3, 65536*3
  second_repeat_count = 6503,  // 2*3*4
  quoted_integer = 6504,       // '3' or (3) for an integer item
  // Cannot occur in this program: no item has a field of 79 columns or more.
  field_too_wide = 6602,
  // Cannot occur in this program: the console records are static.
  no_console_memory = 6700,
};

// One short line for each number; none is empty.
std::string_view message_text(RunTimeError error);

// M61xx: the kind code of the math report, 0x81 to 0x8C; the report shows
// M61 and the code less 0x80, and the exit status is the code itself.
enum class MathErrorKind : std::uint8_t {
  invalid = 0x81,         // invalid operation: NaN compared, 0/0, inf - inf
  divide_by_zero = 0x83,  // a nonzero value divided by zero
  overflow = 0x84,        // a result or a store beyond its format's range
  // Cannot occur in this program: denormal operands, underflow and inexact
  // results are not reported, and the others belong to operations the
  // program does not use.
  denormal = 0x82,
  underflow = 0x85,
  inexact = 0x86,
  unemulated = 0x87,  // the fallback for a host trap of any other kind
  square_root = 0x88,
  unnamed = 0x89,  // its text is empty
  stack_overflow = 0x8A,
  stack_underflow = 0x8B,
  explicitly_generated = 0x8C,
};

// The kind text after "- floating-point error: "; empty for `unnamed`.
std::string_view kind_text(MathErrorKind error);

// R600n: n is the enumerator's value.
enum class StartupError : std::uint8_t {
  integer_divide_by_zero = 3,  // the host's integer divide trap
  // Cannot occur in this program: the host provides the stack, the
  // floating-point unit and the environment.
  stack_overflow = 0,
  no_floating_point = 2,
  no_environment_space = 9,
};

// The text of the line after "R600n".
std::string_view message_text(StartupError error);

}  // namespace support
