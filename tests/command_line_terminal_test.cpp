// The command-line mode on a pseudo-terminal: the progress bar appears,
// is erased and the table follows; --progress always draws it on a pipe too
// (where it is not drawn otherwise, and nowhere with --progress never:
// progress_test.cpp, in the process); Ctrl-C during a comparison still
// writes the finished runs, marked as interrupted.

#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/child_process.hpp"

namespace {

using testing_support::ChildResult;
using testing_support::program_path;
using testing_support::TerminalStep;

const std::string erase_line = "\r\x1b[K";

// Enough work for more than a second on any machine the tests run on, so
// that the automatic mode shows the bar: 4e8 numbers of selection 2.
const std::vector<std::string> long_comparison = {"compare", "-n", "1e8",      "-s", "2",
                                                  "--runs",  "3",  "--warmup", "1"};

TEST(ProgressBar, ShownOnATerminalThenErasedBeforeTheTable) {
  const ChildResult result =
      testing_support::run_program_on_terminal_with_arguments(program_path(), long_comparison, {});
  ASSERT_EQ(result.status, 0) << result.out;
  const std::size_t bar = result.out.find("selection 2, ");
  ASSERT_NE(bar, std::string::npos) << result.out;
  EXPECT_NE(result.out.find("% ", bar), std::string::npos);
  EXPECT_NE(result.out.find(" of 3  [", bar), std::string::npos);
  // The last redraw is followed by the erase, then the table.
  const std::size_t table = result.out.find("rngcmp ");
  ASSERT_NE(table, std::string::npos);
  EXPECT_GT(table, result.out.rfind("selection 2, "));
  EXPECT_EQ(result.out.substr(table - erase_line.size(), erase_line.size()), erase_line);
  EXPECT_EQ(result.out.find("selection 2, ", table), std::string::npos);
}

// Each drawing of the bar: what lies between a "\r" and the erase after it.
std::vector<std::string> bar_drawings(const std::string& shown) {
  std::vector<std::string> drawings;
  for (std::size_t start = shown.find('\r'); start != std::string::npos;
       start = shown.find('\r', start + 1)) {
    const std::size_t end = shown.find(erase_line.substr(1), start);
    if (end == std::string::npos) break;
    drawings.push_back(shown.substr(start + 1, end - start - 1));
  }
  return drawings;
}

TEST(ProgressBar, FitsANarrowTerminalAndFollowsAChangeOfWidth) {
  // 50 columns at the start, 30 after 0.7 s: the terminal's width changes
  // while the bar is shown, as when its window is made narrower. 7e8
  // numbers last 1.4 s at least (2 ns a number).
  const ChildResult result = testing_support::run_in_child_on_terminal(
      [] {
        winsize size{24, 50, 0, 0};
        ::ioctl(STDOUT_FILENO, TIOCSWINSZ, &size);
        if (::fork() == 0) {
          ::usleep(700 * 1000);
          size.ws_col = 30;
          ::ioctl(STDOUT_FILENO, TIOCSWINSZ, &size);
          ::_exit(0);
        }
        testing_support::exec_program(
            program_path(), {"compare", "-n", "1e8", "-s", "2", "--runs", "6", "--warmup", "1",
                             "--progress", "always"});
      },
      {});
  ASSERT_EQ(result.status, 0) << result.out;
  const std::vector<std::string> drawings = bar_drawings(result.out);
  ASSERT_GE(drawings.size(), 3u) << result.out;
  std::size_t narrow = 0;
  for (const std::string& drawing : drawings) {
    if (drawing.empty()) continue;  // the final erase
    // Never the last column, and never a line end within the bar.
    EXPECT_LT(drawing.size(), 50u) << drawing;
    EXPECT_EQ(drawing.find('\n'), std::string::npos) << drawing;
    EXPECT_NE(drawing.find('%'), std::string::npos) << drawing;
    // The time left, known after the first block, fits in 30 columns too.
    if (drawing.size() < 30 && drawing.find(" left") != std::string::npos) ++narrow;
  }
  EXPECT_GT(narrow, 0u) << "no drawing for 30 columns with the time left";
  // The last drawings are for the narrow window.
  EXPECT_LT(drawings[drawings.size() - 2].size(), 30u) << drawings[drawings.size() - 2];
}

TEST(ProgressBar, AlwaysMeansEvenOnAPipe) {
  const ChildResult result = testing_support::run_program_with_arguments(
      program_path(), {"run", "-s", "1", "-n", "1000", "--progress", "always"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err.rfind("\rselection 1, run 1 of 1  [", 0), 0u) << result.err;
  // The bar is erased before any message (here the warning of a short run).
  const std::string bar = result.err.substr(0, result.err.find("rngcmp: "));
  ASSERT_GE(bar.size(), erase_line.size());
  EXPECT_EQ(bar.substr(bar.size() - erase_line.size()), erase_line);
}

// Ctrl-C typed once the bar has been redrawn a few times: short runs, so
// that several have finished by then.
std::vector<TerminalStep> interrupt_after_redraws() {
  std::vector<TerminalStep> steps(5, TerminalStep{"\x1b[K", ""});
  steps.push_back(TerminalStep{"\x1b[K", "\x03"});
  return steps;
}

const std::vector<std::string> endless_comparison = {"compare", "-n",         "2e7",     "-s",
                                                     "1,2",     "--runs",     "1000000", "--warmup",
                                                     "0",       "--progress", "always"};

TEST(Interrupt, CtrlCWritesTheFinishedRuns) {
  const ChildResult result = testing_support::run_program_on_terminal_with_arguments(
      program_path(), endless_comparison, interrupt_after_redraws());
  EXPECT_EQ(result.status, 130) << result.out;
  const std::size_t table = result.out.find("rngcmp ");
  ASSERT_NE(table, std::string::npos) << result.out;
  EXPECT_NE(result.out.find("Interrupted: only the runs finished before Ctrl-C are shown.", table),
            std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find("1 ZEMK double", table), std::string::npos);
  EXPECT_NE(result.out.find("rngcmp: interrupted;", table), std::string::npos);
}

TEST(Interrupt, CtrlCCompletesTheExportFile) {
  char directory[] = "/tmp/rngcmp-interrupt-XXXXXX";
  ASSERT_NE(::mkdtemp(directory), nullptr);
  const std::string file = std::string(directory) + "/runs.json";
  std::vector<std::string> arguments = endless_comparison;
  for (const char* argument : {"--format", "json", "-o"}) arguments.push_back(argument);
  arguments.push_back(file);
  const ChildResult result = testing_support::run_program_on_terminal_with_arguments(
      program_path(), arguments, interrupt_after_redraws());
  EXPECT_EQ(result.status, 130) << result.out;
  std::ifstream stream(file);
  const nlohmann::json document = nlohmann::json::parse(stream);
  EXPECT_EQ(document.at("interrupted"), true);
  int finished = 0;
  for (const auto& selection : document.at("selections")) {
    const int runs = selection.at("runs_finished");
    EXPECT_EQ(selection.at("runs").at("wall_ns").size(), static_cast<std::size_t>(runs));
    finished += runs;
  }
  EXPECT_GT(finished, 0);
  std::filesystem::remove_all(directory);
}

}  // namespace
