#include "console/reader.hpp"

#include <cstddef>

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
  char take_byte();
  void keep(char byte);
  std::int32_t converted(const char* text);
  [[noreturn]] static void fail(support::RunTimeError error) { raise_error(error); }
  static bool is_terminal() {
    return support::platform::is_character_device(support::platform::standard_input);
  }

  InputLine& line_ = input_line();
  ScannerState scanner_;
  // The last read filled the buffer inside a line: the line goes on in the
  // next read.
  bool line_open_ = false;
};

// Whether the delivered bytes are a line whose last character before its line
// end (LF, or CR LF) is Ctrl-Z: "12^Z\n" and "^Z\r\n" end the input, and the
// characters in front of the Ctrl-Z are not read.
bool ends_in_end_of_file_mark(const char* bytes, int count) {
  if (count < 2 || bytes[count - 1] != line_feed) return false;
  int last = count - 2;
  if (bytes[last] == carriage_return) --last;
  return last >= 0 && bytes[last] == end_of_file_mark;
}

// The digit value of a character: 0-9, then A-Z or a-z as 10-35; 36 for a
// character that is a digit of no base.
unsigned digit_value(char character) {
  if (character >= '0' && character <= '9') return static_cast<unsigned>(character - '0');
  if (character >= 'A' && character <= 'Z') return static_cast<unsigned>(character - 'A') + 10;
  if (character >= 'a' && character <= 'z') return static_cast<unsigned>(character - 'a') + 10;
  return 36;
}

char ReadStatement::fill_line() {
  // One read: from the terminal one typed line, from a file the next 132
  // bytes or what is left of them. A read the system refuses ends the
  // statement.
  long delivered = support::platform::read_some(support::platform::standard_input, line_.bytes,
                                                console_buffer_size);
  if (delivered < 0) fail(support::RunTimeError::read_failed);
  // A pipe hands over only what its writer has sent so far, which may end
  // inside a line: the read goes on until the bytes end with a line end, fill
  // the buffer, or meet the end of the input, so a line is read as it would
  // be from a file. "1" then "23\n" -> "123\n", not "1" and "23". Nothing
  // beyond a line end is waited for, so a writer that sends one line per
  // prompt is answered at once. A failure after the first bytes leaves them
  // to be read as they are; the next read meets it again.
  if (!is_terminal()) {
    while (delivered > 0 && delivered < console_buffer_size &&
           line_.bytes[delivered - 1] != line_feed) {
      const long more =
          support::platform::read_some(support::platform::standard_input, line_.bytes + delivered,
                                       static_cast<std::size_t>(console_buffer_size - delivered));
      if (more <= 0) break;
      delivered += more;
    }
  }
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
  // first, as any last line without a line end does: 130 blanks and "42"
  // with nothing after them -> 42.
  if (count == 0 && line_open_) {
    line_open_ = false;
    line_.bytes[0] = line_feed;
    line_.end = 0;
    line_.position = 1;
    return line_feed;
  }
  if (count == 0) fail(support::RunTimeError::end_of_file);
  // A last line without a line end is read like any other.
  if (count < console_buffer_size && line_.bytes[count - 1] != line_feed) {
    line_.bytes[count] = line_feed;
    line_.end = count;
  }
  // A terminal line that does not fit the buffer.
  if (count == console_buffer_size && line_.bytes[count - 1] != line_feed && is_terminal()) {
    fail(support::RunTimeError::record_too_long);
  }
  // A line ended by Ctrl-Z ends the input.
  if (ends_in_end_of_file_mark(line_.bytes, count)) fail(support::RunTimeError::end_of_file);
  line_open_ = count == console_buffer_size && line_.bytes[count - 1] != line_feed;
  line_.position = 1;
  return line_.bytes[0];
}

char ReadStatement::take_byte() {
  if (line_.position > line_.end) return fill_line();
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
    // From a file: up to and including the next LF.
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
