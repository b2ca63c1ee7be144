// The integer reader: the conversion of a value text on its own, then whole
// read statements in child processes, seen as a user sees them: what is
// stored, the bytes on standard output, the report and the exit status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "console/console_state.hpp"
#include "console/reader.hpp"
#include "console/record_writer.hpp"
#include "support/error_numbers.hpp"
#include "support/platform.hpp"
#include "support/termination.hpp"
#include "tests/child_process.hpp"

namespace {

using console::Arrangement;
using support::RunTimeError;
using testing_support::ChildResult;

// Conversion edges beyond the typed lines below: the order of two failures
// in one value, and bases at the limits.
struct Conversion {
  const char* text;
  std::int32_t value;
  std::optional<RunTimeError> error;
};

const Conversion conversions[] = {
    // Bases at their limits.
    {"36#z", 35, std::nullopt},
    {"2#11111111111111111111111111111111", -1, std::nullopt},
    {"10#16#FF", 255, std::nullopt},  // base 10 written out may be followed by another
    {"10#2147483648", 0, RunTimeError::integer_overflow},
    {"256#1", 0, RunTimeError::base_out_of_range},    // low 8 bits 0
    {"258#1", 0, RunTimeError::base_out_of_range},    // low 8 bits 2: a base by its whole value
    {"65536#1", 0, RunTimeError::base_out_of_range},  // low 16 bits 0
    // Beyond 32 bits in any base; beyond 31 in base 10 only.
    {"4294967295", 0, RunTimeError::integer_overflow},
    {"16#100000000", 0, RunTimeError::integer_overflow},
    {"16#80000000", std::numeric_limits<std::int32_t>::min(), std::nullopt},
    {"-16#80000000", std::numeric_limits<std::int32_t>::min(), std::nullopt},
    // The first failure from the left, but the decimal range only where the
    // digits end.
    {"3x99999999999", 0, RunTimeError::invalid_integer},
    {"99999999999x", 0, RunTimeError::integer_overflow},
    {"2147483648x", 0, RunTimeError::integer_overflow},
    {"2147483648#1", 0, RunTimeError::base_out_of_range},
    {"16#G#", 0, RunTimeError::invalid_integer},
    {"", 0, std::nullopt},
};

TEST(ConvertInteger, Edges) {
  for (const Conversion& c : conversions) {
    const console::IntegerConversion result = console::convert_integer(c.text);
    EXPECT_EQ(result.error, c.error) << c.text;
    if (!c.error) {
      EXPECT_EQ(result.value, c.value) << c.text;
    }
  }
}

std::string read_error_report(RunTimeError error) {
  return "\r\nrun-time error F" + std::to_string(static_cast<int>(error)) + ": READ(CON)\r\n- " +
         std::string(support::message_text(error)) + "\r\n";
}

// Marks a variable that no read has stored into.
constexpr std::int32_t untouched = std::numeric_limits<std::int32_t>::min();

// Runs `reads` read statements in a child whose standard input is a pipe
// holding `input` (or, with `from_file`, a regular file), and writes what
// each stored ("null" for nothing), joined by commas, on standard output as
// soon as it is stored, so that a report shows which reads came before it.
ChildResult read_in_child(const std::string& input, int reads = 1, bool from_file = false) {
  const auto body = [&](int input_file) {
    if (input_file >= 0) {
      ::dup2(input_file, support::platform::standard_input);
      ::close(input_file);
    }
    console::open_console();
    for (int i = 0; i < reads; ++i) {
      std::int32_t variable = untouched;
      console::read_integer(variable);
      std::string shown = i > 0 ? "," : "";
      shown += variable == untouched ? "null" : std::to_string(variable);
      support::platform::write_all(support::platform::standard_output, shown.data(), shown.size());
    }
    support::exit_program(0);
  };
  if (!from_file) return testing_support::run_in_child([&] { body(-1); }, input);
  char name[] = "/tmp/rngcmp-console-XXXXXX";
  const int file = ::mkstemp(name);
  if (file < 0 || ::write(file, input.data(), input.size()) != static_cast<ssize_t>(input.size()))
    return {};
  ::lseek(file, 0, SEEK_SET);
  ::unlink(name);
  ChildResult result = testing_support::run_in_child([&] { body(file); });
  ::close(file);
  return result;
}

// One read of a line, and its outcome: the value stored, "null", or the
// number of the run-time error that ends the program.
struct TypedLine {
  std::string input;
  std::string outcome;
};

const TypedLine typed_lines[] = {
    // Values.
    {"3\n", "3"},
    {" 3\n", "3"},
    {"\t3\n", "3"},
    {"+3\n", "3"},
    {"-2\n", "-2"},
    {"007\n", "7"},
    {"2147483647\n", "2147483647"},
    {"-2147483647\n", "-2147483647"},
    {"+\n", "0"},
    {"-\n", "0"},
    {"- 3\n", "0"},  // the sign alone is the value
    // Separators end the value; what follows on the line is dropped.
    {"3,\n", "3"},
    {"3/\n", "3"},
    {"1,000\n", "1"},
    {"3 4\n", "3"},
    // Bases.
    {"16#FF\n", "255"},
    {"#ff\n", "255"},
    {"0#FF\n", "255"},
    {"-16#FF\n", "-255"},
    {"2#101\n", "5"},
    {"16#FFFFFFFF\n", "-1"},
    {"16#\n", "0"},
    // Repeat counts and null values.
    {"2*3\n", "3"},
    {"2* \n", "null"},
    {"2*\n", "null"},
    {",\n", "null"},
    {" , 5\n", "null"},
    {"/\n", "null"},
    {"''\n", "null"},
    // Lines: skipped while empty, read in pieces when long, CR LF, no line end.
    {"\n7\n", "7"},
    {"   \n5\n", "5"},
    {"\t\n \n9\n", "9"},
    {std::string(200, ' ') + "42\n", "42"},
    {"3\r\n", "3"},
    {"42", "42"},
    // A last line without a line end that fills the 132-byte buffer exactly:
    // the end of the input ends the line, as for any shorter last line.
    {std::string(130, ' ') + "42", "42"},
    {std::string("7\n\0\x1A", 4), "7"},       // trailing zero and Ctrl-Z bytes are dropped
    {std::string(258, '0') + "7\n", "7"},     // the longest value that fits
    {std::string(260, '0') + "\n", "F6407"},  // one beyond: never past the buffer
    // Conversion errors.
    {"2147483648\n", "F6100"},
    {"-2147483648\n", "F6100"},
    {"99999999999\n", "F6100"},
    {"3.0\n", "F6101"},
    {"3E2\n", "F6101"},
    {"3x\n", "F6101"},
    {"3-\n", "F6101"},
    {"--3\n", "F6101"},
    {"16#G\n", "F6101"},
    {"x*3\n", "F6101"},
    {"16#1#2\n", "F6302"},
    {"37#1\n", "F6303"},
    {"1#1\n", "F6303"},
    {"256#1\n", "F6303"},
    // Repeat count errors.
    {"0*3\n", "F6502"},
    {"*3\n", "F6502"},
    {"65536*3\n", "F6502"},
    {"2*3*4\n", "F6503"},
    // Quoted and parenthesised values, one over two lines (the first byte of
    // the second line is dropped).
    {"'3'\n", "F6504"},
    {"(3)\n", "F6504"},
    {"'3\nab'\n", "F6504"},
    // End of file: nothing, Ctrl-Z alone, Ctrl-Z last on a line.
    {"", "F6501"},
    {"\x1A", "F6501"},
    {"\x1A\n", "F6501"},
    {"12\x1A\n", "F6501"},
    {"12\x1A\r\n", "F6501"},
};

TEST(ReadStatement, TypedLines) {
  for (const TypedLine& line : typed_lines) {
    const ChildResult result = read_in_child(line.input);
    if (line.outcome[0] == 'F') {
      const auto error = static_cast<RunTimeError>(std::stoi(line.outcome.substr(1)));
      EXPECT_EQ(result.err, read_error_report(error)) << '"' << line.input << '"';
      EXPECT_EQ(result.out, "") << '"' << line.input << '"';
      EXPECT_EQ(result.status, 1) << '"' << line.input << '"';
    } else {
      EXPECT_EQ(result.out, line.outcome) << '"' << line.input << '"';
      EXPECT_EQ(result.err, "") << '"' << line.input << '"';
      EXPECT_EQ(result.status, 0) << '"' << line.input << '"';
    }
  }
}

// Every read starts on a new line: the rest of the line before is gone.
TEST(ReadStatement, EachReadTakesItsOwnLine) {
  EXPECT_EQ(read_in_child("3 4\n5\n", 2).out, "3,5");
  EXPECT_EQ(read_in_child(",5\n6\n", 2).out, "null,6");
  EXPECT_EQ(read_in_child("3\r\n5\r\n", 2).out, "3,5");
  // A count before the line end ends the read with its line; the next line
  // is the next read's.
  EXPECT_EQ(read_in_child("2*\n7\n", 2).out, "null,7");
}

// Several reads over one input, from a pipe (written at once) and from a
// file: the values each read stored, and the report that ended the input.
struct InputCase {
  const char* name;
  std::string input;
  int reads;
  std::string out;                    // the values stored, in order
  std::optional<RunTimeError> error;  // the report after them, if any
};

const InputCase several_reads[] = {
    // A last line without a line end that ends exactly where a 132-byte read
    // ends is read by whichever statement reaches it, not only by the one
    // that made the read.
    {"LastLineAtReadEndReachedLater", "2\n5\n" + std::string(127, ' ') + "0", 3, "2,5,0",
     std::nullopt},
    {"LastLineAtReadEndAfterOneLine", "2\n" + std::string(129, ' ') + "5", 2, "2,5", std::nullopt},
    {"LastLineAtSecondReadEnd", "2\n" + std::string(261, ' ') + "5", 2, "2,5", std::nullopt},
    // A line whose last character before its line end is Ctrl-Z ends the
    // input when that line is reached, wherever the reads that brought it
    // ended; the lines before it are read.
    {"EndMarkAfterTwoLines", "2\n5\n\x1a\n", 3, "2,5", RunTimeError::end_of_file},
    {"EndMarkAfterTwoLinesCrLf", "2\r\n5\r\n\x1a\r\n", 3, "2,5", RunTimeError::end_of_file},
    {"EndMarkOnTheFirstLine", "7\x1a\n2\n10\n0\n", 3, "", RunTimeError::end_of_file},
    {"EndMarkLineAfterValue", "3\n12\x1a\n4\n", 3, "3", RunTimeError::end_of_file},
    // A mark line longer than one read: judged once its end arrives.
    {"LongEndMarkLine", "2\n" + std::string(200, ' ') + "\x1a\n5\n", 3, "2",
     RunTimeError::end_of_file},
    // Its Ctrl-Z and CR at the end of one read, the LF at the start of the next.
    {"EndMarkAcrossReads", "2\n" + std::string(128, ' ') + "\x1a\r\n5\n", 3, "2",
     RunTimeError::end_of_file},
    // A Ctrl-Z inside a line, or in front of its last character, is no mark.
    {"CtrlZInsideALine",
     "2\n\x1a"
     "5\n6\n",
     3, "2", RunTimeError::invalid_integer},
};

TEST(ReadStatement, SeveralReadsFromAPipeAndAFile) {
  for (const InputCase& c : several_reads) {
    for (const bool from_file : {false, true}) {
      const ChildResult result = read_in_child(c.input, c.reads, from_file);
      const char* source = from_file ? " from a file" : " from a pipe";
      EXPECT_EQ(result.out, c.out) << c.name << source;
      EXPECT_EQ(result.err, c.error ? read_error_report(*c.error) : "") << c.name << source;
      EXPECT_EQ(result.status, c.error ? 1 : 0) << c.name << source;
    }
  }
}

// The same bytes through a pipe give the same values however the writer
// cuts them: here the end-of-input mark arrives in a piece of its own, or
// together with the lines after it.
TEST(ReadStatement, EndMarkIsAPropertyOfTheLine) {
  for (const std::vector<std::string>& pieces :
       {std::vector<std::string>{"7\x1a\n2\n10\n0\n"},
        std::vector<std::string>{"7\x1a\n", "2\n10\n0\n"}}) {
    const ChildResult result = testing_support::run_in_child([&] {
      int pipe_ends[2];
      if (::pipe(pipe_ends) != 0) ::_exit(101);
      if (::fork() == 0) {
        ::close(support::platform::standard_output);
        ::close(support::platform::standard_error);
        for (const std::string& piece : pieces) {
          if (::write(pipe_ends[1], piece.data(), piece.size()) < 0) ::_exit(0);
          ::usleep(20000);
        }
        ::_exit(0);
      }
      ::close(pipe_ends[1]);
      ::dup2(pipe_ends[0], support::platform::standard_input);
      ::close(pipe_ends[0]);
      console::open_console();
      std::int32_t variable = 0;
      console::read_integer(variable);
      support::exit_program(0);
    });
    EXPECT_EQ(result.err, read_error_report(RunTimeError::end_of_file)) << pieces.size();
    EXPECT_EQ(result.status, 1) << pieces.size();
  }
}

TEST(ReadStatement, FailedReadOfStandardInput) {
  const ChildResult result = testing_support::run_in_child([] {
    ::close(support::platform::standard_input);
    console::open_console();
    std::int32_t variable = 0;
    console::read_integer(variable);
    support::exit_program(0);
  });
  EXPECT_EQ(result.err, read_error_report(RunTimeError::read_failed));
  EXPECT_EQ(result.status, 1);
}

// The Ctrl-Z and zero bytes that end a file are left in it for whoever reads
// it next.
TEST(ReadStatement, TrailingEndOfFileMarksStayInTheFile) {
  char name[] = "/tmp/rngcmp-console-XXXXXX";
  const int file = ::mkstemp(name);
  ASSERT_GE(file, 0);
  ASSERT_EQ(::write(file, "7\n\x1A\x1A", 4), 4);
  const ChildResult result = testing_support::run_in_child([&] {
    ::lseek(file, 0, SEEK_SET);
    ::dup2(file, support::platform::standard_input);
    console::open_console();
    std::int32_t variable = 0;
    console::read_integer(variable);
    const std::string shown =
        std::to_string(variable) + " at " +
        std::to_string(::lseek(support::platform::standard_input, 0, SEEK_CUR));
    support::platform::write_all(support::platform::standard_output, shown.data(), shown.size());
    support::exit_program(0);
  });
  ::close(file);
  ::unlink(name);
  EXPECT_EQ(result.out, "7 at 2");
}

// A pipe hands over what its writer has sent so far, so a line can arrive in
// pieces; it is read as the same line from a file would be. The writer sends
// each piece only once the reader has taken the one before.
TEST(ReadStatement, LineArrivingInPiecesThroughAPipe) {
  const ChildResult result = testing_support::run_in_child([] {
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0) ::_exit(101);
    const pid_t reader = ::getpid();
    if (::fork() == 0) {
      // The writer holds none of the outputs the test collects, and stops
      // waiting as soon as the reader has gone.
      ::close(support::platform::standard_output);
      ::close(support::platform::standard_error);
      for (const std::string piece : {"1", "2", "3\n4\n"}) {
        if (::write(pipe_ends[1], piece.data(), piece.size()) < 0) ::_exit(102);
        int unread = 1;
        while (::getppid() == reader && ::ioctl(pipe_ends[0], FIONREAD, &unread) == 0 &&
               unread > 0) {
          ::usleep(1000);
        }
      }
      ::_exit(0);
    }
    ::close(pipe_ends[1]);
    ::dup2(pipe_ends[0], support::platform::standard_input);
    ::close(pipe_ends[0]);
    console::open_console();
    std::int32_t variable = 0;
    console::read_integer(variable);
    const std::string shown = std::to_string(variable);
    support::platform::write_all(support::platform::standard_output, shown.data(), shown.size());
    support::exit_program(0);
  });
  EXPECT_EQ(result.out, "123");  // not 1, with "2" and "3" read as further lines
  EXPECT_EQ(result.status, 0);
}

