#include "cli/command_line.hpp"

#include <cstdlib>
#include <exception>
#include <new>

#include "cli/exit_status.hpp"
#include "cli/messages.hpp"
#include "cli/output_target.hpp"
#include "cli/parser.hpp"
#include "support/floating_environment.hpp"
#include "support/platform.hpp"

namespace cli {

namespace {

// The end of a process that cannot unwind: an exception thrown where none
// may leave (a destructor that allocates while memory runs out). The
// temporary file goes first; memory that ran out is then the same one line
// and status 1 as one caught by unwinding.
[[noreturn]] void on_terminate() {
  OutputTarget::discard_all();
  if (const std::exception_ptr active = std::current_exception()) {
    try {
      std::rethrow_exception(active);
    } catch (const std::bad_alloc&) {
      write_error_line("out of memory; nothing was written");
      support::platform::end_process(exit_status::out_of_memory);
    } catch (...) {
    }
  }
  std::abort();
}

}  // namespace

int command_line_main(int argc, char** argv) {
  // Set-up, in order. First the standard handles: one that was closed gets
  // the null device, before anything else is opened and takes its number.
  if (!support::platform::open_missing_standard_handles()) {
    write_error_line("cannot open the null device for a closed standard handle");
    return exit_status::output_failed;
  }
  // A reader of standard output or error that has gone makes a write fail,
  // not the process end: the messages and the bar on standard error are
  // best effort, the results on standard output are a failed write
  // (status 1). The dialogue keeps SIGPIPE as it finds it.
  support::platform::ignore_broken_pipe();
  // The dialogue's arithmetic (rounding, and the x87 unit's 64-bit
  // significand), so the loop draws the same numbers in both modes. The
  // traps of the dialogue stay off: no draw can raise an exception (every
  // state is checked exhaustively), while the statistics may meet an
  // infinity on purpose, and a trap would end the command line with a
  // report of the dialogue's in place of its own exit statuses.
  support::establish_arithmetic();
  support::platform::use_binary_standard_streams();
  // A results file beyond the process's file-size limit is then a failed
  // write, reported and cleaned up, not the end of the process with a
  // temporary file left behind.
  support::platform::fail_writes_beyond_size_limit();

  std::set_terminate(on_terminate);
  // Memory that runs out, wherever, is one line and status 1; the unwinding
  // has removed the temporary file by the time it is caught here.
  try {
    const ParsedCommandLine parsed = parse_command_line(argc, argv);
    return parsed.command ? parsed.command() : parsed.status;
  } catch (const std::bad_alloc&) {
    write_error_line("out of memory; nothing was written");
    return exit_status::out_of_memory;
  }
}

}  // namespace cli
