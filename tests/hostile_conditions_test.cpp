// The real program under conditions its user did not choose: answers typed
// ahead on the terminal, readers that go away, handles left non-blocking by
// a parent, a file-size limit, a signal sent by another process and a clock
// that changes its offset from UTC during a run. None of them may hand typed
// text to the shell, lose a value, change an exit status or bring a report
// the program's own work did not cause.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "tests/child_process.hpp"
#include "tests/golden_files.hpp"

namespace {

using testing_support::ChildResult;
using testing_support::PipeStep;

// The menu without the line end of its last record.
const std::string menu = testing_support::golden_menu_before_read();
const std::string stop_text = "Stop - Program terminated.\r\n";
const std::string invalid_report =
    "\r\nrun-time error F6101: READ(CON)\r\n- invalid character in integer\r\n";
const std::string too_long_report =
    "\r\nrun-time error F6407: READ(CON)\r\n- input line or value too long\r\n";
const std::string no_space_report =
    "\r\nrun-time error F6422: WRITE(CON)\r\n- no space left on device\r\n";

// No core file from a test that ends the program by a signal.
void without_core_files() {
  const rlimit none{0, 0};
  ::setrlimit(RLIMIT_CORE, &none);
}

// ---------------------------------------------------------------------------
// Typed input left on the terminal after the program has ended.

// Runs the program on a terminal as a shell would, and then, as the shell
// would next, reads what is left in the terminal's queue: "left:" and those
// bytes follow the program's output. Everything is typed before the program
// starts, as answers typed ahead are.
ChildResult run_then_read_what_is_left(const std::string& typed) {
  return testing_support::run_in_child_on_terminal(
      [] {
        ::usleep(300000);  // the typing is in the terminal's queue by now
        const pid_t program = ::fork();
        if (program == 0) testing_support::exec_program(testing_support::program_path());
        int raw = 0;
        ::waitpid(program, &raw, 0);
        std::string left;
        pollfd typed_ahead{0, POLLIN, 0};
        char buffer[512];
        while (::poll(&typed_ahead, 1, 200) > 0) {
          const ssize_t count = ::read(0, buffer, sizeof buffer);
          if (count <= 0) break;
          left.append(buffer, static_cast<std::size_t>(count));
        }
        const std::string shown = "left:" + left;
        if (::write(1, shown.data(), shown.size()) < 0) ::_exit(99);
        ::_exit(WIFEXITED(raw) ? WEXITSTATUS(raw) : 98);
      },
      {{"", typed}});
}

TEST(TypedInput, ALineTooLongLeavesNothingForTheShell) {
  // The terminal delivers the first 132 bytes; the rest of the line would
  // be the shell's next command.
  const std::string typed = std::string(132, ' ') + "touch FILE\r";
  const ChildResult result = run_then_read_what_is_left(typed);
  const std::string echo = std::string(132, ' ') + "touch FILE\n";
  EXPECT_EQ(result.out, echo + menu + "\r\n" + too_long_report + "\r\nleft:");
  EXPECT_EQ(result.status, 1);
}

TEST(TypedInput, AnswersTypedAheadOfAReportAreDiscarded) {
  const ChildResult result = run_then_read_what_is_left("3x\r4\r");
  EXPECT_EQ(result.out, "3x\n4\n" + menu + "\r\n" + invalid_report + "left:");
  EXPECT_EQ(result.status, 1);
}

TEST(TypedInput, TheStopLeavesTypedAheadCommandsToTheShell) {
  const ChildResult result = run_then_read_what_is_left("0\recho next\r");
  EXPECT_EQ(result.out, "0\necho next\n" + menu + "\r\n" + stop_text + "left:echo next\n");
  EXPECT_EQ(result.status, 0);
}

// The break key at a prompt ends the program as the terminal's interrupt
// does: no report, no exit sequence, status 130.
TEST(TypedInput, TheBreakKeyEndsWithoutAReport) {
  const ChildResult result = testing_support::run_program_on_terminal(
      testing_support::program_path(), {{menu + "\r\n", "\x03"}});
  EXPECT_EQ(result.out, menu + "\r\n\x03");  // the terminal's echo of the key, no more
  EXPECT_EQ(result.status, 128 + SIGINT);
}

// ---------------------------------------------------------------------------
// Readers that go away.

// During the dialogue SIGPIPE keeps its default: the program ends quietly
// with status 141 (fault_test). Once it is ending, its writes are ignored
// by rule and the status is the one of the ending.
TEST(BrokenPipe, TheStopAfterTheOutputsReaderHasGoneStillEndsWithZero) {
  const ChildResult result = testing_support::run_program_in_steps(
      testing_support::program_path(), {{menu, "", 0, false, true}, {"", "0\n", 100}});
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
}

TEST(BrokenPipe, AReportAfterTheOutputsReaderHasGoneKeepsItsStatus) {
  const ChildResult result = testing_support::run_program_in_steps(
      testing_support::program_path(), {{menu, "", 0, false, true}, {"", "3x\n", 100}});
  EXPECT_EQ(result.err, invalid_report);
  EXPECT_EQ(result.status, 1);
}

TEST(BrokenPipe, AReportWhoseReaderHasGoneIsLostButKeepsItsStatus) {
  const ChildResult result =
      testing_support::run_program_in_steps(testing_support::program_path(), {{menu, "3x\n"}}, [] {
        int ends[2];
        if (::pipe(ends) != 0) ::_exit(126);
        ::close(ends[0]);
        ::dup2(ends[1], 2);
        ::close(ends[1]);
      });
  EXPECT_EQ(result.out, menu + "\r\n");
  EXPECT_EQ(result.status, 1);
}

// ---------------------------------------------------------------------------
// Handles left in non-blocking mode by whoever started the program.

void set_non_blocking(int handle) {
  ::fcntl(handle, F_SETFL, ::fcntl(handle, F_GETFL) | O_NONBLOCK);
}

TEST(NonBlockingHandles, AReadWithNothingYetWaits) {
  const ChildResult result = testing_support::run_program_in_steps(
      testing_support::program_path(), {{"", "0\n", 300}}, [] { set_non_blocking(0); });
  EXPECT_EQ(result.out, menu + "\r\n" + stop_text + "\r\n");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
}

// The output with the measured seconds blanked out: the rest is the same in
// every run, and the field has the same width whatever its value.
// "SECONDS =   1.000000000000000E-002" -> "SECONDS =" and 25 times "#".
std::string without_seconds(std::string text) {
  const std::string label = "SECONDS =";
  for (std::size_t at = text.find(label); at != std::string::npos; at = text.find(label, at)) {
    for (at += label.size(); at < text.size() && text[at] != '\r'; ++at) text[at] = '#';
  }
  return text;
}

// Many runs of no numbers (a negative count draws none but reports): far
// more output than a pipe holds, to a reader that starts late.
std::string many_runs() {
  std::string input;
  for (int i = 0; i < 400; ++i) input += "1\n-1\n";
  return input + "0\n";
}

TEST(NonBlockingHandles, AWriteToASlowReaderWaits) {
  const ChildResult reference =
      testing_support::run_program(testing_support::program_path(), many_runs());
  ASSERT_GT(reference.out.size(), 100000u);
  const ChildResult result = testing_support::run_in_child(
      [] {
        // A relay between the program and the test that starts reading only
        // once the program has filled its pipe.
        int ends[2];
        if (::pipe(ends) != 0) ::_exit(126);
        if (::fork() == 0) {
          ::close(ends[1]);
          ::close(0);
          ::usleep(300000);
          char buffer[4096];
          ssize_t count;
          while ((count = ::read(ends[0], buffer, sizeof buffer)) > 0) {
            if (::write(1, buffer, static_cast<std::size_t>(count)) < 0) ::_exit(1);
          }
          ::_exit(0);
        }
        ::close(ends[0]);
        ::dup2(ends[1], 1);
        ::close(ends[1]);
        set_non_blocking(1);
        testing_support::exec_program(testing_support::program_path());
      },
      many_runs());
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
  // The same bytes as a blocking run, but for the seconds measured.
  EXPECT_EQ(without_seconds(result.out), without_seconds(reference.out));
}

// ---------------------------------------------------------------------------
// A file-size limit (ulimit -f): the write that passes it fails as a full
// device, rather than the limit's signal ending the program.

TEST(FileSizeLimit, EndsInTheFullDeviceReport) {
  const ChildResult reference =
      testing_support::run_program(testing_support::program_path(), many_runs());
  testing_support::Redirection redirection;
  redirection.input_from_file = true;
  redirection.output_to_file = true;
  redirection.file_size_limit = 1000;
  const ChildResult result =
      testing_support::run_program(testing_support::program_path(), many_runs(), redirection);
  EXPECT_EQ(without_seconds(result.out), without_seconds(reference.out.substr(0, 1000)));
  EXPECT_EQ(result.err, no_space_report);
  EXPECT_EQ(result.status, 1);
}

// ---------------------------------------------------------------------------
// SIGFPE sent by another process (kill -FPE) is no fault of the program's
// arithmetic: no math report, and the end that signal gives by default.

TEST(SentSignal, FloatingPointSignalFromAnotherProcessIsNoMathReport) {
  const ChildResult result = testing_support::run_program_in_steps(
      testing_support::program_path(), {{menu, "", 0, false, false, SIGFPE}}, without_core_files);
  EXPECT_EQ(result.out, menu);
  // An emulator says in a line of its own that the signal ended the program.
  if (testing_support::program_runs_under_emulator()) {
    EXPECT_EQ(result.err.find("run-time error"), std::string::npos) << result.err;
  } else {
    EXPECT_EQ(result.err, "");
  }
  EXPECT_EQ(result.status, 128 + SIGFPE);
}

// ---------------------------------------------------------------------------
// Daylight saving beginning or ending during a run: the seconds are those
// of the run, not the run and the hour the clock moved. The clock is faked
// (libfaketime, ten times as fast) to start two seconds before a change in
// Europe/Berlin; a run of about half a second then crosses it.

#if defined(__x86_64__)
const char* const libfaketime = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";

double seconds_of_a_run_from(std::time_t fake_start) {
  const std::string offset = std::to_string(fake_start - std::time(nullptr)) + " x10";
  const ChildResult result = testing_support::run_in_child(
      [&] {
        ::setenv("TZ", "Europe/Berlin", 1);
        ::setenv("FAKETIME", offset.c_str(), 1);
        ::setenv("LD_PRELOAD", libfaketime, 1);
        // A sanitizer build lets the fake clock come first.
        const char* sanitizer_options = std::getenv("ASAN_OPTIONS");
        const std::string options =
            std::string(sanitizer_options ? sanitizer_options : "") + ":verify_asan_link_order=0";
        ::setenv("ASAN_OPTIONS", options.c_str(), 1);
        testing_support::exec_program(testing_support::program_path());
      },
      "3\n100000000\n0\n");
  EXPECT_EQ(result.status, 0);
  const std::size_t label = result.out.find("SECONDS =");
  if (label == std::string::npos) {
    ADD_FAILURE() << result.out << result.err;
    return -1;
  }
  return std::strtod(result.out.c_str() + label + 9, nullptr);
}
#endif

TEST(DaylightSaving, ARunAcrossAChangeGivesItsOwnSeconds) {
#if !defined(__x86_64__)
  GTEST_SKIP() << "the fake clock is for x86-64 programs";
#else
  if (::access(libfaketime, R_OK) != 0 || ::access("/usr/share/zoneinfo/Europe/Berlin", R_OK) != 0)
    GTEST_SKIP() << "needs libfaketime and the time-zone data";
  if (testing_support::program_runs_under_emulator())
    GTEST_SKIP() << "the program runs under an emulator";
  // 2026-10-25 01:00:00 UTC: 03:00 summer time becomes 02:00 winter time.
  // 2026-03-29 01:00:00 UTC: 02:00 winter time becomes 03:00 summer time.
  for (const std::time_t change : {std::time_t{1792890000}, std::time_t{1774746000}}) {
    const double seconds = seconds_of_a_run_from(change - 2);
    EXPECT_GT(seconds, 0.0) << change;
    EXPECT_LT(seconds, 600.0) << change;  // not 82800 or 3600 more
  }
#endif
}

// ---------------------------------------------------------------------------
// The test harness itself: a child that ends without taking its input.

TEST(Harness, SurvivesAChildThatEndsBeforeTakingItsInput) {
  const ChildResult result =
      testing_support::run_in_child([] { ::_exit(3); }, std::string(1 << 20, 'x'));
  EXPECT_EQ(result.status, 3);
  EXPECT_GT(result.input_unsent, 0u);
}

}  // namespace
