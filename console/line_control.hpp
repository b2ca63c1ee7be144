// Line control: the first character of a record is not shown but says how
// the record meets the line before it.
#pragma once

#include <string_view>

namespace console {

// The bytes sent in front of the rest of a record whose first character is
// `first`. With a line owed its end every character ends that line in its
// own way; on a fresh line only "1" and "+" act, "0" gives one line end and
// any other character nothing, so the first record of a run shows no line
// end before it.
//   "1": CR LF FF BS SP CR (form feed)   "+": CR (back to the line start)
//   "0": CR LF CR LF (an empty line)     any other, the blank too: CR LF
constexpr std::string_view line_control(char first, bool line_owed) {
  switch (first) {
    case '1':
      return "\r\n\f\b \r";
    case '+':
      return "\r";
    case '0':
      return line_owed ? "\r\n\r\n" : "\r\n";
    default:
      return line_owed ? "\r\n" : "";
  }
}

}  // namespace console
