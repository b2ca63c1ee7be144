// What the parser hands to the commands: plain records of the options, every
// value already checked (cli/parser.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/export/exports.hpp"
#include "cli/generator_choice.hpp"
#include "cli/progress.hpp"

namespace cli {

// A further export of the same results: --export-json FILE.
struct ExtraExport {
  ExportFormat format = ExportFormat::json;
  std::string file;  // empty: standard output ("-")
};

// --format, -o/--output, --export-* and --progress. No two outputs share a
// file, nor standard output.
struct OutputOptions {
  ExportFormat format = ExportFormat::text;
  std::string file;                  // empty: standard output (none given, or "-")
  std::vector<ExtraExport> exports;  // in the order given
  ProgressMode progress = ProgressMode::automatic;
  std::vector<std::string> command_line;  // the program's arguments, for the record in the exports
};

// rngcmp run -s SEL -n COUNT
struct RunOptions {
  GeneratorChoice selection;
  std::int32_t count = 0;  // 1 to 2147483647
  OutputOptions output;
};

// rngcmp compare -n COUNT [-s SEL,...] [--runs R] [--warmup W]
struct CompareOptions {
  std::vector<GeneratorChoice> selections = {generators::selections[0], generators::selections[1],
                                             generators::selections[2], generators::selections[3]};
  std::int32_t count = 0;  // 1 to 2147483647
  int runs = 10;           // 1 to 1000000
  int warmup = 1;          // 0 to 1000000
  OutputOptions output;
};

// rngcmp show FILE.json
struct ShowOptions {
  std::string file;  // empty: standard input ("-")
  OutputOptions output;
};

}  // namespace cli
