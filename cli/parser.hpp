// The command line's one parser: every command with its options, the checks
// of their values and the messages of a usage error. The commands receive
// plain records of what was asked (command_options.hpp, StreamPlan,
// QualityPlan) and never see the parser.
#pragma once

#include <functional>

namespace cli {

// A command with its options, ready to run; returns the exit status.
using Action = std::function<int()>;

// What the arguments ask for: the command to run, or nothing when the parse
// was all there was to do (help or version written, status 0; a usage error
// reported in one line on standard error, status 2).
struct ParsedCommandLine {
  Action command;
  int status = 0;
};

ParsedCommandLine parse_command_line(int argc, char** argv);

}  // namespace cli