// The prompt, one read and the stop: who ends the prompt's line, and whether
// an owed line end is written at exit after a failed read.
struct AroundRead {
  Arrangement arrangement;
  std::string input;
  std::string out;                    // standard output
  std::optional<RunTimeError> error;  // none: the stop
};

constexpr char stop_text[] = "Stop - Program terminated.\r\n";

const AroundRead around_reads[] = {
    // Shared: the read ends the prompt's line and the typed line ends the read's.
    {Arrangement::shared, "3\n", std::string("PROMPT\r\n") + stop_text, std::nullopt},
    // Separate: the output side keeps its line owed, so the stop ends it and the
    // exit adds an empty last line.
    {Arrangement::separate, "3\n", std::string("PROMPT\r\n") + stop_text + "\r\n", std::nullopt},
    // Failures, shared: a line end met before the error has ended the line...
    {Arrangement::shared, "3x\n", "PROMPT\r\n", RunTimeError::invalid_integer},
    {Arrangement::shared, "\n3x 5\n", "PROMPT\r\n", RunTimeError::invalid_integer},
    // ...an error on the first line before its end leaves it owed to the exit.
    {Arrangement::shared, "3x 5\n", "PROMPT\r\n\r\n", RunTimeError::invalid_integer},
    {Arrangement::shared, "3x,\n", "PROMPT\r\n\r\n", RunTimeError::invalid_integer},
    {Arrangement::shared, "2*3*4\n", "PROMPT\r\n\r\n", RunTimeError::second_repeat_count},
    {Arrangement::shared, "", "PROMPT\r\n\r\n", RunTimeError::end_of_file},
    // Failures, separate: the prompt's line end always comes from the exit.
    {Arrangement::separate, "3x\n", "PROMPT\r\n", RunTimeError::invalid_integer},
    {Arrangement::separate, "", "PROMPT\r\n", RunTimeError::end_of_file},
};

