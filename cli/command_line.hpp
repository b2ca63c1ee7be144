// The command-line mode: the process's set-up, the parse (cli/parser.hpp)
// and the command it asks for.
#pragma once

namespace cli {

// Parses the arguments, runs what they ask for and writes the results;
// returns the exit status: 0 done, 1 the results could not be written,
// 2 a usage error (nothing run), 70 an internal error, 130 stopped by Ctrl-C
// (the finished runs written).
int command_line_main(int argc, char** argv);

}  // namespace cli
