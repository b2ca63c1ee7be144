#include "console/reader.hpp"

#include <cstddef>
#include <cstring>

#include "console/record_writer.hpp"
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
  char last_separator = ',';       // the character that ended the previous value
  std::uint16_t repeat_count = 0;  // further items that take the current value
  bool line_finished = false;      // a line end ended the value: its line is disposed of
  char value_buffer[value_buffer_size] = {};
  int value_length = 0;
  ValueState value_state = ValueState::plain;
  // The value a repeat count hands on to the following items; none when null.
  bool repeated_value_present = false;
  std::int32_t repeated_value = 0;
};

// One read statement in progress on the input record.
class ReadStatement {
 public:
  explicit ReadStatement(ConsoleState& console) : console_(console) {}

  bool line_finished() const { return scanner_.line_finished; }
  bool skips_next_item() const {
    // After "/" the remaining items of the statement keep their values.
    return scanner_.last_separator == '/' && scanner_.repeat_count == 0;
  }

  void scan_value(std::int32_t* target);
  void finish_line();

 private:
  char fill_line();
  long read_line_of_keys();
  long read_stream();
  char take_byte();
  void keep(char byte);
  std::int32_t converted(const char* text);
  void check_line_for_end_mark(int start, const char* before_buffer);
  [[noreturn]] void fail(support::RunTimeError error) { raise_error(console_, error); }
  [[noreturn]] void end_of_file() {
    console_.end_of_file_met = true;
    fail(support::RunTimeError::end_of_file);
  }
  // A terminal of either kind holds one line in the buffer: what is left of
  // it when the value is found is dropped with the buffer.
  bool is_terminal() const { return console_.input_device != InputDevice::stream; }

