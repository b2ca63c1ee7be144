// The real program end to end: scripted input through pipes, files and a
// pseudo-terminal, the exact bytes on both outputs and the exit status.

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/child_process.hpp"

namespace {

using testing_support::ChildResult;
using testing_support::Redirection;
using testing_support::TerminalStep;

const char* const menu[] = {
    " ENTER INTEGER TO SELECT GENERATOR",
    "   0      - TO STOP",
    "   1 ZEMK - DOUBLE PRECISION VERSION",
    "   2 PARK - DBLE PRECISION, INTEGER ARITHMETIC",
    "   3 PARK - DBLE PRECISION, DBLE PRECISION ARITHMETIC",
    "   4 PARK - SNGLE PRECISION, INTEGER ARITHMETIC",
};
const std::string prompt = "ENTER NUMBER OF RANDOM NUMBERS";
const std::string stop = "Stop - Program terminated.\r\n";

// The six menu lines, each line end in front of the next line.
std::string menu_lines() {
  std::string text = menu[0];
  for (int i = 1; i < 6; ++i) text += std::string("\r\n") + menu[i];
  return text;
}

// The SECONDS field depends on the clock: check its layout and replace it.
std::string mask_seconds(std::string text) {
  static const std::regex seconds("SECONDS = ([ 0-9.E+-]{24})");
  static const std::regex field(
      R"(^ *-?[0-9]\.[0-9]{15}E[+-][0-9]{3}$|^ *-?[0-9]{1,8}\.[0-9]{15}$)");
  std::string masked;
  std::smatch match;
  while (std::regex_search(text, match, seconds)) {
    EXPECT_TRUE(std::regex_match(match[1].str(), field)) << "'" << match[1] << "'";
    masked += match.prefix().str() + "SECONDS = <seconds>";
    text = match.suffix().str();
  }
  return masked + text;
}

// One pass through pipes or files: the menu, the prompt (each record's line
// end comes first), then the report lines.
std::string pass(const std::vector<std::string>& report) {
  std::string text = menu_lines() + "\r\n" + prompt;
  for (const auto& line : report) text += "\r\n" + line;
  return text + "\r\nSECONDS = <seconds>";
}

// The visible report lines of the runs in the table.
struct ScriptedRun {
  const char* input;
  std::vector<std::string> report;
};

const ScriptedRun runs[] = {
    {"1\n5\n",
     {" ZMAX =   8.512561744317674E-001", " ZMIN =   4.327537028271489E-002",
      " SEED = -1961617347"}},
    {"2\n1\n",
     {" ZMAX =   5.000000000000000E-001", " ZMIN =   7.826369257603392E-006",
      " SEED =       16807"}},
    {"3\n5\n",
     {" ZMAX =   7.556053221950332E-001", " ZMIN =   7.826369259425611E-006",
      " SEED =   1.144108930000000E+009"}},
    {"4\n5\n", {" YMAX =    7.556052E-01", " YMIN =    7.826367E-06", " SEED =  1144108930"}},
    {"7\n10\n",
     {" ZMAX =   9.346928959408276E-001", " ZMIN =   7.826369259425611E-006",
      " SEED =           1"}},
    {"3\n-3\n",
     {" ZMAX =   5.000000000000000E-001", " ZMIN =   5.000000000000000E-001",
      " SEED =        1.000000000000000"}},
    {"4\n10000\n", {" YMAX =    9.999998E-01", " YMIN =    3.903638E-06", " SEED =  1043618065"}},
    {"2\n10000\n",
     {" ZMAX =   9.999999457504600E-001", " ZMIN =   3.903638572409665E-006",
      " SEED =  1043618065"}},
    {"-1\n10\n",
     {" ZMAX =   9.346928959408276E-001", " ZMIN =   7.826369259425611E-006",
      " SEED =           1"}},
    {"65537\n10\n",
     {" ZMAX =   9.346928959408276E-001", " ZMIN =   7.826369259425611E-006",
      " SEED =           1"}},
    {"1\n10000\n",
     {" ZMAX =   9.999029352329220E-001", " ZMIN =   1.562619582546233E-004",
      " SEED =  1907523137"}},
};

class ReportThroughPipes : public ::testing::TestWithParam<ScriptedRun> {};

TEST_P(ReportThroughPipes, ShowsTheExactLines) {
  const ScriptedRun& run = GetParam();
  for (bool from_file : {false, true}) {
    const ChildResult result = testing_support::run_program(
        testing_support::program_path(), std::string(run.input) + "0\n",
        Redirection{.input_from_file = from_file});
    // After the run the menu again; at the stop the prompt's line is still
    // owed its end (reads do not touch the output record), and the exit ends
    // the stop's line: an empty last line.
    EXPECT_EQ(mask_seconds(result.out),
              pass(run.report) + "\r\n" + menu_lines() + "\r\n" + stop + "\r\n");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
  }
}

// Named by the typed lines: "4\n10000\n" -> Selection4Count10000.
std::string run_name(const ::testing::TestParamInfo<ScriptedRun>& info) {
  std::string name = "Selection";
  for (const char* c = info.param.input; *c != '\0'; ++c) {
    if (*c == '\n') {
      if (name.find("Count") == std::string::npos) name += "Count";
    } else {
      name += *c == '-' ? 'M' : *c;
    }
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Table, ReportThroughPipes, ::testing::ValuesIn(runs), run_name);

TEST(Dialogue, StopAtTheFirstPromptIntoAFile) {
  const ChildResult result = testing_support::run_program(testing_support::program_path(), "0\n",
                                                          Redirection{.output_to_file = true});
  EXPECT_EQ(result.out, menu_lines() + "\r\n" + stop + "\r\n");
  EXPECT_EQ(result.status, 0);
}

TEST(Dialogue, NullValueAtTheFirstPromptStops) {
  for (const char* input : {",\n", "/\n", "''\n", "2*\n"}) {
    const ChildResult result = testing_support::run_program(testing_support::program_path(), input);
    EXPECT_EQ(result.out, menu_lines() + "\r\n" + stop + "\r\n") << input;
    EXPECT_EQ(result.status, 0);
  }
}

TEST(Dialogue, NullValueLaterRepeatsThePreviousPass) {
  const ChildResult result =
      testing_support::run_program(testing_support::program_path(), "1\n5\n,\n,\n0\n");
  const std::vector<std::string> report = {" ZMAX =   8.512561744317674E-001",
                                           " ZMIN =   4.327537028271489E-002",
                                           " SEED = -1961617347"};
  EXPECT_EQ(mask_seconds(result.out),
            pass(report) + "\r\n" + pass(report) + "\r\n" + menu_lines() + "\r\n" + stop + "\r\n");
}

TEST(Dialogue, CountZeroStopsAfterThePrompt) {
  const ChildResult result =
      testing_support::run_program(testing_support::program_path(), "3\n0\n");
  EXPECT_EQ(result.out, menu_lines() + "\r\n" + prompt + "\r\n" + stop + "\r\n");
  EXPECT_EQ(result.status, 0);
}

TEST(Dialogue, BadCountEndsWithTheReport) {
  const ChildResult result =
      testing_support::run_program(testing_support::program_path(), "2\n3x\n");
  // The prompt's line is still owed its end; the exit writes it.
  EXPECT_EQ(result.out, menu_lines() + "\r\n" + prompt + "\r\n");
  EXPECT_EQ(result.err,
            "\r\nrun-time error F6101: READ(CON)\r\n- invalid character in integer\r\n");
  EXPECT_EQ(result.status, 1);
}

TEST(Dialogue, EndOfInputAtEitherPrompt) {
  for (const char* input : {"", "2\n"}) {
    const ChildResult result = testing_support::run_program(testing_support::program_path(), input);
    EXPECT_EQ(result.err, "\r\nrun-time error F6501: READ(CON)\r\n- end of file encountered\r\n");
    EXPECT_EQ(result.status, 1);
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

// The last menu line with the line end the read writes before it waits: the
// moment to type the selection.
const std::string menu_end = "SNGLE PRECISION, INTEGER ARITHMETIC\r\n";

// On a terminal one console record serves both directions: a read ends the
// prompt's line itself, the terminal echoes the typed line, and the next
// record starts right below it.
std::vector<TerminalStep> typed(const std::vector<std::pair<std::string, std::string>>& steps) {
  std::vector<TerminalStep> result;
  for (const auto& [wait, type] : steps) result.push_back({wait, type});
  return result;
}

TEST(Terminal, OnePassThenTheStop) {
  const ChildResult result = testing_support::run_program_on_terminal(
      testing_support::program_path(),
      typed({{menu_end, "2\r"}, {"NUMBERS\r\n", "10000\r"}, {menu_end, "0\r"}}));
  const std::string expected = menu_lines() + "\r\n2\n" + prompt + "\r\n10000\n" +
                               " ZMAX =   9.999999457504600E-001\r\n"
                               " ZMIN =   3.903638572409665E-006\r\n"
                               " SEED =  1043618065\r\n"
                               "SECONDS = <seconds>\r\n" +
                               menu_lines() + "\r\n0\n" + stop;
  EXPECT_EQ(mask_seconds(result.out), expected);
  EXPECT_EQ(result.status, 0);
}

TEST(Terminal, FailedReadAtTheCountPrompt) {
  // A bad value ended by the line end: the read has disposed of its line, so
  // nothing follows the report.
  ChildResult result = testing_support::run_program_on_terminal(
      testing_support::program_path(), typed({{menu_end, "2\r"}, {"NUMBERS\r\n", "3x\r"}}));
  EXPECT_EQ(
      result.out,
      menu_lines() + "\r\n2\n" + prompt +
          "\r\n3x\n\r\nrun-time error F6101: READ(CON)\r\n- invalid character in integer\r\n");
  EXPECT_EQ(result.status, 1);
  // The end-of-file key on an empty line: the line is still owed, and the
  // exit ends it after the report.
  result = testing_support::run_program_on_terminal(
      testing_support::program_path(), typed({{menu_end, "2\r"}, {"NUMBERS\r\n", "\x04"}}));
  EXPECT_EQ(result.out,
            menu_lines() + "\r\n2\n" + prompt +
                "\r\n\r\nrun-time error F6501: READ(CON)\r\n- end of file encountered\r\n\r\n");
  EXPECT_EQ(result.status, 1);
}

}  // namespace
