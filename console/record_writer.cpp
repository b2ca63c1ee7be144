#include "console/record_writer.hpp"

#include <cstring>

#include "console/number_layout.hpp"
#include "support/error_numbers.hpp"
#include "support/platform.hpp"
#include "support/termination.hpp"

namespace console {

namespace {

// Line-control bytes, one sequence per kind of first character.
constexpr char form_feed_control[] = {0x0D, 0x0A, 0x0C,
                                      0x08, 0x20, 0x0D};         // "1": CR LF FF BS SP CR
constexpr char overprint_control[] = {0x0D};                     // "+": CR
constexpr char empty_line_control[] = {0x0D, 0x0A, 0x0D, 0x0A};  // "0": CR LF CR LF
constexpr char line_end_control[] = {0x0D, 0x0A};                // any other: CR LF

// Hands `count` bytes to the operating system at once. A full device ends the
// statement with F6422; every other failed write ends it with F6421, the
// refused write: access denied, and also a closed handle (EBADF), a device
// error (EIO) or a pipe without a reader while SIGPIPE is ignored (EPIPE),
// whose bytes are lost as surely and must not let the program go on as if
// they had been shown.
void send(ConsoleState& console, int handle, const char* bytes, std::size_t count) {
  if (count == 0) return;
  switch (support::platform::write_all(handle, bytes, count)) {
    case support::platform::WriteOutcome::written:
      return;
    case support::platform::WriteOutcome::no_space:
      raise_error(console, support::RunTimeError::write_no_space);
    case support::platform::WriteOutcome::access_denied:
    case support::platform::WriteOutcome::failed:
      raise_error(console, support::RunTimeError::write_access_denied);
  }
}

// Sends one piece of the record: the first piece of a record turns its first
// character into line control, a later piece goes out as it is.
void send_piece(ConsoleState& console, const char* bytes, std::size_t count) {
  if (console.record_begun) {
    send(console, console.handle, bytes, count);
  } else {
    // With a line owed, every first character ends it in its own way; on a
    // fresh line only "1" and "+" act, "0" gives one line end and the rest
    // nothing: the first record of a run shows no line end before it.
    const char first = bytes[0];
    if (console.pending_line_end || first == '1' || first == '+') {
      line_control(console, first);
    } else if (first == '0') {
      line_control(console, ' ');
    }
    send(console, console.handle, bytes + 1, count - 1);
    console.record_begun = true;
  }
  console.unwritten_bytes = false;
}

// Puts one byte at the position, sending the full buffer first.
void put_byte(ConsoleState& console, char byte) {
  if (console.position == console_buffer_size) {
    send_piece(console, console.buffer, static_cast<std::size_t>(console.position));
    console.position = 0;
  }
  console.buffer[console.position++] = byte;
  console.unwritten_bytes = true;
}

// One operand of an item, fetched from the descriptor or the argument list.
struct Operand {
  const void* address = nullptr;
  std::int32_t value = 0;
};

Operand fetch_operand(DescriptorCursor& cursor, std::uint8_t code) {
  if (item::operand_in_list(code)) {
    const Argument& argument = cursor.next_argument();
    return Operand{argument.address, argument.value};
  }
  // A value kept in the descriptor itself does not occur in the program.
  if (item::operand_is_value(code)) DescriptorCursor::malformed();
  return Operand{cursor.next_address(), 0};
}

// Places a character item: it may be spread over as many records as it needs.
void place_characters(ConsoleState& console, StatementState& statement, const char* text,
                      std::size_t length) {
  // The leading blank of the record stays owed; nothing else comes in front
  // of characters.
  statement.owed_blanks = statement.owed_blanks == 1 ? 1 : 0;
  for (;;) {
    const auto room = static_cast<std::size_t>(statement.columns_left);
    if (length < room) {
      put_text(console, statement, text, length);
      statement.columns_left -= static_cast<int>(length);
      return;
    }
    // The line is full: its part goes out as one record and the rest starts
    // a new one. Text that fills exactly the rest of the line ends the record
    // behind it, so the next item begins a new record.
    put_text(console, statement, text, room);
    end_record(console, statement);
    statement.columns_left = line_columns;
    statement.owed_blanks = 1;
    text += room;
    length -= room;
    if (length == 0) return;
  }
}

// Places a numeric item whose text has been laid out in `text`, right-justified
// in a field of `width` columns.
void place_number(ConsoleState& console, StatementState& statement, const char* text,
                  std::size_t length, int width) {
  // Two numbers in a row: the second field grows by one column, which becomes
  // the one blank between them. "N, Y =" 7 1.0 -> "N, Y =" + 10 blanks "7" +
  // 8 blanks "1.000000".
  if (statement.separator_due) {
    ++width;
  } else {
    statement.separator_due = true;
  }
  statement.owed_blanks += width - static_cast<int>(length);
  if (width < statement.columns_left) {
    put_text(console, statement, text, length);
    statement.columns_left -= width;
    return;
  }
  if (width >= line_columns) raise_error(console, support::RunTimeError::field_too_wide);
  // A number never straddles two lines: the record ends before it and its
  // blank fill begins the next record.
  const int blank_fill = statement.owed_blanks;
  statement.owed_blanks = 0;
  end_record(console, statement);
  statement.columns_left = line_columns;
  statement.owed_blanks = blank_fill;
  put_text(console, statement, text, length);
  statement.columns_left -= width;
}

// Decodes one item byte, fetches its operand and places the item.
void place_item(ConsoleState& console, StatementState& statement, DescriptorCursor& cursor,
                std::uint8_t code) {
  const item::Type type = item::type_of(code);
  if (type == item::Type::character) {
    // The length descriptor byte follows whatever bit 7 says.
    if (!item::length_descriptor_supported(cursor.next_byte())) DescriptorCursor::malformed();
    const std::size_t length = cursor.next_byte();
    const Operand operand = fetch_operand(cursor, code);
    if (item::operand_is_value(code)) DescriptorCursor::malformed();
    place_characters(console, statement, static_cast<const char*>(operand.address), length);
    statement.separator_due = false;
    return;
  }
  if (item::repeat_count_follows(code)) DescriptorCursor::malformed();  // arrays do not occur
  const Operand operand = fetch_operand(cursor, code);
  char text[max_number_text];
  std::size_t length = 0;
  int width = 0;
  switch (type) {
    case item::Type::integer32: {
      std::int32_t value = operand.value;
      if (!item::operand_is_value(code)) {
        std::memcpy(&value, operand.address, sizeof value);
      }
      length = format_integer(value, text);
      width = integer_field_width;
      break;
    }
    case item::Type::single: {
      if (item::operand_is_value(code)) DescriptorCursor::malformed();
      float value = 0;
      std::memcpy(&value, operand.address, sizeof value);
      length = format_real(static_cast<double>(value), single_field, text);
      width = single_field.width;
      break;
    }
    case item::Type::double_precision: {
      if (item::operand_is_value(code)) DescriptorCursor::malformed();
      double value = 0;
      std::memcpy(&value, operand.address, sizeof value);
      length = format_real(value, double_field, text);
      width = double_field.width;
      break;
    }
    default:
      DescriptorCursor::malformed();  // 8- and 16-bit integers, logicals, complex
  }
  place_number(console, statement, text, length, width);
}

}  // namespace

std::uint16_t write_statement(const StatementDescriptor& descriptor,
                              std::span<const Argument> arguments) {
  // 1. Statement start: the output record on standard output, 132 usable bytes.
  support::statement_kind = support::StatementKind::write;
  ConsoleState& console = output_console();
  console.handle = support::platform::standard_output;
  console.end = console_buffer_size - 1;
  StatementState statement;
  DescriptorCursor cursor(descriptor, arguments);
  (void)cursor.next_byte();  // header: the console unit, free format

  // 2. Item loop, up to the end byte.
  for (;;) {
    const std::uint8_t code = cursor.next_byte();
    if (code == item::end_of_statement) {
      end_record(console, statement);
      return 0;
    }
    if (code == item::end_keep_record) return 0;
    place_item(console, statement, cursor, code);
  }
}

void put_text(ConsoleState& console, StatementState& statement, const char* text,
              std::size_t count) {
  statement.record_length += statement.owed_blanks + static_cast<int>(count);
  for (; statement.owed_blanks > 0; --statement.owed_blanks) put_byte(console, ' ');
  for (std::size_t i = 0; i < count; ++i) put_byte(console, text[i]);
}

void end_record(ConsoleState& console, StatementState& statement) {
  // 1. An empty record is one blank.
  if (statement.record_length == 0) {
    put_byte(console, ' ');
    statement.record_length = 1;
  }
  // 2. Send it; a record whose first piece went out earlier sends the rest as
  //    it is.
  if (console.position > 0) {
    send_piece(console, console.buffer, static_cast<std::size_t>(console.position));
  }
  // 3. Its line is owed a line end; the next record starts clean.
  console.pending_line_end = true;
  console.record_begun = false;
  statement.record_length = 0;
  console.position = 0;
}

void line_control(ConsoleState& console, char character) {
  const int handle = console.handle == support::platform::standard_input
                         ? support::platform::standard_output
                         : console.handle;
  switch (character) {
    case '1':
      send(console, handle, form_feed_control, sizeof form_feed_control);
      break;
    case '+':
      send(console, handle, overprint_control, sizeof overprint_control);
      break;
    case '0':
      send(console, handle, empty_line_control, sizeof empty_line_control);
      break;
    default:
      send(console, handle, line_end_control, sizeof line_end_control);
      break;
  }
}

void write_text_record(std::string_view text) {
  const std::uint8_t bytes[] = {0x00, item::character_constant, item::length_in_next_byte,
                                static_cast<std::uint8_t>(text.size()), item::end_of_statement};
  const Argument arguments[] = {Argument::of_address(text.data())};
  write_statement(StatementDescriptor{bytes}, arguments);
}

}  // namespace console
