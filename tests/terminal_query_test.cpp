// The console asks the system once, at start-up, whether standard input and
// output are terminals and how the terminal delivers its lines; every read
// after that goes by the answer. A query per line would cost a failed system
// call for every line of a long redirected input.
//
// This test program counts the program's terminal queries by standing in
// for the C library's isatty and tcgetattr, which it then calls itself.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "console/console_state.hpp"
#include "console/reader.hpp"
#include "support/platform.hpp"
#include "support/termination.hpp"
#include "tests/child_process.hpp"

namespace {

int terminal_queries = 0;

template <typename Function>
Function next_definition(const char* name) {
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int isatty(int handle) {
  ++terminal_queries;
  static const auto library_isatty = next_definition<int (*)(int)>("isatty");
  return library_isatty(handle);
}

extern "C" int tcgetattr(int handle, termios* mode) {
  ++terminal_queries;
  static const auto library_tcgetattr = next_definition<int (*)(int, termios*)>("tcgetattr");
  return library_tcgetattr(handle, mode);
}

namespace {

// A thousand empty lines, then the value: the reads after start-up ask the
// system nothing about the terminal.
TEST(TerminalQueries, AskedOnceAtStartUp) {
  const testing_support::ChildResult result = testing_support::run_in_child(
      [] {
        terminal_queries = 0;  // the test runner's own questions do not count
        console::open_console();
        const int at_start_up = terminal_queries;
        std::int32_t variable = 0;
        console::read_integer(variable);
        console::read_integer(variable);
        const std::string shown = std::to_string(variable) + " " + std::to_string(at_start_up) +
                                  " " + std::to_string(terminal_queries - at_start_up);
        support::platform::write_all(support::platform::standard_output, shown.data(),
                                     shown.size());
        support::exit_program(0);
      },
      std::string(1000, '\n') + "7\n" + std::string(1000, '\n') + "8\n");
  // Standard input is a pipe: one query says so, and the output is not
  // asked about, since the console cannot be shared.
  EXPECT_EQ(result.out, "8 1 0");
  EXPECT_EQ(result.status, 0);
}

}  // namespace
