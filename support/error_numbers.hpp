// Run-time error numbers of the read and write statements, one place for all.
#pragma once

#include <cstdint>
#include <string_view>

namespace support {

enum class RunTimeError : std::uint16_t {
  integer_overflow = 6100,   // value or repeat count beyond 32 bits / base-10 range
  invalid_integer = 6101,    // a character that is no digit of the base
  base_after_base = 6302,    // "#" after a base other than 10: 16#1#2
  base_out_of_range = 6303,  // base below 2 or above 36: 37#1, 1#1
  record_too_long =
      6407,            // a terminal line fills the 132-byte buffer; a value beyond 259 characters
  read_failed = 6500,  // the system refused the read from standard input
  end_of_file = 6501,  // end of file, or a line ended by Ctrl-Z
  zero_repeat_count = 6502,    // 0*3, *3, 65536*3
  second_repeat_count = 6503,  // 2*3*4
  quoted_integer = 6504,       // '3' or (3) for an integer item
  write_access_denied = 6421,  // standard output refuses the write: EACCES, EPERM, EBADF, EIO...
  write_no_space = 6422,       // ENOSPC, EDQUOT, EFBIG on standard output
  field_too_wide = 6602,       // a numeric field of 79 columns or more
  no_console_memory = 6700,    // no memory for a console record (never raised here)
};

// One short line for each number; never empty for the numbers above.
std::string_view message_text(RunTimeError error);

}  // namespace support