void write_prompt() {
  console::Record{}.text("PROMPT").end();
}

TEST(ReadStatement, BytesAroundARead) {
  for (const AroundRead& c : around_reads) {
    const ChildResult result = testing_support::run_in_child(
        [&] {
          console::open_console(c.arrangement);
          write_prompt();
          std::int32_t variable = 0;
          console::read_integer(variable);
          support::stop_program();
        },
        c.input);
    const bool shared = c.arrangement == Arrangement::shared;
    EXPECT_EQ(result.out, c.out) << (shared ? "shared " : "separate ") << '"' << c.input << '"';
    EXPECT_EQ(result.err, c.error ? read_error_report(*c.error) : "") << '"' << c.input << '"';
    EXPECT_EQ(result.status, c.error ? 1 : 0) << '"' << c.input << '"';
  }
}

// On a terminal both directions share one record, chosen by open_console
// itself, and the line input is the terminal's own.
void dialogue_on_terminal() {
  console::open_console();
  write_prompt();
  std::int32_t first = 0;
  console::read_integer(first);
  console::Record{}.text(" A =").integer(first).end();
  console::read_integer(first);
  support::stop_program();
}

TEST(ReadStatement, OnATerminal) {
  // The read ends the prompt's line; the terminal echoes the typed line; the
  // next record follows on the next line with no line end of its own; the
  // rest of the typed line ("34") is gone.
  const ChildResult dialogue = testing_support::run_in_child_on_terminal(
      dialogue_on_terminal, {{"PROMPT\r\n", "12 34\r"}, {"12\r\n", "5\r"}});
  EXPECT_EQ(dialogue.out, std::string("PROMPT\r\n12 34\n A =         12\r\n5\n") + stop_text);
  EXPECT_EQ(dialogue.status, 0);

  // The terminal's end-of-file key at the start of a line.
  const ChildResult end_of_file =
      testing_support::run_in_child_on_terminal(dialogue_on_terminal, {{"PROMPT\r\n", "\x04"}});
  EXPECT_EQ(end_of_file.out, "PROMPT\r\n" + read_error_report(RunTimeError::end_of_file) + "\r\n");
  EXPECT_EQ(end_of_file.status, 1);

  // A typed line that does not fit the 132-byte buffer.
  const std::string long_line(140, '1');
  const ChildResult too_long = testing_support::run_in_child_on_terminal(
      dialogue_on_terminal, {{"PROMPT\r\n", long_line + "\r"}});
  EXPECT_EQ(too_long.out, "PROMPT\r\n" + long_line + "\n" +
                              read_error_report(RunTimeError::record_too_long) + "\r\n");
  EXPECT_EQ(too_long.status, 1);
}

