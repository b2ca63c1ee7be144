// The console unit: the record that carries an output record or an input line
// between the program and the terminal, and the arrangement of those records.
//
// When standard input and standard output are both terminals, one record
// serves writes and reads in turn (its handle is switched at the start of each
// statement and its one buffer holds a record or a line). Otherwise there is
// one record per direction, each with its own buffer and flags. Either way the
// unit is called "CON" in the error reports.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "support/error_numbers.hpp"

namespace console {

// Bytes of an output record or an input line held at once: one read takes at
// most this many bytes, a longer record is sent in pieces of this size.
inline constexpr int console_buffer_size = 132;

// How standard input delivers its bytes; asked once, when the console starts.
enum class InputDevice : std::uint8_t {
  stream,         // a file or a pipe: lines are found in the bytes as they come
  line_terminal,  // a terminal whose line input delivers one edited line per read
  key_terminal,   // a terminal without line input: keys arrive as they are typed
};

struct ConsoleState {
  std::string_view name = "CON";
  int handle = 0;  // 1 (standard output) while writing, 0 (standard input) while reading

  // A record has been written and its line has not been ended yet.
  bool pending_line_end = false;
  // The line control of the record being written has gone out; the record is
  // not complete.
  bool record_begun = false;
  // The buffer holds bytes not yet handed to the operating system.
  bool unwritten_bytes = false;
  // The input has reached end of file.
  bool end_of_file_met = false;

  char buffer[console_buffer_size] = {};
  // Output: next free byte; input: next unread byte. 0 between statements.
  int position = 0;
  // Output: last usable byte (131); input: last valid byte, -1 when empty.
  int end = -1;

  // The run-time error last raised on this record, 0 when none.
  std::uint16_t error_number = 0;

  // Input side. Where the bytes come from (set by open_console).
  InputDevice input_device = InputDevice::stream;
  // The buffer ends inside a line: the last read filled all 132 bytes without
  // reaching the line end, so the next read goes on with the same line. It
  // outlives the read statement, since a later statement may be the one
  // that reaches the rest of the line.
  bool line_open = false;
};

enum class Arrangement : std::uint8_t {
  shared,    // one record for both directions: both handles are terminals
  separate,  // one record per direction
};

// Starts the console unit before the dialogue: decides the arrangement from
// whether standard input and standard output are terminals, clears every
// record, registers the exit routine that ends a pending output line, and
// gives the stop its probe of that line.
void open_console();

// The same with the arrangement chosen by the caller (tests drive the shared
// arrangement through pipes with it).
void open_console(Arrangement arrangement);

// The record write statements use (handle 1).
ConsoleState& output_console();

// The record read statements use (handle 0); the output record itself in the
// shared arrangement.
ConsoleState& input_console();

// Ends a statement that failed on `state`: brings the record into the state a
// report leaves it in (a shared buffer emptied, the end-of-file and
// unwritten-bytes flags cleared, the error recorded; `pending line end`
// untouched, so the exit routine still ends an owed line), then writes the
// run-time error report naming the unit and exits with status 1.
[[noreturn]] void raise_error(ConsoleState& state, support::RunTimeError error);

}  // namespace console
