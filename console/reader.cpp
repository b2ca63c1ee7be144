#include "console/reader.hpp"

#include <cstddef>
#include <cstring>

#include "console/console_state.hpp"
#include "support/platform.hpp"
#include "support/termination.hpp"

namespace console {

namespace {

constexpr char line_feed = 0x0A;
constexpr char carriage_return = 0x0D;
constexpr char end_of_file_mark = 0x1A;  // Ctrl-Z
constexpr char tab = 0x09;
constexpr char apostrophe = '\'';

// The value buffer holds 259 characters and the zero byte behind them.
constexpr int value_buffer_size = 260;
constexpr int max_value_length = value_buffer_size - 1;
// A quoted value keeps no more characters than the item has bytes.
constexpr int quoted_item_size = 4;

enum class ValueState { plain, parenthesised, quoted };

// The scanner state of one read statement.
struct ScannerState {
  std::uint16_t repeat_count = 0;  // further items that would take the current value
  bool line_finished = false;      // a line end ended the value: its line is disposed of
  char value_buffer[value_buffer_size] = {};
  int value_length = 0;
  ValueState value_state = ValueState::plain;
};

// One read statement in progress on the input line.
class ReadStatement {
 public:
  bool line_finished() const { return scanner_.line_finished; }

  void scan_value(std::int32_t& target);
  void finish_line();

 private:
  char fill_line();
  long read_line_of_keys();
  long read_stream();
  char take_byte();
  void keep(char byte);
  std::int32_t converted(const char* text);
  void check_line_for_end_mark(int start, const char* before_buffer);
  [[noreturn]] static void fail(support::RunTimeError error) { raise_error(error); }
  // A terminal of either kind holds one line in the buffer: what is left of
  // it when the value is found is dropped with the buffer.
  static bool is_terminal() { return input_device() != InputDevice::stream; }

