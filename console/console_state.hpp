// The console unit "CON": the owner of the line end a record leaves owed on
// standard output, and of the input line the reads take their bytes from.
//
// When standard input and standard output are both terminals, one record
// serves writes and reads in turn (the shared arrangement): the typed line
// appears on the terminal right behind the prompt, so a read ends the
// prompt's line itself and the typed line's own line end then stands for
// it. Otherwise there is one record per direction (the separate
// arrangement): a read leaves standard output alone, and the owed line end
// comes in front of the next record or at the exit.
//
// The line end owed on standard output is written in exactly three places:
// in front of the next record (send_record), at the start of a read in the
// shared arrangement (start_read), and at the exit (the console's closing).
#pragma once

#include <cstdint>
#include <string_view>

#include "support/error_numbers.hpp"

namespace console {

// Bytes of an input line held at once: one read of standard input takes at
// most this many.
inline constexpr int console_buffer_size = 132;

// How standard input delivers its bytes; asked once, when the console starts.
enum class InputDevice : std::uint8_t {
  stream,         // a file or a pipe: lines are found in the bytes as they come
  line_terminal,  // a terminal whose line input delivers one edited line per read
  key_terminal,   // a terminal without line input: keys arrive as they are typed
};

enum class Arrangement : std::uint8_t {
  shared,    // one record for both directions: both handles are terminals
  separate,  // one record per direction
};

// Starts the console unit before the dialogue: asks the system, once, how
// standard input delivers its bytes, and takes the shared arrangement when
// it and standard output are terminals; nothing is owed and the input line
// is empty; the console's closing becomes the routine of the exit sequence.
void open_console();

// The same with the arrangement chosen by the caller (tests drive the shared
// arrangement through pipes with it).
void open_console(Arrangement arrangement);

// How standard input delivers its bytes, as open_console found it.
InputDevice input_device();

// Sends one complete record on standard output: its first character turns
// into line control, the rest follows, and the record's line is then owed
// its end. A failed write ends the program with F6422 (no space) or F6421.
// Requires a record of at least one byte.
void send_record(std::string_view record);

// Whether standard output owes the line end of the last record.
bool output_line_owed();

// The bytes of the current input line, or of the current piece of it.
struct InputLine {
  char bytes[console_buffer_size] = {};
  int position = 0;  // the next byte to take
  int end = -1;      // the last valid byte; -1 when the line is empty
  // The buffer ends inside a line: the last read filled all 132 bytes
  // without reaching the line end, so the next read goes on with the same
  // line. It outlives the read statement, since a later statement may be
  // the one that reaches the rest of the line.
  bool line_open = false;
};

InputLine& input_line();

// Starts a read statement. In the shared arrangement a line owed its end is
// ended now, before the user types, and the input line is emptied.
void start_read();

// The read has disposed of the rest of its input line; in the shared
// arrangement the typed line's line end has ended the owed line.
void input_line_finished();

// Ends the running statement with the run-time error report naming "CON",
// then the exit sequence with status 1. A line still owed on standard output
// is ended at the exit.
[[noreturn]] void raise_error(support::RunTimeError error);

}  // namespace console
