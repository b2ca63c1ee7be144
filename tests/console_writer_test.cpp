// The record writer, observed as a user sees it: the bytes a child process
// sends to standard output (with the line end the exit routine adds), the
// report on standard error and the exit status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>

#include "console/console_state.hpp"
#include "console/line_control.hpp"
#include "console/record_writer.hpp"
#include "support/error_numbers.hpp"
#include "support/platform.hpp"
#include "support/termination.hpp"
#include "tests/child_process.hpp"

namespace {

using console::Record;
using testing_support::ChildResult;

// Opens the console on the pipes of a child, runs `records`, and ends through
// the exit sequence, whose routine ends the last line.
ChildResult write_in_child(const std::function<void()>& records) {
  return testing_support::run_in_child([&] {
    console::open_console(console::Arrangement::separate);
    records();
    support::exit_program(0);
  });
}

std::string write_error_report(support::RunTimeError error) {
  return "\r\nrun-time error F" + std::to_string(static_cast<int>(error)) + ": WRITE(CON)\r\n- " +
         std::string(support::message_text(error)) + "\r\n";
}

struct Placement {
  const char* what;
  std::function<void()> records;
  std::string shown;  // standard output, the exit's line end included
};

// The leading blank of every record is its line-control character: it is
// not shown, and the record's line end comes only in front of what follows.
const Placement placements[] = {
    // Basic: a label and its number, as the report writes them.
    {"double", [] { Record{}.text(" ZMAX = ").real(0.5).end(); },
     " ZMAX =   5.000000000000000E-001\r\n"},
    {"single", [] { Record{}.text(" YMAX = ").real(0.5f).end(); }, " YMAX =    5.000000E-01\r\n"},
    {"integer", [] { Record{}.text(" SEED = ").integer(1043618065).end(); },
     " SEED =  1043618065\r\n"},
    {"no leading blank", [] { Record{}.text("SECONDS = ").real(12.36).end(); },
     "SECONDS =       12.360000000000000\r\n"},

    // Separators: one blank beyond the fill between two numbers, none after text.
    {"two numbers", [] { Record{}.text("N, Y =").integer(7).real(1.0f).end(); },
     "N, Y =          7        1.000000\r\n"},
    {"full fields after text touch it",
     [] { Record{}.text(" SEED =").integer(std::numeric_limits<std::int32_t>::min()).end(); },
     " SEED =-2147483648\r\n"},
    {"full fields after a number keep one blank",
     [] {
       constexpr auto lowest = std::numeric_limits<std::int32_t>::min();
       Record{}.integer(lowest).integer(lowest).end();
     },
     "-2147483648 -2147483648\r\n"},
    {"text clears the separator", [] { Record{}.integer(1).text("|").integer(2).end(); },
     "          1|          2\r\n"},

    // Lines: a record never grows past 79 columns.
    {"text filling the line ends the record",
     [] { Record{}.text(std::string(79, 'a')).integer(5).end(); },
     std::string(79, 'a') + "\r\n" + "          5\r\n"},
    // The number moves to a new record with its fill, whose first blank is
    // then taken as the line control.
    {"a number never straddles two lines",
     [] { Record{}.text(std::string(78, 'a')).integer(5).end(); },
     std::string(78, 'a') + "\r\n" + "         5\r\n"},
    {"long text is spread over lines", [] { Record{}.text(std::string(100, 'b')).end(); },
     std::string(79, 'b') + "\r\n" + std::string(21, 'b') + "\r\n"},

    // Records: each one ends the line of the one before, the first has no line end.
    {"two records",
     [] {
       Record{}.text("A").end();
       Record{}.text("B").end();
     },
     "A\r\nB\r\n"},
    {"empty records are one blank",
     [] {
       Record{}.end();
       Record{}.end();
     },
     "\r\n\r\n"},
};

TEST(RecordWriter, PlacesItemsInRecords) {
  for (const Placement& placement : placements) {
    const ChildResult result = write_in_child(placement.records);
    EXPECT_EQ(result.out, placement.shown) << placement.what;
    EXPECT_EQ(result.err, "") << placement.what;
    EXPECT_EQ(result.status, 0) << placement.what;
  }
}

// The first character of a record and the bytes it turns into, with and
// without a line owed its end.
TEST(LineControl, FirstCharacterMeetsTheLineBefore) {
  const struct {
    char first;
    std::string_view fresh_line;
    std::string_view line_owed;
  } cases[] = {
      // On a fresh line only "1" and "+" act; "0" still gives one line end.
      {'1', "\r\n\x0C\x08 \r", "\r\n\x0C\x08 \r"},
      {'+', "\r", "\r"},
      {'0', "\r\n", "\r\n\r\n"},
      {' ', "", "\r\n"},
      {'x', "", "\r\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(console::line_control(c.first, false), c.fresh_line) << "'" << c.first << "'";
    EXPECT_EQ(console::line_control(c.first, true), c.line_owed) << "'" << c.first << "'";
  }
}

// A number moved to a record of its own whose field it fills has no blank in
// front: its first character, the minus sign, is then the line control and
// is not shown. (No record of the program comes near the end of a line.)
TEST(RecordWriter, AMovedNumberThatFillsItsFieldIsItsOwnLineControl) {
  const ChildResult result = write_in_child([] {
    Record{}.text(std::string(78, 'a')).real(-1234567.5).end();
    Record{}.text(std::string(78, 'a')).integer(std::numeric_limits<std::int32_t>::min()).end();
  });
  EXPECT_EQ(result.out, std::string(78, 'a') + "\r\n1234567.500000000000000\r\n" +
                            std::string(78, 'a') + "\r\n2147483648\r\n");
}

// Standard output redirected to a device that fails every write in one way.
struct WriteFailure {
  const char* what;
  std::function<int()> open_output;
  support::RunTimeError error;
};

int full_device() {
  return ::open("/dev/full", O_WRONLY);
}
int sealed_file() {
  // A file sealed against writing refuses them with EPERM.
  const int fd = ::memfd_create("sealed", MFD_ALLOW_SEALING);
  ::fcntl(fd, F_ADD_SEALS, F_SEAL_WRITE);
  return fd;
}
int closed_handle() {
  return -1;
}

const WriteFailure write_failures[] = {
    {"no space left", full_device, support::RunTimeError::write_no_space},
    {"access denied", sealed_file, support::RunTimeError::write_access_denied},
    // Any other failure is refused too: the bytes are lost all the same.
    {"closed handle", closed_handle, support::RunTimeError::write_access_denied},
};

TEST(RecordWriter, WriteFailures) {
  for (const WriteFailure& failure : write_failures) {
    const ChildResult result = testing_support::run_in_child([&] {
      const int output = failure.open_output();
      if (output >= 0) {
        ::dup2(output, support::platform::standard_output);
      } else {
        ::close(support::platform::standard_output);
      }
      console::open_console(console::Arrangement::separate);
      Record{}.text(" SEED = ").integer(1).end();
      support::exit_program(0);
    });
    EXPECT_EQ(result.err, write_error_report(failure.error)) << failure.what;
    EXPECT_EQ(result.status, 1) << failure.what;
  }
}

}  // namespace