  ConsoleState& console_;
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
unsigned digit_value(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned>(c - 'A') + 10;
  if (c >= 'a' && c <= 'z') return static_cast<unsigned>(c - 'a') + 10;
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
    const long more = support::platform::read_some(console_.handle, console_.buffer + delivered, 1);
    if (more < 0) return delivered > 0 ? delivered : -1;
    if (more == 0) break;
    const char key = console_.buffer[delivered++];
    if (key == carriage_return) console_.buffer[delivered - 1] = line_feed;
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
  long delivered =
      support::platform::read_some(console_.handle, console_.buffer, console_buffer_size);
  while (delivered > 0 && delivered < console_buffer_size &&
         console_.buffer[delivered - 1] != line_feed) {
    const long more =
        support::platform::read_some(console_.handle, console_.buffer + delivered,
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
  const char* const first = console_.buffer + start;
  const char* const past_end = console_.buffer + console_.end + 1;
  const void* found = std::memchr(first, line_feed, static_cast<std::size_t>(past_end - first));
  if (found == nullptr) return;  // the line goes on in the next read
  const auto line_feed_index = static_cast<int>(static_cast<const char*>(found) - console_.buffer);
  if (ends_in_end_of_file_mark(console_.buffer, line_feed_index, start, before_buffer)) {
    end_of_file();
  }
}

char ReadStatement::fill_line() {
  // A line the last read left open goes on here; the last two bytes of it
  // are kept for judging its end once that arrives.
  const bool continues_line = console_.line_open;
  const char before_buffer[2] = {console_.buffer[console_buffer_size - 2],
                                 console_.buffer[console_buffer_size - 1]};
  console_.line_open = false;
  // 1. One read: from a terminal with line input one typed line, from a
  //    terminal without it the keys up to the line end, from a file the next
  //    132 bytes or what is left of them, from a pipe as much of them as has
  //    come, up to a line end.
  long delivered = 0;
  switch (console_.input_device) {
    case InputDevice::line_terminal:
      delivered =
          support::platform::read_some(console_.handle, console_.buffer, console_buffer_size);
      break;
    case InputDevice::key_terminal:
      delivered = read_line_of_keys();
      break;
    case InputDevice::stream:
      delivered = read_stream();
      break;
  }
  // 2. A read the system refuses.
  if (delivered < 0) fail(support::RunTimeError::read_failed);
  // 3. Trailing Ctrl-Z and zero bytes are dropped and left in the file for a
  //    later reader: "7\n^Z^Z" keeps "7\n" and moves back by 2.
  int count = static_cast<int>(delivered);
  while (count > 0 &&
         (console_.buffer[count - 1] == end_of_file_mark || console_.buffer[count - 1] == '\0')) {
    --count;
  }
  if (count < delivered) support::platform::move_position_back(console_.handle, delivered - count);
  // 4. The buffer holds the bytes that remain.
  console_.position = 0;
  console_.end = count - 1;
  // 5. Nothing left: end of file. A line the last read left open ends there
  //    first, as any last line without a line end does, whichever statement
  //    reaches it: 130 blanks and "42" -> 42; "2\n5\n", 127 blanks and "0"
  //    -> 2, 5 and 0.
  if (count == 0 && !continues_line) end_of_file();
  if (count == 0) {
    console_.buffer[0] = line_feed;
    console_.end = 0;
  }
  // 6. A last line without a line end is read like any other.
  if (count > 0 && count < console_buffer_size && console_.buffer[count - 1] != line_feed) {
    console_.buffer[count] = line_feed;
    console_.end = count;
  }
  // 7. A terminal line that does not fit the buffer; elsewhere the line goes
  //    on in the next read.
  const bool full_inside_line =
      count == console_buffer_size && console_.buffer[count - 1] != line_feed;
  if (full_inside_line && is_terminal()) fail(support::RunTimeError::record_too_long);
  console_.line_open = full_inside_line;
  // 8. A line ended by Ctrl-Z ends the input: the line that goes on here, or
  //    the one that starts here.
  check_line_for_end_mark(0, continues_line ? before_buffer : nullptr);
  // 9. Hand out the first byte.
  console_.position = 1;
  return console_.buffer[0];
}

char ReadStatement::take_byte() {
  if (console_.position > console_.end) return fill_line();
  // A line that starts within the buffer is judged as it is reached:
  // "2\n5\n^Z\n" from a file gives the 2 and the 5 before the end.
  if (console_.position > 0 && console_.buffer[console_.position - 1] == line_feed) {
    check_line_for_end_mark(console_.position, nullptr);
  }
  return console_.buffer[console_.position++];
}

void ReadStatement::finish_line() {
  if (is_terminal()) {
    // 1. The terminal delivers one line per read: dropping the buffer drops
    //    the rest of the typed line. At position 0 nothing of the line has
    //    been taken yet, so it is taken first (a new line when the buffer is
    //    empty).
    if (console_.position == 0) (void)take_byte();
    console_.position = 0;
    console_.end = -1;
  } else {
    // 2. From a file or a pipe: up to and including the next LF.
    while (take_byte() != line_feed) {
    }
  }
  // 3. The line the prompt left open has been ended by the typed line.
  console_.pending_line_end = false;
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

void ReadStatement::scan_value(std::int32_t* target) {
  ScannerState& s = scanner_;
  // A value repeated by a count is stored again without reading.
  if (s.repeat_count > 0) {
    --s.repeat_count;
    if (s.repeated_value_present) *target = s.repeated_value;
    return;
  }
  // 1. A new value.
  s.line_finished = false;
  s.value_state = ValueState::plain;
  s.value_length = 0;
  char separator = ' ';
  for (;;) {
    // 2. The next byte, from a new line when the buffer is used up.
    char c = take_byte();

    // 3. The line end disposes of its line and counts as a blank.
    if (c == carriage_return || c == line_feed) {
      --console_.position;
      finish_line();
      if (s.value_state == ValueState::quoted) {
        // A quoted value goes on over the next line, less its first byte.
        (void)take_byte();
        continue;
      }
      // The line is done when the blank it stands for ends the value: after
      // characters, or after a count ("2*" and Enter is a null value; the read
      // ends with the typed line instead of waiting for another).
      if (s.value_length > 0 || (s.repeat_count > 0 && s.value_state == ValueState::plain)) {
        s.line_finished = true;
      }
      c = ' ';
    }

    // 4. Quoted: '' is one apostrophe, an apostrophe and anything else ends
    //    the value; "'3'" is refused at the end, "''" is null.
    if (s.value_state == ValueState::quoted) {
      if (c != apostrophe) {
        if (s.value_length < quoted_item_size) s.value_buffer[s.value_length++] = c;
        continue;
      }
      const char next = take_byte();
      if (next == apostrophe) {
        if (s.value_length < quoted_item_size) s.value_buffer[s.value_length++] = apostrophe;
        continue;
      }
      if (next == line_feed) --console_.position;  // the line end stays for finish_line
      separator = next;
      break;
    }

    // 5. Blanks and tabs before a value are skipped ("  3" -> 3); after one
    //    they end it ("3 4" -> 3).
    if (c == ' ' || c == tab) {
      if (s.value_length == 0 && s.repeat_count == 0) continue;
      if (s.value_state == ValueState::parenthesised) continue;
      separator = ' ';
      break;
    }

    // 6-8. The openings of parenthesised and quoted values, and the close of
    //      a parenthesised one.
    if (c == '(' && s.value_length == 0) {
      s.value_state = ValueState::parenthesised;
      continue;
    }
    if (c == ')' && s.value_state == ValueState::parenthesised) {
      separator = ' ';
      break;
    }
    if (c == apostrophe && s.value_length == 0) {
      s.value_state = ValueState::quoted;
      s.last_separator = apostrophe;
      continue;
    }

    // 9. A repeat count: "2*3" -> 3, "2*3*4" and "0*3" are refused.
    if (c == '*') {
      if (s.repeat_count != 0) fail(support::RunTimeError::second_repeat_count);
      s.value_buffer[s.value_length] = '\0';
      const auto count =
          static_cast<std::uint16_t>(static_cast<std::uint32_t>(converted(s.value_buffer)));
      if (count == 0) fail(support::RunTimeError::zero_repeat_count);  // 65536*3: low 16 bits 0
      s.repeat_count = static_cast<std::uint16_t>(count - 1);
      s.value_length = 0;
      continue;
    }

    // 10. A comma ends a value, or a null value before any ("," -> null);
    //     within parentheses it is part of the value.
    if (c == ',') {
      if (s.value_length == 0 && s.last_separator == ' ' && s.repeat_count == 0) {
        s.last_separator = ',';
        continue;
      }
      if (s.value_state != ValueState::parenthesised) {
        separator = ',';
        break;
      }
      keep(c);
      continue;
    }

    // 11. A slash ends the value; anything else belongs to it.
    if (c == '/') {
      separator = '/';
      break;
    }
    keep(c);
  }

  // 12. End of the value: a null value stores nothing.
  s.last_separator = separator;
  s.repeated_value_present = s.value_length > 0;
  if (s.value_length == 0) return;
  if (s.value_state != ValueState::plain) fail(support::RunTimeError::quoted_integer);
  s.value_buffer[s.value_length] = '\0';
  s.repeated_value = converted(s.value_buffer);
  *target = s.repeated_value;
}

}  // namespace

std::uint16_t read_statement(const StatementDescriptor& descriptor) {
  // 1. Statement start: the input record on standard input.
  support::statement_kind = support::StatementKind::read;
  ConsoleState& console = input_console();
  console.handle = support::platform::standard_input;

  // 2. The line the last record left open ends before the user types; in the
  //    shared arrangement the buffer may still hold that record.
  if (console.pending_line_end) {
    if (!console.record_begun) line_control(console, ' ');
    console.record_begun = false;
    console.end = -1;
  }

  // 3. A fresh scanner.
  ReadStatement statement(console);
  DescriptorCursor cursor(descriptor);
  (void)cursor.next_byte();  // header: the console unit, free format

  for (;;) {
    const std::uint8_t code = cursor.next_byte();
    // 5. End byte: the rest of the line is dropped, unless the line end
    //    itself ended the value.
    if (code == item::end_of_statement) {
      if (!statement.line_finished()) statement.finish_line();
      return 0;
    }
    if (code == item::end_keep_record) return 0;
    // 4. An integer item; its address names a variable the statement stores
    //    into (IntegerRead takes it as a non-const pointer).
    if (code != item::integer_address) DescriptorCursor::malformed();
    auto* target = static_cast<std::int32_t*>(const_cast<void*>(cursor.next_address()));
    if (statement.skips_next_item()) continue;
    statement.scan_value(target);
  }
}

IntegerConversion convert_integer(const char* text) {
  const char* next = text;
  // 1. An optional sign.
  const bool negative = *next == '-';
  if (*next == '+' || *next == '-') ++next;

  std::uint32_t base = 10;
  std::uint32_t value = 0;
  for (;; ++next) {
    // 2. Digits of the base, the value held in 32 unsigned bits.
    const unsigned digit = digit_value(*next);
    if (digit < base) {
      const std::uint64_t grown = std::uint64_t{value} * base + digit;
      if (grown > 0xFFFFFFFFu) return {0, support::RunTimeError::integer_overflow};
      value = static_cast<std::uint32_t>(grown);
      continue;
    }
    // 3.1 "#": the digits so far are the base. 16#FF -> 255, #ff and 0#FF
    //     -> 255 (no base is 16), 10#7 -> 7 with the decimal range test.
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
    // 3.2 The decimal range, tested once the digits end: 2147483648 is refused,
    //     16#FFFFFFFF -> -1 is not.
    if (base == 10 && value >= 0x80000000u) return {0, support::RunTimeError::integer_overflow};
    // 3.3 Only the end of the text may follow: 3x, 3.0, 16#G are refused.
    if (*next != '\0') return {0, support::RunTimeError::invalid_integer};
    break;
  }
  // 4. The sign, in two's complement.
  if (negative) value = 0u - value;
  return {static_cast<std::int32_t>(value), std::nullopt};
}

}  // namespace console
