// The stop, the numbered reports and the exit sequence, each on a real child
// process: the bytes on both outputs and the exit status.

#include "support/termination.hpp"

#include <gtest/gtest.h>

#include "support/platform.hpp"
#include "tests/child_process.hpp"

namespace {

using support::MathErrorKind;
using support::RunTimeError;
using support::StatementKind;
using testing_support::run_in_child;

TEST(Stop, WritesTheTextAndExitsZero) {
  const auto result = run_in_child([] { support::stop_program(); });
  EXPECT_EQ(result.out, "Stop - Program terminated.\r\n");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
}

TEST(Stop, EndsAnOwedLineFirst) {
  const auto result = run_in_child([] {
    support::set_pending_line_probe([] { return true; });
    support::stop_program();
  });
  EXPECT_EQ(result.out, "\r\nStop - Program terminated.\r\n");
}

TEST(ExitSequence, RunsTheRoutinesLastRegisteredFirst) {
  const auto result = run_in_child([] {
    support::register_exit_routine([] { support::platform::write_ignoring_errors(1, "a", 1); });
    support::register_exit_routine([] { support::platform::write_ignoring_errors(1, "b", 1); });
    support::exit_program(0x1FF);  // the status is the low 8 bits
  });
  EXPECT_EQ(result.out, "ba");
  EXPECT_EQ(result.status, 255);
}

TEST(ExitSequence, QuickExitSkipsTheRoutines) {
  const auto result = run_in_child([] {
    support::register_exit_routine([] { support::platform::write_ignoring_errors(1, "a", 1); });
    support::quick_exit_program(3);
  });
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.status, 3);
}

TEST(ExitSequence, HoldsAtMost32Routines) {
  const auto result = run_in_child([] {
    for (int i = 0; i < 32; ++i) {
      if (!support::register_exit_routine([] {})) support::quick_exit_program(1);
    }
    support::quick_exit_program(support::register_exit_routine([] {}) ? 2 : 0);
  });
  EXPECT_EQ(result.status, 0);
}

struct IoReportCase {
  const char* name;
  StatementKind kind;
  RunTimeError error;
  const char* expected;
};

const IoReportCase io_report_cases[] = {
    {"Read", StatementKind::read, RunTimeError::invalid_integer,
     "\r\nrun-time error F6101: READ(CON)\r\n- invalid character in integer\r\n"},
    {"Write", StatementKind::write, RunTimeError::write_no_space,
     "\r\nrun-time error F6422: WRITE(CON)\r\n- no space left on device\r\n"},
    {"ConsoleStartup", StatementKind::console_startup, RunTimeError::no_console_memory,
     "\r\nrun-time error F6700\r\n- not enough memory for the console\r\n"},
};

class IoReports : public ::testing::TestWithParam<IoReportCase> {};

TEST_P(IoReports, HaveTheirFrameAndStatusOne) {
  const IoReportCase& c = GetParam();
  const auto result = run_in_child([&] {
    support::statement_kind = c.kind;
    support::report_io_error(c.error, "CON");
  });
  EXPECT_EQ(result.err, c.expected);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.status, 1);
}

INSTANTIATE_TEST_SUITE_P(All, IoReports, ::testing::ValuesIn(io_report_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IoReports, EveryNumberHasAMessage) {
  for (RunTimeError error :
       {RunTimeError::integer_overflow, RunTimeError::invalid_integer,
        RunTimeError::base_after_base, RunTimeError::base_out_of_range,
        RunTimeError::record_too_long, RunTimeError::read_failed, RunTimeError::end_of_file,
        RunTimeError::zero_repeat_count, RunTimeError::second_repeat_count,
        RunTimeError::quoted_integer, RunTimeError::write_access_denied,
        RunTimeError::write_no_space, RunTimeError::field_too_wide}) {
    EXPECT_FALSE(support::message_text(error).empty()) << static_cast<int>(error);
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
  const auto result =
      run_in_child([] { support::report_startup_error(support::StartupError::no_floating_point); });
  EXPECT_EQ(result.err, "\r\nrun-time error R6002\r\n- floating-point support not loaded\r\n");
  EXPECT_EQ(result.status, 255);
}

TEST(StartupReports, IntegerDivideRunsTheExitRoutines) {
  const auto result = run_in_child([] {
    support::register_exit_routine(
        [] { support::platform::write_ignoring_errors(1, "closed", 6); });
    support::report_startup_error(support::StartupError::integer_divide_by_zero);
  });
  EXPECT_EQ(result.out, "closed");
  EXPECT_EQ(result.err, "\r\nrun-time error R6003\r\n- integer divide by 0\r\n");
  EXPECT_EQ(result.status, 255);
}

}  // namespace
