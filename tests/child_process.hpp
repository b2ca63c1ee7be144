// Runs code or the real program in a child process and collects everything a
// user could observe: the bytes on standard output and standard error and
// the exit status.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace testing_support {

struct ChildResult {
  std::string out;  // bytes on standard output
  std::string err;  // bytes on standard error
  int status = -1;  // exit status, or 128 + signal number when killed
};

// Runs `body` in a forked child whose standard input is `input` (through a
// pipe), standard output and standard error pipes. `body` is expected to end
// the process; if it returns, the child exits with status 200.
ChildResult run_in_child(const std::function<void()>& body, const std::string& input = "");

// Where the program's standard input comes from and its output goes.
struct Redirection {
  bool input_from_file = false;       // a regular file holding the input, else a pipe
  bool output_to_file = false;        // a regular file, read back afterwards, else a pipe
  const char* output_path = nullptr;  // a given output file (e.g. /dev/full) instead
  const char* input_path = nullptr;   // a given input (e.g. a directory) instead
  bool output_closed = false;         // standard output not open at all
  bool output_reader_gone = false;    // a pipe whose read end is already closed
  bool sigpipe_ignored = false;       // the program starts with SIGPIPE ignored, else default
};

// Runs the program at `path` with standard input holding `input`.
ChildResult run_program(const std::string& path, const std::string& input,
                        const Redirection& redirection = {});

// Runs the program on a fresh pseudo-terminal (standard input, output and
// error all on the terminal side). `lines` are typed one after another, each
// only once the program's output so far ends with `prompt_suffix` of the
// step (an empty suffix types at once). Returns every byte the terminal
// showed (the program's output with the terminal's echo) and the status.
struct TerminalStep {
  std::string wait_for;  // output that must have arrived before typing
  std::string type;      // bytes typed, e.g. "2\r"
  // Typed once this long has passed since the step before, whether or not
  // output has come (for a terminal that does not echo); 0: wait for output.
  int pause_ms = 0;
};
ChildResult run_in_child_on_terminal(const std::function<void()>& body,
                                     const std::vector<TerminalStep>& steps);
ChildResult run_program_on_terminal(const std::string& path,
                                    const std::vector<TerminalStep>& steps);

// The same with command-line arguments after the program's name.
ChildResult run_program_with_arguments(const std::string& path,
                                       const std::vector<std::string>& arguments,
                                       const std::string& input = "",
                                       const Redirection& redirection = {});
ChildResult run_program_on_terminal_with_arguments(const std::string& path,
                                                   const std::vector<std::string>& arguments,
                                                   const std::vector<TerminalStep>& steps);

// The path of the program under test, with the emulator prefix of a cross
// build when there is one.
std::string program_path();

}  // namespace testing_support
