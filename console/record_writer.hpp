// The record writer: one free-format write statement builds one record on the
// console from the items of its descriptor.
//
// A record starts with a leading blank that the console takes as its
// line-control character and does not show. The line end of a record is sent
// late, in front of whatever next appears on the console (the next record, a
// read, the stop or the exit), so the cursor stays behind the last character
// of a record until then.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "console/console_state.hpp"
#include "console/statement_descriptor.hpp"

namespace console {

// Performs one write statement on the output record and returns 0. Every
// failure ends the program through the run-time error report instead of
// returning.
std::uint16_t write_statement(const StatementDescriptor& descriptor,
                              std::span<const Argument> arguments);

// One write statement whose only item is the character constant `text`
// (descriptor 00 AB 20 <length> 00): a menu line or a prompt. Requires at
// most 255 characters.
void write_text_record(std::string_view text);

// Columns of one console line, not counting the record's leading blank.
inline constexpr int line_columns = 79;

// The placement state of the write statement now running.
struct StatementState {
  int owed_blanks = 1;  // blanks due in front of the next characters; 1 is the leading blank
  int columns_left = line_columns;  // columns still free on the current line
  bool separator_due = false;       // the last item was a number: a following one needs a blank
  int record_length = 0;            // bytes put into the record, the leading blank included
};

// Puts the owed blanks and then `count` characters into the record; when the
// 132-byte buffer runs out, the part built so far goes out as a piece of the
// record and filling starts again at the front.
void put_text(ConsoleState& console, StatementState& statement, const char* text,
              std::size_t count);

// Completes the record and sends it: an empty record becomes one blank; the
// first character turns into line-control bytes (or none); the line is left
// owed its line end.
void end_record(ConsoleState& console, StatementState& statement);

// Sends the line-control bytes that stand for `character` ("1" form feed, "+"
// back to the line start, "0" an empty line, any other a line end) on the
// record's handle, standard output when the record is reading.
void line_control(ConsoleState& console, char character);

}  // namespace console