// A terminal left without line input (by a parent, or a program that
// crashed before it could restore it) hands over each key as it is typed.
// The line is still built up to its line end, so typing "1", "2" and Enter
// gives 12, not 1 and then 2; the terminal's settings stay as they were.
void without_line_input(bool raw, cc_t minimum_per_read = 1) {
  termios mode{};
  ::tcgetattr(support::platform::standard_input, &mode);
  if (raw) {
    ::cfmakeraw(&mode);  // no echo, no signals, Enter gives CR
  } else {
    mode.c_lflag &= ~static_cast<tcflag_t>(ICANON);  // echo and CR -> LF stay
  }
  mode.c_cc[VMIN] = minimum_per_read;
  mode.c_cc[VTIME] = 0;
  ::tcsetattr(support::platform::standard_input, TCSANOW, &mode);
}

TEST(ReadStatement, OnATerminalWithoutLineInput) {
  // Keys typed one at a time, each once the echo of the one before is seen.
  const ChildResult keys = testing_support::run_in_child_on_terminal(
      [] {
        without_line_input(false);
        dialogue_on_terminal();
      },
      {{"PROMPT\r\n", "1"}, {"PROMPT\r\n1", "2"}, {"PROMPT\r\n12", "\r"}, {"12\r\n", "5\r"}});
  EXPECT_EQ(keys.out, std::string("PROMPT\r\n12\n A =         12\r\n5\n") + stop_text);
  EXPECT_EQ(keys.status, 0);

  // Raw: no echo, and Enter arrives as CR. Two lines typed at once are two
  // reads: the second waits with the terminal until it is wanted.
  const ChildResult raw = testing_support::run_in_child_on_terminal(
      [] {
        without_line_input(true);
        dialogue_on_terminal();
      },
      {{"PROMPT\r\n", "1"}, {"", "2", 200}, {"", "\r", 200}, {" A =         12\r\n", "3 4\r5\r"}});
  EXPECT_EQ(raw.out, std::string("PROMPT\r\n A =         12\r\n") + stop_text);
  EXPECT_EQ(raw.status, 0);

  // A terminal whose reads return at once, with no bytes, while nothing has
  // been typed (a minimum of 0 bytes per read): no bytes is not the end of
  // the input there, and the read waits for the keys.
  const ChildResult at_once = testing_support::run_in_child_on_terminal(
      [] {
        without_line_input(true, 0);
        dialogue_on_terminal();
      },
      {{"PROMPT\r\n", "1", 200}, {"", "2", 200}, {"", "\r", 200}, {" A =         12\r\n", "0\r"}});
  EXPECT_EQ(at_once.out, std::string("PROMPT\r\n A =         12\r\n") + stop_text);
  EXPECT_EQ(at_once.status, 0);

  // Ctrl-Z last on a line is the end of the input there too.
  const ChildResult end_mark = testing_support::run_in_child_on_terminal(
      [] {
        without_line_input(true);
        dialogue_on_terminal();
      },
      {{"PROMPT\r\n", "12\x1a\r"}});
  EXPECT_EQ(end_mark.out, "PROMPT\r\n" + read_error_report(RunTimeError::end_of_file) + "\r\n");
  EXPECT_EQ(end_mark.status, 1);
}

}  // namespace
