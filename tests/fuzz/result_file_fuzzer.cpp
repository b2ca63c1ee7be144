// Fuzz target: a saved JSON result as rngcmp show reads it
// (read_json_results), then rendered in every format.
//
// The whole input is the file. It is refused with a ResultFormatError, and
// with nothing else, or it is read; a result read renders in every format,
// and its JSON is a fixed point: read back, it gives the same result, whose
// every export is the same bytes again.

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "cli/export/exports.hpp"
#include "cli/export/json_schema.hpp"

namespace {

// A failed check: the input is a finding (the input file is libFuzzer's
// artifact; the format is named here).
void require(bool holds, const char* what, cli::ExportFormat format) {
  if (holds) return;
  std::fprintf(stderr, "result_file_fuzzer: %s (%s)\n", what,
               std::string(cli::format_name(format)).c_str());
  std::abort();
}

constexpr std::array formats = {cli::ExportFormat::text, cli::ExportFormat::csv,
                                cli::ExportFormat::json, cli::ExportFormat::markdown,
                                cli::ExportFormat::svg};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  cli::Results results;
  try {
    results = cli::read_json_results(file);
  } catch (const cli::ResultFormatError&) {
    return 0;
  }

  std::array<std::string, formats.size()> rendered;
  for (std::size_t i = 0; i < formats.size(); ++i) {
    rendered[i] = cli::export_results(formats[i], results);
    require(!rendered[i].empty() && rendered[i].back() == '\n', "an export without its last line",
            formats[i]);
  }

  // The JSON written reads back to a result of the same exports.
  const std::string& json = rendered[2];
  cli::Results again;
  try {
    again = cli::read_json_results(json);
  } catch (const cli::ResultFormatError& error) {
    std::fprintf(stderr, "result_file_fuzzer: %s\n", error.what());
    require(false, "its own export refused", cli::ExportFormat::json);
  }
  for (std::size_t i = 0; i < formats.size(); ++i) {
    require(cli::export_results(formats[i], again) == rendered[i],
            "its own export read back renders otherwise", formats[i]);
  }
  return 0;
}
