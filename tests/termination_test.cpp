// The stop, the numbered reports and the exit sequence, each on a real child
// process: the bytes on both outputs and the exit status.

#include "support/termination.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/platform.hpp"
#include "tests/child_process.hpp"

namespace {

using support::MathErrorKind;
using support::RunTimeError;
using support::StartupError;
using support::StatementKind;
using testing_support::run_in_child;

// A console's closing that shows what it was given, in brackets.
void bracketing_closing(std::string_view stop_text) {
  std::string shown = "[";
  shown.append(stop_text).append("]");
  support::platform::write_ignoring_errors(support::platform::standard_output, shown.data(),
                                           shown.size());
}

TEST(Stop, WritesTheTextAndExitsZero) {
  // Before a console is registered, the stop's text is all there is.
  const auto result = run_in_child([] { support::stop_program(); });
  EXPECT_EQ(result.out, "Stop - Program terminated.\r\n");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
}

TEST(ExitSequence, HandsTheStopTextToTheConsoleClosing) {
  const struct {
    void (*end)();
    const char* out;
    int status;
  } cases[] = {
      {[] { support::stop_program(); }, "[Stop - Program terminated.\r\n]", 0},
      {[] { support::exit_program(0x1FF); }, "[]", 255},  // the status is the low 8 bits
      {[] { support::report_math_error(MathErrorKind::overflow); }, "[]", 0x84},
      {[] { support::report_startup_error(StartupError::integer_divide_by_zero); }, "[]", 255},
      // The start-up errors come before the console exists: no closing.
      {[] { support::report_startup_error(StartupError::no_floating_point); }, "", 255},
  };
  for (const auto& c : cases) {
    const auto result = run_in_child([&] {
      support::register_console_closing(bracketing_closing);
      c.end();
    });
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.status, c.status);
  }
}

// Every run-time error with its number, the statement part of its kind, and
// its message: the whole report as standard error shows it.
struct IoReportCase {
  StatementKind kind;
  RunTimeError error;
  const char* expected;
};

const IoReportCase io_report_cases[] = {
    // Read errors.
    {StatementKind::read, RunTimeError::integer_overflow,
     "F6100: READ(CON)\r\n- integer value out of range"},
    {StatementKind::read, RunTimeError::invalid_integer,
     "F6101: READ(CON)\r\n- invalid character in integer"},
    {StatementKind::read, RunTimeError::base_after_base,
     "F6302: READ(CON)\r\n- radix already given"},
    {StatementKind::read, RunTimeError::base_out_of_range,
     "F6303: READ(CON)\r\n- radix outside 2 to 36"},
    {StatementKind::read, RunTimeError::record_too_long,
     "F6407: READ(CON)\r\n- input line or value too long"},
    {StatementKind::read, RunTimeError::read_failed,
     "F6500: READ(CON)\r\n- cannot read standard input"},
    {StatementKind::read, RunTimeError::end_of_file,
     "F6501: READ(CON)\r\n- end of file encountered"},
    {StatementKind::read, RunTimeError::zero_repeat_count,
     "F6502: READ(CON)\r\n- repeat count is zero"},
    {StatementKind::read, RunTimeError::second_repeat_count,
     "F6503: READ(CON)\r\n- more than one repeat count"},
    {StatementKind::read, RunTimeError::quoted_integer,
     "F6504: READ(CON)\r\n- quoted or parenthesised value for an integer"},
    // Write errors.
    {StatementKind::write, RunTimeError::write_access_denied,
     "F6421: WRITE(CON)\r\n- write to the console refused"},
    {StatementKind::write, RunTimeError::write_no_space,
     "F6422: WRITE(CON)\r\n- no space left on device"},
    {StatementKind::write, RunTimeError::field_too_wide,
     "F6602: WRITE(CON)\r\n- field too wide for a record"},
    // A statement kind without a unit: no name, "- " on a line of its own.
    {StatementKind::console_startup, RunTimeError::no_console_memory,
     "F6700\r\n- not enough memory for the console"},
};

TEST(IoReports, HaveTheirFrameMessageAndStatusOne) {
  for (const IoReportCase& c : io_report_cases) {
    const auto result = run_in_child([&] {
      support::statement_kind = c.kind;
      support::report_io_error(c.error, "CON");
    });
    EXPECT_EQ(result.err, std::string("\r\nrun-time error ") + c.expected + "\r\n");
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.status, 1);
  }
}

TEST(MathReports, NameTheKindAndExitWithItsCode) {
  const struct {
    MathErrorKind kind;
    const char* expected;
  } cases[] = {
      {MathErrorKind::invalid, "M6101: MATH\r\n- floating-point error: invalid\r\n"},
      {MathErrorKind::divide_by_zero, "M6103: MATH\r\n- floating-point error: divide by 0\r\n"},
      {MathErrorKind::overflow, "M6104: MATH\r\n- floating-point error: overflow\r\n"},
      {MathErrorKind::unemulated, "M6107: MATH\r\n- floating-point error: unemulated\r\n"},
      {MathErrorKind::unnamed, "M6109: MATH\r\n- floating-point error: \r\n"},  // empty kind text
      {MathErrorKind::explicitly_generated,
       "M6112: MATH\r\n- floating-point error: explicitly generated\r\n"},
  };
  for (const auto& c : cases) {
    const auto result = run_in_child([&] { support::report_math_error(c.kind); });
    EXPECT_EQ(result.err, std::string("\r\nrun-time error ") + c.expected);
    EXPECT_EQ(result.status, static_cast<int>(c.kind));
  }
}

TEST(StartupReports, HaveTheirTextAndStatus255) {
  const struct {
    StartupError error;
    const char* expected;
  } cases[] = {
      {StartupError::stack_overflow, "R6000\r\n- stack overflow\r\n"},
      {StartupError::no_floating_point, "R6002\r\n- floating-point support not loaded\r\n"},
      {StartupError::integer_divide_by_zero, "R6003\r\n- integer divide by 0\r\n"},
      {StartupError::no_environment_space, "R6009\r\n- not enough space for environment\r\n"},
  };
  for (const auto& c : cases) {
    const auto result = run_in_child([&] { support::report_startup_error(c.error); });
    EXPECT_EQ(result.err, std::string("\r\nrun-time error ") + c.expected);
    EXPECT_EQ(result.status, 255);
  }
}

}  // namespace
