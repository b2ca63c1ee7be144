// The integer reader: one free-format read statement takes one line from
// standard input and stores the whole number it holds, for example
//
//   console::read_integer(IGEN);
//
// A read first lets the console end the output line the prompt left open
// (in the shared arrangement, where the prompt and the typed line share the
// terminal), then scans one value: blanks, tabs and empty lines are
// skipped; a value ends at a blank, a tab, ",", "/" or the line end;
// "count*value" repeats a value; a separator alone is a null value that
// leaves the variable as it was. Whatever follows the value on its line is
// dropped.
#pragma once

#include <cstdint>
#include <optional>

#include "support/error_numbers.hpp"

namespace console {

// Performs one read statement into `target`, written only when a value has
// converted. Every failure ends the program through the run-time error
// report instead of returning.
void read_integer(std::int32_t& target);

// The outcome of converting the characters of one value.
struct IntegerConversion {
  std::int32_t value = 0;
  std::optional<support::RunTimeError> error;  // set when the text is refused
};

// The 32-bit value of `text`, [sign] [base "#"] digits up to its terminating
// zero byte; requires `text` to be zero-terminated. Decimal values lie in
// -2147483647..2147483647; in another base every 32-bit pattern is a value.
IntegerConversion convert_integer(const char* text);

}  // namespace console
