// The real program end to end: scripted input through pipes, files and a
// pseudo-terminal, the exact bytes on both outputs and the exit status. The
// dialogues are the golden files of tests/golden (see golden_files.hpp).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/child_process.hpp"
#include "tests/golden_files.hpp"

namespace {

using testing_support::ChildResult;
using testing_support::Redirection;
using testing_support::TerminalStep;

using testing_support::golden;
using testing_support::mask_seconds;

// Every dialogue of the golden directory, by name.
std::vector<std::string> golden_dialogues() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(testing_support::golden_directory)) {
    if (entry.path().extension() == ".in") names.push_back(entry.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

class GoldenDialogue : public ::testing::TestWithParam<std::string> {};

TEST_P(GoldenDialogue, ShowsTheExactBytes) {
  const std::string& name = GetParam();
  const std::string input = golden(name + ".in");
  const std::string expected_out = golden(name + ".out");
  const std::string expected_err = golden(name + ".err");
  const int expected_status = std::stoi(golden(name + ".status", "0"));
  // Through a pipe and from a regular file alike; either way the console
  // uses one record per direction.
  for (bool from_file : {false, true}) {
    const ChildResult result = testing_support::run_program(
        testing_support::program_path(), input, Redirection{.input_from_file = from_file});
    const char* source = from_file ? "from a file" : "through a pipe";
    EXPECT_EQ(mask_seconds(result.out), expected_out) << source;
    EXPECT_EQ(result.err, expected_err) << source;
    EXPECT_EQ(result.status, expected_status) << source;
  }
}

INSTANTIATE_TEST_SUITE_P(Golden, GoldenDialogue, ::testing::ValuesIn(golden_dialogues()),
                         [](const auto& info) { return info.param; });

// The stop at the first prompt, as its golden file shows it.
const std::string stop_at_first_prompt = golden("stop_at_first_prompt.out");

TEST(Dialogue, StopAtTheFirstPromptIntoAFile) {
  const ChildResult result = testing_support::run_program(testing_support::program_path(), "0\n",
                                                          Redirection{.output_to_file = true});
  EXPECT_EQ(result.out, stop_at_first_prompt);
  EXPECT_EQ(result.status, 0);
}

TEST(Dialogue, NullValueAtTheFirstPromptStops) {
  for (const char* input : {",\n", "/\n", "''\n", "2*\n"}) {
    const ChildResult result = testing_support::run_program(testing_support::program_path(), input);
    EXPECT_EQ(result.out, stop_at_first_prompt) << input;
    EXPECT_EQ(result.status, 0);
  }
}

TEST(Dialogue, LinesOfManyMegabytesFromAFile) {
  const std::string megabytes(4 << 20, ' ');
  const struct {
    std::string input;
    const char* err;  // empty: the program stops normally at 0
  } cases[] = {
      {megabytes + "0\n", ""},            // read in 132-byte pieces, scanned as one line
      {"0 " + megabytes + "x\n", ""},     // the rest of the line is dropped
      {std::string(4 << 20, '7') + "\n",  // a value beyond the 259-character buffer
       "\r\nrun-time error F6407: READ(CON)\r\n- input line or value too long\r\n"},
  };
  for (const auto& c : cases) {
    const ChildResult result = testing_support::run_program(
        testing_support::program_path(), c.input, Redirection{.input_from_file = true});
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.status, *c.err ? 1 : 0);
  }
}

// The menu with each line end, and the count prompt with its line end, as
// the golden dialogues show them: on a terminal the read ends the prompt's
// line before the user types.
const std::string stop_text = "Stop - Program terminated.\r\n";
const std::string menu = testing_support::golden_menu();
const std::string count_prompt = testing_support::golden_count_prompt();

// The moments to type: the menu or the count prompt with the line end the
// read writes before it waits.
const std::string menu_end = "SNGLE PRECISION, INTEGER ARITHMETIC\r\n";
const std::string prompt_end = "NUMBERS\r\n";

// On a terminal one console record serves both directions: a read ends the
// prompt's line itself, the terminal echoes the typed line, and the next
// record starts right below it.
TEST(Terminal, OnePassThenTheStop) {
  ASSERT_EQ(menu.substr(menu.size() - menu_end.size()), menu_end);
  ASSERT_EQ(count_prompt, "ENTER NUMBER OF RANDOM NUMBERS\r\n");
  const ChildResult result = testing_support::run_program_on_terminal(
      testing_support::program_path(),
      {{menu_end, "2\r"}, {prompt_end, "10000\r"}, {menu_end, "0\r"}});
  const std::string expected = menu + "2\n" + count_prompt + "10000\n" +
                               " ZMAX =   9.999999457504600E-001\r\n"
                               " ZMIN =   3.903638572409665E-006\r\n"
                               " SEED =  1043618065\r\n"
                               "SECONDS = <masked>\r\n" +
                               menu + "0\n" + stop_text;
  EXPECT_EQ(mask_seconds(result.out), expected);
  EXPECT_EQ(result.status, 0);
}

TEST(Terminal, FailedReadAtTheCountPrompt) {
  // A bad value ended by the line end: the read has disposed of its line, so
  // nothing follows the report.
  ChildResult result = testing_support::run_program_on_terminal(
      testing_support::program_path(), {{menu_end, "2\r"}, {prompt_end, "3x\r"}});
  EXPECT_EQ(result.out,
            menu + "2\n" + count_prompt +
                "3x\n\r\nrun-time error F6101: READ(CON)\r\n- invalid character in integer\r\n");
  EXPECT_EQ(result.status, 1);
  // The end-of-file key on an empty line: the line is still owed, and the
  // exit ends it after the report.
  result = testing_support::run_program_on_terminal(testing_support::program_path(),
                                                    {{menu_end, "2\r"}, {prompt_end, "\x04"}});
  EXPECT_EQ(result.out,
            menu + "2\n" + count_prompt +
                "\r\nrun-time error F6501: READ(CON)\r\n- end of file encountered\r\n\r\n");
  EXPECT_EQ(result.status, 1);
}

}  // namespace
