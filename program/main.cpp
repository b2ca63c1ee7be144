// rngcmp: compares what pseudo-random number generators cost and are worth.
//
// Without arguments the program is its interactive dialogue. With arguments
// it is a command-line tool (rngcmp run, compare, list, ...) that times
// repeated runs with a monotonic clock and exports the results.

#include "driver/dialogue_start.hpp"

#if RNGCMP_COMMAND_LINE
#include "cli/command_line.hpp"
#else
#include <string_view>

#include "support/platform.hpp"
#endif

int main(int argc, [[maybe_unused]] char** argv) {
  if (argc > 1) {
#if RNGCMP_COMMAND_LINE
    return cli::command_line_main(argc, argv);
#else
    constexpr std::string_view message = "rngcmp: this build has no command-line mode\n";
    support::platform::write_ignoring_errors(support::platform::standard_error, message.data(),
                                             message.size());
    return 2;
#endif
  }
  driver::start_dialogue();
}
