#include "support/termination.hpp"

#include <cstddef>
#include <cstring>

#include "support/floating_environment.hpp"
#include "support/platform.hpp"

namespace support {

StatementKind statement_kind = StatementKind::none;

namespace {

constexpr char line_end[] = "\r\n";

// Before the console starts nothing is owed on standard output.
void write_stop_text_only(std::string_view stop_text) {
  platform::write_ignoring_errors(platform::standard_output, stop_text.data(), stop_text.size());
}

ConsoleClosing console_closing = write_stop_text_only;

// A report is assembled in a fixed buffer and written with one plain write;
// nothing here can fail or allocate, so it is safe inside a signal handler.
class ReportText {
 public:
  ReportText& operator<<(std::string_view text) {
    const std::size_t room = sizeof buffer_ - length_;
    const std::size_t count = text.size() < room ? text.size() : room;
    std::memcpy(buffer_ + length_, text.data(), count);
    length_ += count;
    return *this;
  }

  // `digits` decimal digits of `value`, zero-filled on the left.
  ReportText& digits(unsigned value, int digits) {
    char text[8];
    for (int i = digits - 1; i >= 0; --i) {
      text[i] = static_cast<char>('0' + value % 10);
      value /= 10;
    }
    return *this << std::string_view(text, static_cast<std::size_t>(digits));
  }

  void write_to(int handle) const { platform::write_ignoring_errors(handle, buffer_, length_); }

 private:
  char buffer_[256] = {};
  std::size_t length_ = 0;
};

std::string_view statement_part(StatementKind kind) {
  switch (kind) {
    case StatementKind::close:
      return ": CLOSE(";
    case StatementKind::write:
      return ": WRITE(";
    case StatementKind::read:
      return ": READ(";
    default:
      return {};  // not a statement on a unit
  }
}

// The writes of the stop, the reports and the exit sequence are ignored by
// rule: from here on, a reader of standard output or standard error that
// has gone costs the text, not the exit status.
void begin_ending() {
  platform::ignore_broken_pipe();
}

// After a report, nothing typed ahead on the terminal is left for the shell.
void end_report() {
  platform::discard_typed_input();
}

// The end of the exit sequence, also the whole of it where the console does
// not exist yet: the host's traps and fault handler go, then the process.
[[noreturn]] void end_process(std::uint16_t code) {
  remove_floating_environment();
  platform::end_process(code & 0xFF);
}

[[noreturn]] void exit_sequence(std::uint16_t code, std::string_view stop_text) {
  begin_ending();
  // The routine is taken away before it runs, so that a report raised
  // inside it ends the program without running it again.
  const ConsoleClosing closing = console_closing;
  console_closing = write_stop_text_only;
  closing(stop_text);
  end_process(code);
}

}  // namespace

void register_console_closing(ConsoleClosing closing) {
  console_closing = closing;
}

void stop_program() {
  exit_sequence(0, "Stop - Program terminated.\r\n");
}

void exit_program(std::uint16_t code) {
  exit_sequence(code, {});
}

void report_io_error(RunTimeError error, std::string_view unit_name) {
  begin_ending();
  const std::string_view message = message_text(error);
  ReportText report;
  report << line_end << "run-time error F";
  report.digits(static_cast<unsigned>(error), 4);
  const std::string_view statement = statement_part(statement_kind);
  // F6101: READ(CON), then "- " and the message on the next line; a
  // statement that names no unit has only the line end.
  if (!statement.empty()) report << statement << unit_name << ")";
  report << line_end << "- " << message << line_end;
  report.write_to(platform::standard_error);
  end_report();
  exit_program(1);
}

void report_math_error(MathErrorKind kind) {
  begin_ending();
  const auto code = static_cast<unsigned>(kind);
  ReportText report;
  // M6103: MATH, then "- floating-point error: divide by 0".
  report << line_end << "run-time error M61";
  report.digits(code - 0x80, 2);
  report << ": MATH" << line_end << "- floating-point error: " << kind_text(kind) << line_end;
  report.write_to(platform::standard_error);
  end_report();
  exit_program(static_cast<std::uint16_t>(code));
}

void report_startup_error(StartupError error) {
  begin_ending();
  ReportText report;
  report << line_end << "run-time error R600";
  report.digits(static_cast<unsigned>(error), 1);
  report << line_end << "- " << message_text(error) << line_end;
  report.write_to(platform::standard_error);
  end_report();
  if (error == StartupError::integer_divide_by_zero) exit_program(255);
  end_process(255);
}

}  // namespace support
