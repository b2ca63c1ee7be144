// The real program when its standard input or output fails: a full device,
// an unreadable input, the end of a file, a closed output and a pipe whose
// reader has gone. Every failure ends in its report and a status other than
// 0; nothing that was lost passes for success.

#include <gtest/gtest.h>

#include <csignal>
#include <ostream>
#include <string>

#include "tests/child_process.hpp"
#include "tests/golden_files.hpp"

namespace {

using testing_support::ChildResult;
using testing_support::Redirection;

// The menu without the line end of its last record, and the count prompt.
const std::string menu = testing_support::golden_menu_before_read();
const std::string prompt = [] {
  const std::string line = testing_support::golden_count_prompt();
  return line.substr(0, line.size() - 2);
}();

const std::string no_space_report =
    "\r\nrun-time error F6422: WRITE(CON)\r\n- no space left on device\r\n";
const std::string refused_report =
    "\r\nrun-time error F6421: WRITE(CON)\r\n- write to the console refused\r\n";
const std::string read_failed_report =
    "\r\nrun-time error F6500: READ(CON)\r\n- cannot read standard input\r\n";
const std::string end_of_file_report =
    "\r\nrun-time error F6501: READ(CON)\r\n- end of file encountered\r\n";

struct FaultCase {
  const char* name;
  const char* input;  // from a regular file, so nothing is fed to a program that has ended
  Redirection redirection;
  std::string out;
  std::string err;
  int status;
};

// With a file or a device for standard output, or a file for standard input,
// the console uses one record per direction: after a report the exit still
// ends the line the last record left open.
const FaultCase fault_cases[] = {
    // The first record finds the device full; no record was completed, so no
    // line is owed at the exit.
    {"FullDevice",
     "0\n",
     {.input_from_file = true, .output_path = "/dev/full"},
     "",
     no_space_report,
     1},
    // A directory opens, but reading it fails.
    {"InputIsADirectory", "", {.input_path = "/"}, menu + "\r\n", read_failed_report, 1},
    // End of a file at the first prompt, at the count prompt, and at a
    // Ctrl-Z that marks the end of the text (it stays in the file and is read
    // again as the end).
    {"EmptyInputFile", "", {.input_from_file = true}, menu + "\r\n", end_of_file_report, 1},
    {"InputFileEndsAtTheCount",
     "2\n",
     {.input_from_file = true},
     menu + "\r\n" + prompt + "\r\n",
     end_of_file_report,
     1},
    {"InputFileEndsAtCtrlZ",
     "2\n\x1a",
     {.input_from_file = true},
     menu + "\r\n" + prompt + "\r\n",
     end_of_file_report,
     1},
    // Writes to a closed standard output fail (EBADF): the program must not
    // carry on unseen and stop with status 0.
    {"OutputClosed",
     "0\n",
     {.input_from_file = true, .output_closed = true},
     "",
     refused_report,
     1},
    // A pipe whose reader has gone: by default SIGPIPE ends the program
    // quietly, as for any other program in a pipeline.
    {"PipeReaderGone",
     "0\n",
     {.input_from_file = true, .output_reader_gone = true},
     "",
     "",
     128 + SIGPIPE},
    // With SIGPIPE ignored by whoever started it, the write fails with EPIPE
    // instead, and that too is a refused write.
    {"PipeReaderGoneSigpipeIgnored",
     "0\n",
     {.input_from_file = true, .output_reader_gone = true, .sigpipe_ignored = true},
     "",
     refused_report,
     1},
};

// A failing case is named, not dumped as bytes.
void PrintTo(const FaultCase& c, std::ostream* os) {
  *os << c.name;
}

class Faults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(Faults, EndInTheirReportAndStatus) {
  const FaultCase& c = GetParam();
  const ChildResult result =
      testing_support::run_program(testing_support::program_path(), c.input, c.redirection);
  EXPECT_EQ(result.out, c.out);
  EXPECT_EQ(result.err, c.err);
  EXPECT_EQ(result.status, c.status);
}

INSTANTIATE_TEST_SUITE_P(Table, Faults, ::testing::ValuesIn(fault_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
