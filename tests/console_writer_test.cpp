// The record writer, observed as a user sees it: the bytes a child process
// sends to standard output (with the line end the exit routine adds), the
// report on standard error and the exit status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "console/console_state.hpp"
#include "console/record_writer.hpp"
#include "console/statement_descriptor.hpp"
#include "support/error_numbers.hpp"
#include "support/platform.hpp"
#include "support/termination.hpp"
#include "tests/child_process.hpp"

namespace {

using console::Argument;
using console::StatementDescriptor;
using testing_support::ChildResult;
namespace item = console::item;

// Builds the descriptor and argument list of one write statement item by
// item, keeping every operand alive until the record is written.
class Record {
 public:
  Record& text(std::string characters) {
    const std::string& kept = texts_.emplace_back(std::move(characters));
    bytes_.insert(bytes_.end(), {item::character_constant, item::length_in_next_byte,
                                 static_cast<std::uint8_t>(kept.size())});
    arguments_.push_back(Argument::of_address(kept.data()));
    return *this;
  }
  Record& integer(std::int32_t value) {
    bytes_.push_back(item::integer_value);
    arguments_.push_back(Argument::of_value(value));
    return *this;
  }
  Record& single(float value) {
    bytes_.push_back(item::single_address);
    addresses_.push_back(&singles_.emplace_back(value));
    return *this;
  }
  Record& real(double value) {
    bytes_.push_back(item::double_address);
    addresses_.push_back(&doubles_.emplace_back(value));
    return *this;
  }
  Record& real_in_list(double value) {
    bytes_.push_back(item::double_list_address);
    arguments_.push_back(Argument::of_address(&doubles_.emplace_back(value)));
    return *this;
  }
  void write() {
    bytes_.push_back(item::end_of_statement);
    console::write_statement(StatementDescriptor{bytes_, addresses_}, arguments_);
  }

 private:
  std::vector<std::uint8_t> bytes_{0x00};
  std::vector<const void*> addresses_;
  std::vector<Argument> arguments_;
  std::deque<std::string> texts_;
  std::deque<float> singles_;
  std::deque<double> doubles_;
};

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
    {"double by address", [] { Record().text(" ZMAX = ").real(0.5).write(); },
     " ZMAX =   5.000000000000000E-001\r\n"},
    {"single by address", [] { Record().text(" YMAX = ").single(0.5f).write(); },
     " YMAX =    5.000000E-01\r\n"},
    {"integer by value", [] { Record().text(" SEED = ").integer(1043618065).write(); },
     " SEED =  1043618065\r\n"},
    {"double from the list", [] { Record().text("SECONDS = ").real_in_list(12.36).write(); },
     "SECONDS =       12.360000000000000\r\n"},

    // Separators: one blank beyond the fill between two numbers, none after text.
    {"two numbers", [] { Record().text("N, Y =").integer(7).single(1.0f).write(); },
     "N, Y =          7        1.000000\r\n"},
    {"full fields after text touch it",
     [] { Record().text(" SEED =").integer(std::numeric_limits<std::int32_t>::min()).write(); },
     " SEED =-2147483648\r\n"},
    {"full fields after a number keep one blank",
     [] {
       constexpr auto lowest = std::numeric_limits<std::int32_t>::min();
       Record().integer(lowest).integer(lowest).write();
     },
     "-2147483648 -2147483648\r\n"},
    {"text clears the separator", [] { Record().integer(1).text("|").integer(2).write(); },
     "          1|          2\r\n"},

    // Lines: a record never grows past 79 columns.
    {"text filling the line ends the record",
     [] { Record().text(std::string(79, 'a')).integer(5).write(); },
     std::string(79, 'a') + "\r\n" + "          5\r\n"},
    // The number moves to a new record with its fill, whose first blank is
    // then taken as the line control.
    {"a number never straddles two lines",
     [] { Record().text(std::string(78, 'a')).integer(5).write(); },
     std::string(78, 'a') + "\r\n" + "         5\r\n"},
    {"long text is spread over lines", [] { Record().text(std::string(100, 'b')).write(); },
     std::string(79, 'b') + "\r\n" + std::string(21, 'b') + "\r\n"},

    // Records: each one ends the line of the one before, the first has no line end.
    {"two records",
     [] {
       Record().text("A").write();
       Record().text("B").write();
     },
     "A\r\nB\r\n"},
    {"empty records are one blank",
     [] {
       Record().write();
       Record().write();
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

// The first character of a record, put in front of the record without the
// leading blank, and the bytes it turns into.
struct LineControlCase {
  char first;
  bool line_pending;
  std::string sent;
};

const LineControlCase line_control_cases[] = {
    // A fresh line: only "1" and "+" act; "0" still gives one line end.
    {'1', false, "\r\n\x0C\x08 \rX"},
    {'+', false, "\rX"},
    {'0', false, "\r\nX"},
    {' ', false, "X"},
    {'x', false, "X"},
    // A line owed its end: every character ends it in its own way.
    {'1', true, "\r\n\x0C\x08 \rX"},
    {'+', true, "\rX"},
    {'0', true, "\r\n\r\nX"},
    {' ', true, "\r\nX"},
    {'x', true, "\r\nX"},
};

TEST(RecordWriter, FirstCharacterBecomesLineControl) {
  for (const LineControlCase& c : line_control_cases) {
    const ChildResult result = testing_support::run_in_child([&] {
      console::open_console(console::Arrangement::separate);
      console::ConsoleState& state = console::output_console();
      state.pending_line_end = c.line_pending;
      console::StatementState statement;
      statement.owed_blanks = 0;
      const char text[] = {c.first, 'X'};
      console::put_text(state, statement, text, sizeof text);
      console::end_record(state, statement);
      support::quick_exit_program(0);  // no line end from the exit routine
    });
    EXPECT_EQ(result.out, c.sent) << "first '" << c.first << "' pending " << c.line_pending;
  }
}

// A record longer than the 132-byte buffer goes out in pieces; only the first
// piece gives up its first character to line control.
TEST(RecordWriter, LongRecordGoesOutInPieces) {
  std::string text;
  for (int i = 0; i < 140; ++i) text += static_cast<char>('a' + i % 26);
  const ChildResult result = testing_support::run_in_child([&] {
    console::open_console(console::Arrangement::separate);
    console::ConsoleState& state = console::output_console();
    state.pending_line_end = true;
    console::StatementState statement;
    console::put_text(state, statement, text.data(), text.size());
    console::end_record(state, statement);
    support::quick_exit_program(0);
  });
  EXPECT_EQ(result.out, "\r\n" + text);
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
      Record().text(" SEED = ").integer(1).write();
      support::exit_program(0);
    });
    EXPECT_EQ(result.err, write_error_report(failure.error)) << failure.what;
    EXPECT_EQ(result.status, 1) << failure.what;
  }
}

// A descriptor that runs past its argument list stops the program instead of
// reading beyond it.
TEST(RecordWriter, MalformedDescriptorStops) {
  const ChildResult result = testing_support::run_in_child([] {
    console::open_console(console::Arrangement::separate);
    constexpr std::uint8_t bytes[] = {0x00, item::character_constant, item::length_in_next_byte, 3,
                                      item::end_of_statement};
    console::write_statement(StatementDescriptor{bytes}, {});
  });
  EXPECT_EQ(result.status, 128 + SIGABRT);
  EXPECT_EQ(result.out, "");
}

}  // namespace
