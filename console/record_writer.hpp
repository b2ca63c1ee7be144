// The record writer: one write statement builds one free-format record from
// typed items and sends it to the console, for example
//
//   console::Record{}.text(" ZMAX = ").real(ZMAX).end();
//
// A record starts with a leading blank that the console takes as its
// line-control character and does not show. Text is placed as it is; a
// number is right-justified in its field (11 columns for an integer, 15 for
// a single, 24 for a double), and a number right after another gets one
// separating blank beyond its field. A line holds 79 columns besides the
// leading blank: text that reaches the end of the line is continued in a
// new record, a number that does not fit moves to a new record whole. The
// line end of a record is sent late, in front of whatever next appears on
// the console (see console_state.hpp).
#pragma once

#include <cstdint>
#include <string_view>

namespace console {

class Record {
 public:
  // Starts a write statement on the console.
  Record();
  Record(const Record&) = delete;
  Record& operator=(const Record&) = delete;

  // The items, in the order they appear. Each value is taken as the call is
  // made; nothing is held by reference.
  [[nodiscard]] Record& text(std::string_view characters);
  [[nodiscard]] Record& integer(std::int32_t value);
  [[nodiscard]] Record& real(float value);
  [[nodiscard]] Record& real(double value);
  // No other type is an item: a conversion on the way would change the text.
  Record& integer(auto value) = delete;
  Record& real(auto value) = delete;
  // A number already laid out by number_layout (format_integer or
  // format_real, no blank fill), placed as integer() and real() place theirs
  // in a field of `field_width` columns: 11, 15 or 24.
  [[nodiscard]] Record& laid_out(std::string_view number, int field_width);

  // Completes the record and sends it; the statement is done. Every failure
  // ends the program through the run-time error report instead.
  void end();

 private:
  void place_number(std::string_view number, int width);
  void put_text(std::string_view characters);
  void send();

  // Leading blank and 79 columns.
  static constexpr int line_columns = 79;
  char bytes_[1 + line_columns] = {};
  int length_ = 0;       // bytes of the record so far, the leading blank included
  int owed_blanks_ = 1;  // blanks due in front of the next characters; 1 is the leading blank
  int columns_left_ = line_columns;  // columns still free, not counting the leading blank
  bool separator_due_ = false;       // the last item was a number: a following one needs a blank
};

}  // namespace console
