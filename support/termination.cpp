#include "support/termination.hpp"

#include <cstddef>
#include <cstring>

#include "support/floating_environment.hpp"
#include "support/platform.hpp"

namespace support {

StatementKind statement_kind = StatementKind::none;

namespace {

constexpr int max_exit_routines = 32;
ExitRoutine exit_routines[max_exit_routines] = {};
int exit_routine_count = 0;
PendingLineProbe pending_line_probe = nullptr;

constexpr char line_end[] = "\r\n";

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

std::string_view math_kind_text(MathErrorKind kind) {
  switch (kind) {
    case MathErrorKind::invalid:
      return "invalid";
    case MathErrorKind::denormal:
      return "denormal";
    case MathErrorKind::divide_by_zero:
      return "divide by 0";
    case MathErrorKind::overflow:
      return "overflow";
    case MathErrorKind::underflow:
      return "underflow";
    case MathErrorKind::inexact:
      return "inexact";
    case MathErrorKind::unemulated:
      return "unemulated";
    case MathErrorKind::square_root:
      return "square root";
    case MathErrorKind::unnamed:
      return "";
    case MathErrorKind::stack_overflow:
      return "stack overflow";
    case MathErrorKind::stack_underflow:
      return "stack underflow";
    case MathErrorKind::explicitly_generated:
      return "explicitly generated";
  }
  return "";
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

}  // namespace

bool register_exit_routine(ExitRoutine routine) {
  if (exit_routine_count == max_exit_routines) return false;
  exit_routines[exit_routine_count++] = routine;
  return true;
}

void set_pending_line_probe(PendingLineProbe probe) {
  pending_line_probe = probe;
}

void stop_program() {
  begin_ending();
  // The flag stays set: the console's exit routine ends the stop's own line.
  if (pending_line_probe != nullptr && pending_line_probe()) {
    platform::write_ignoring_errors(platform::standard_output, line_end, 2);
  }
  constexpr std::string_view stop_text = "Stop - Program terminated.\r\n";
  platform::write_ignoring_errors(platform::standard_output, stop_text.data(), stop_text.size());
  exit_program(0);
}

void exit_program(std::uint16_t code) {
  begin_ending();
  // 1. The exit routines, the last registered first. Each is taken off the
  //    table before it runs, so a report raised inside one cannot run it again.
  while (exit_routine_count > 0) {
    const ExitRoutine routine = exit_routines[--exit_routine_count];
    routine();
  }
  quick_exit_program(code);
}

void quick_exit_program(std::uint16_t code) {
  // 2. Host clean-up: the traps and the fault handler go.
  remove_floating_environment();
  // 3. The process ends with the low 8 bits of the code.
  platform::end_process(code & 0xFF);
}

void report_io_error(RunTimeError error, std::string_view unit_name) {
  begin_ending();
  const std::string_view message = message_text(error);
  ReportText report;
  report << line_end << "run-time error F";
  report.digits(static_cast<unsigned>(error), 4);
  const std::string_view statement = statement_part(statement_kind);
  if (!statement.empty()) {
    // F6101: READ(CON), then "- " and the message on the next line.
    report << statement << unit_name << ")" << line_end;
    if (!message.empty()) report << "- ";
  } else {
    report << line_end << "- ";
  }
  report << message << line_end;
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
  report << ": MATH" << line_end << "- floating-point error: " << math_kind_text(kind) << line_end;
  report.write_to(platform::standard_error);
  end_report();
  exit_program(static_cast<std::uint16_t>(code));
}

void report_startup_error(StartupError error) {
  begin_ending();
  std::string_view text;
  switch (error) {
    case StartupError::stack_overflow:
      text = "stack overflow";
      break;
    case StartupError::no_floating_point:
      text = "floating-point support not loaded";
      break;
    case StartupError::integer_divide_by_zero:
      text = "integer divide by 0";
      break;
    case StartupError::no_environment_space:
      text = "not enough space for environment";
      break;
  }
  ReportText report;
  report << line_end << "run-time error R600";
  report.digits(static_cast<unsigned>(error), 1);
  report << line_end << "- " << text << line_end;
  report.write_to(platform::standard_error);
  end_report();
  // The integer divide fault ends through the full exit sequence; the others
  // happen where the exit routines cannot run yet.
  if (error == StartupError::integer_divide_by_zero) exit_program(255);
  quick_exit_program(255);
}

}  // namespace support
