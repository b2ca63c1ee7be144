#include "console/record_writer.hpp"

#include <cassert>
#include <cstddef>

#include "console/console_state.hpp"
#include "console/number_layout.hpp"
#include "support/termination.hpp"

namespace console {

Record::Record() {
  support::statement_kind = support::StatementKind::write;
}

Record& Record::text(std::string_view characters) {
  // Only the record's leading blank can be owed here (a number's fill goes
  // out with it): no separator comes in front of characters.
  for (;;) {
    const auto room = static_cast<std::size_t>(columns_left_);
    if (characters.size() < room) {
      put_text(characters);
      columns_left_ -= static_cast<int>(characters.size());
      break;
    }
    // The line is full: its part goes out as one record and the rest starts
    // a new one. Text that fills exactly the rest of the line ends the record
    // behind it, so the next item begins a new record.
    put_text(characters.substr(0, room));
    send();
    columns_left_ = line_columns;
    owed_blanks_ = 1;
    characters.remove_prefix(room);
    if (characters.empty()) break;
  }
  separator_due_ = false;
  return *this;
}

Record& Record::integer(std::int32_t value) {
  char number[max_number_text];
  const std::size_t length = format_integer(value, number);
  place_number({number, length}, integer_field_width);
  return *this;
}

Record& Record::real(float value) {
  char number[max_number_text];
  const std::size_t length = format_real(static_cast<double>(value), single_field, number);
  place_number({number, length}, single_field.width);
  return *this;
}

Record& Record::real(double value) {
  char number[max_number_text];
  const std::size_t length = format_real(value, double_field, number);
  place_number({number, length}, double_field.width);
  return *this;
}

Record& Record::laid_out(std::string_view number, int field_width) {
  assert(field_width == integer_field_width || field_width == single_field.width ||
         field_width == double_field.width);
  assert(number.size() <= max_number_text);
  place_number(number, field_width);
  return *this;
}

void Record::end() {
  send();
}

// The widest field with its separator fits a line, so a number that does
// not fit behind the items before it always fits a record of its own.
static_assert(double_field.width + 1 < 79);

void Record::place_number(std::string_view number, int width) {
  // Two numbers in a row: the second field grows by one column, which becomes
  // the one blank between them. "N, Y =" 7 1.0 -> "N, Y =" + 10 blanks "7" +
  // 8 blanks "1.000000".
  if (separator_due_) {
    ++width;
  } else {
    separator_due_ = true;
  }
  owed_blanks_ += width - static_cast<int>(number.size());
  if (width < columns_left_) {
    put_text(number);
    columns_left_ -= width;
    return;
  }
  // A number never straddles two lines: the record ends before it and its
  // blank fill begins the next record.
  const int blank_fill = owed_blanks_;
  owed_blanks_ = 0;
  send();
  columns_left_ = line_columns;
  owed_blanks_ = blank_fill;
  put_text(number);
  columns_left_ -= width;
}

void Record::put_text(std::string_view characters) {
  // The columns keep a record within its line, so it always fits.
  assert(length_ + owed_blanks_ + static_cast<int>(characters.size()) <=
         static_cast<int>(sizeof bytes_));
  for (; owed_blanks_ > 0; --owed_blanks_) bytes_[length_++] = ' ';
  for (const char character : characters) bytes_[length_++] = character;
}

void Record::send() {
  // An empty record is one blank.
  if (length_ == 0) bytes_[length_++] = ' ';
  send_record({bytes_, static_cast<std::size_t>(length_)});
  length_ = 0;
}

}  // namespace console
