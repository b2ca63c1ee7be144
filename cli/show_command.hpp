// rngcmp show FILE.json: a result saved as JSON, rendered again in any
// format, byte for byte as the measurement wrote it.
#pragma once

#include <string>

#include "cli/command_options.hpp"

namespace cli {

// Reads the JSON result in `file` ("" for standard input) and writes it as
// `options` say; returns the exit status.
int show(const std::string& file, const OutputOptions& options);

}  // namespace cli