  InputLine& line_ = input_line();
  ScannerState scanner_;
};

// Whether the line whose line end (LF) is at `line_feed_index` in `bytes` is
// an end-of-input mark: its last character before the line end (LF, or CR
// LF) is Ctrl-Z. "12^Z\n" and "^Z\r\n" end the input, and the characters in
// front of the Ctrl-Z are not read. The line begins at `line_start`; for a
// line that began in the piece before, `before_buffer` holds that piece's
// last two bytes (indexes -2 and -1), else it is nullptr.
bool ends_in_end_of_file_mark(const char* bytes, int line_feed_index, int line_start,
                              const char* before_buffer) {
  const auto byte_at = [&](int index) -> char {
    if (index >= line_start && index >= 0) return bytes[index];
    if (before_buffer != nullptr && index >= -2) return before_buffer[2 + index];
    return line_feed;  // before the line: neither CR nor Ctrl-Z
  };
  int last = line_feed_index - 1;
  if (byte_at(last) == carriage_return) --last;
  return byte_at(last) == end_of_file_mark;
}

// The digit value of a character: 0-9, then A-Z or a-z as 10-35; 36 for a
// character that is a digit of no base.
unsigned digit_value(char character) {
  if (character >= '0' && character <= '9') return static_cast<unsigned>(character - '0');
  if (character >= 'A' && character <= 'Z') return static_cast<unsigned>(character - 'A') + 10;
  if (character >= 'a' && character <= 'z') return static_cast<unsigned>(character - 'a') + 10;
  return 36;
}

// A terminal without line input hands over the keys as they are typed: the
// line is built from them up to its line end, one byte per read, so that
// what is typed ahead stays with the terminal for the reads that follow, as
// with line input. Enter gives CR where the terminal does not turn it into
// LF; the line ends there as at LF. Typing "1", "2", Enter -> "12\n", the
// selection 12, not a selection 1 and a count 2.
long ReadStatement::read_line_of_keys() {
  long delivered = 0;
  while (delivered < console_buffer_size) {
    const long more =
        support::platform::read_some(support::platform::standard_input, line_.bytes + delivered, 1);
    if (more < 0) return delivered > 0 ? delivered : -1;
    if (more == 0) break;
    const char key = line_.bytes[delivered++];
    if (key == carriage_return) line_.bytes[delivered - 1] = line_feed;
    if (key == carriage_return || key == line_feed) break;
  }
  return delivered;
}

// A pipe hands over only what its writer has sent so far, which may end
// inside a line: the read goes on until the bytes end with a line end, fill
// the buffer, or meet the end of the input, so a line is read as it would be
// from a file. "1" then "23\n" -> "123\n", not "1" and "23". Nothing beyond a
// line end is waited for, so a writer that sends one line per prompt is
// answered at once. A failure after the first bytes leaves them to be read
// as they are; the next read meets it again.
long ReadStatement::read_stream() {
  long delivered = support::platform::read_some(support::platform::standard_input, line_.bytes,
                                                console_buffer_size);
  while (delivered > 0 && delivered < console_buffer_size &&
         line_.bytes[delivered - 1] != line_feed) {
    const long more =
        support::platform::read_some(support::platform::standard_input, line_.bytes + delivered,
                                     static_cast<std::size_t>(console_buffer_size - delivered));
    if (more <= 0) break;
    delivered += more;
  }
  return delivered;
}

// Ends the input when the line that begins at `start` is an end-of-input
// mark. A line is judged when it is reached, as a whole, wherever the reads
// that brought it happened to end; a line whose end has not arrived yet is
// judged when it does (fill_line, with the bytes of the piece before).
void ReadStatement::check_line_for_end_mark(int start, const char* before_buffer) {
  const char* const first = line_.bytes + start;
  const char* const past_end = line_.bytes + line_.end + 1;
  const void* found = std::memchr(first, line_feed, static_cast<std::size_t>(past_end - first));
  if (found == nullptr) return;  // the line goes on in the next read
  const auto line_feed_index = static_cast<int>(static_cast<const char*>(found) - line_.bytes);
  if (ends_in_end_of_file_mark(line_.bytes, line_feed_index, start, before_buffer)) {
    fail(support::RunTimeError::end_of_file);
  }
}

char ReadStatement::fill_line() {
  // A line the last read left open goes on here; the last two bytes of it
  // are kept for judging its end once that arrives.
  const bool continues_line = line_.line_open;
  const char before_buffer[2] = {line_.bytes[console_buffer_size - 2],
                                 line_.bytes[console_buffer_size - 1]};
  line_.line_open = false;
  // One read: from a terminal with line input one typed line, from a
  // terminal without it the keys up to the line end, from a file the next
  // 132 bytes or what is left of them, from a pipe as much of them as has
  // come, up to a line end. A read the system refuses ends the statement.
  long delivered = 0;
  switch (input_device()) {
    case InputDevice::line_terminal:
      delivered = support::platform::read_some(support::platform::standard_input, line_.bytes,
                                               console_buffer_size);
      break;
    case InputDevice::key_terminal:
      delivered = read_line_of_keys();
      break;
    case InputDevice::stream:
      delivered = read_stream();
      break;
  }
  if (delivered < 0) fail(support::RunTimeError::read_failed);
  // Trailing Ctrl-Z and zero bytes are dropped and left in the file for a
  // later reader: "7\n^Z^Z" keeps "7\n" and moves back by 2.
  int count = static_cast<int>(delivered);
  while (count > 0 &&
         (line_.bytes[count - 1] == end_of_file_mark || line_.bytes[count - 1] == '\0')) {
    --count;
  }
  if (count < delivered) {
    support::platform::move_position_back(support::platform::standard_input, delivered - count);
  }
  line_.position = 0;
  line_.end = count - 1;
  // Nothing left: end of file. A line the last read left open ends there
  // first, as any last line without a line end does, whichever statement
  // reaches it: 130 blanks and "42" -> 42; "2\n5\n", 127 blanks and "0" -> 2,
  // 5 and 0.
  if (count == 0 && !continues_line) fail(support::RunTimeError::end_of_file);
  if (count == 0) {
    line_.bytes[0] = line_feed;
    line_.end = 0;
  }
  // A last line without a line end is read like any other.
  if (count > 0 && count < console_buffer_size && line_.bytes[count - 1] != line_feed) {
    line_.bytes[count] = line_feed;
    line_.end = count;
  }
  // A terminal line that does not fit the buffer; elsewhere the line goes on
  // in the next read.
  const bool full_inside_line = count == console_buffer_size && line_.bytes[count - 1] != line_feed;
  if (full_inside_line && is_terminal()) fail(support::RunTimeError::record_too_long);
  line_.line_open = full_inside_line;
  // A line ended by Ctrl-Z ends the input: the line that goes on here, or
  // the one that starts here.
  check_line_for_end_mark(0, continues_line ? before_buffer : nullptr);
  // Hand out the first byte.
  line_.position = 1;
  return line_.bytes[0];
}

char ReadStatement::take_byte() {
  if (line_.position > line_.end) return fill_line();
  // A line that starts within the buffer is judged as it is reached:
  // "2\n5\n^Z\n" from a file gives the 2 and the 5 before the end.
  if (line_.position > 0 && line_.bytes[line_.position - 1] == line_feed) {
    check_line_for_end_mark(line_.position, nullptr);
  }
  return line_.bytes[line_.position++];
}

void ReadStatement::finish_line() {
  if (is_terminal()) {
    // The terminal delivers one line per read: dropping the buffer drops the
    // rest of the typed line. At position 0 nothing of the line has been
    // taken yet, so it is taken first (a new line when the buffer is empty).
    if (line_.position == 0) (void)take_byte();
    line_.position = 0;
    line_.end = -1;
  } else {
    // From a file or a pipe: up to and including the next LF.
    while (take_byte() != line_feed) {
    }
  }
  input_line_finished();
}

// Appends a character to the value. A value longer than the buffer ends the
// statement rather than run past it.
void ReadStatement::keep(char byte) {
  if (scanner_.value_length == max_value_length) fail(support::RunTimeError::record_too_long);
  scanner_.value_buffer[scanner_.value_length++] = byte;
}

// The value of the zero-terminated `text`, or the end of the statement with
// the error of its conversion.
std::int32_t ReadStatement::converted(const char* text) {
  const IntegerConversion conversion = convert_integer(text);
  if (conversion.error) fail(*conversion.error);
  return conversion.value;
}

// The read statement has one item, so a value is always scanned from the
// input (a repeat count only decides what a blank after it means).
void ReadStatement::scan_value(std::int32_t& target) {
  ScannerState& scanner = scanner_;
  scanner.line_finished = false;
  scanner.value_state = ValueState::plain;
  scanner.value_length = 0;
  for (;;) {
    // The next byte, from a new line when the buffer is used up.
    char byte = take_byte();

    // The line end disposes of its line and counts as a blank.
    if (byte == carriage_return || byte == line_feed) {
      --line_.position;
      finish_line();
      if (scanner.value_state == ValueState::quoted) {
        // A quoted value goes on over the next line, less its first byte.
        (void)take_byte();
        continue;
      }
      // The line is done when the blank it stands for ends the value: after
      // characters, or after a count ("2*" and Enter is a null value; the read
      // ends with the typed line instead of waiting for another).
      if (scanner.value_length > 0 ||
          (scanner.repeat_count > 0 && scanner.value_state == ValueState::plain)) {
        scanner.line_finished = true;
      }
      byte = ' ';
    }

    // Quoted: '' is one apostrophe, an apostrophe and anything else ends the
    // value; "'3'" is refused at the end, "''" is null.
    if (scanner.value_state == ValueState::quoted) {
      if (byte != apostrophe) {
        if (scanner.value_length < quoted_item_size) {
          scanner.value_buffer[scanner.value_length++] = byte;
        }
        continue;
      }
      const char next = take_byte();
      if (next == apostrophe) {
        if (scanner.value_length < quoted_item_size) {
          scanner.value_buffer[scanner.value_length++] = apostrophe;
        }
        continue;
      }
      if (next == line_feed) --line_.position;  // the line end stays for finish_line
      break;
    }

    // Blanks and tabs before a value are skipped ("  3" -> 3); after one they
    // end it ("3 4" -> 3), and so they do after a count ("2* " is null).
    if (byte == ' ' || byte == tab) {
      if (scanner.value_length == 0 && scanner.repeat_count == 0) continue;
      if (scanner.value_state == ValueState::parenthesised) continue;
      break;
    }

    // The openings of parenthesised and quoted values, and the close of a
    // parenthesised one.
    if (byte == '(' && scanner.value_length == 0) {
      scanner.value_state = ValueState::parenthesised;
      continue;
    }
    if (byte == ')' && scanner.value_state == ValueState::parenthesised) break;
    if (byte == apostrophe && scanner.value_length == 0) {
      scanner.value_state = ValueState::quoted;
      continue;
    }

    // A repeat count: "2*3" -> 3, "2*3*4" and "0*3" are refused.
    if (byte == '*') {
      if (scanner.repeat_count != 0) fail(support::RunTimeError::second_repeat_count);
      scanner.value_buffer[scanner.value_length] = '\0';
      const auto count =
          static_cast<std::uint16_t>(static_cast<std::uint32_t>(converted(scanner.value_buffer)));
      if (count == 0) fail(support::RunTimeError::zero_repeat_count);  // 65536*3: low 16 bits 0
      scanner.repeat_count = static_cast<std::uint16_t>(count - 1);
      scanner.value_length = 0;
      continue;
    }

    // A comma ends a value, or is a null value before any ("," -> null);
    // within parentheses it is part of the value. A slash ends the value;
    // anything else belongs to it.
    if (byte == ',' && scanner.value_state == ValueState::parenthesised) {
      keep(byte);
      continue;
    }
    if (byte == ',' || byte == '/') break;
    keep(byte);
  }

  // The end of the value: a null value stores nothing.
  if (scanner.value_length == 0) return;
  if (scanner.value_state != ValueState::plain) fail(support::RunTimeError::quoted_integer);
  scanner.value_buffer[scanner.value_length] = '\0';
  target = converted(scanner.value_buffer);
}

}  // namespace

void read_integer(std::int32_t& target) {
  support::statement_kind = support::StatementKind::read;
  // The line the last record left open ends before the user types.
  start_read();
  ReadStatement statement;
  statement.scan_value(target);
  // The rest of the line is dropped, unless the line end itself ended the
  // value.
  if (!statement.line_finished()) statement.finish_line();
}

IntegerConversion convert_integer(const char* text) {
  const char* next = text;
  // An optional sign.
  const bool negative = *next == '-';
  if (*next == '+' || *next == '-') ++next;

  std::uint32_t base = 10;
  std::uint32_t value = 0;
  for (;; ++next) {
    // Digits of the base, the value held in 32 unsigned bits.
    const unsigned digit = digit_value(*next);
    if (digit < base) {
      const std::uint64_t grown = std::uint64_t{value} * base + digit;
      if (grown > 0xFFFFFFFFu) return {0, support::RunTimeError::integer_overflow};
      value = static_cast<std::uint32_t>(grown);
      continue;
    }
    // "#": the digits so far are the base. 16#FF -> 255, #ff and 0#FF -> 255
    // (no base is 16), 10#7 -> 7 with the decimal range test.
    if (*next == '#') {
      if (base != 10) return {0, support::RunTimeError::base_after_base};  // 16#1#2
      if (value == 0) {
        base = 16;
      } else if (value < 2 || value > 36) {
        // 1#1, 37#1; 256#1 and 65536#1 too: a base is judged by its whole value.
        return {0, support::RunTimeError::base_out_of_range};
      } else {
        base = value;
      }
      value = 0;
      continue;
    }
    // The decimal range, tested once the digits end: 2147483648 is refused,
    // 16#FFFFFFFF -> -1 is not.
    if (base == 10 && value >= 0x80000000u) return {0, support::RunTimeError::integer_overflow};
    // Only the end of the text may follow: 3x, 3.0, 16#G are refused.
    if (*next != '\0') return {0, support::RunTimeError::invalid_integer};
    break;
  }
  // The sign, in two's complement.
  if (negative) value = 0u - value;
  return {static_cast<std::int32_t>(value), std::nullopt};
}

}  // namespace console
