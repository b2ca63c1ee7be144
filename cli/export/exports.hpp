// The formats the command-line mode writes its results in, one source file
// each (export_text.cpp, export_csv.cpp, ...). Every format ends its lines
// with LF and marks a comparison stopped by Ctrl-C as interrupted. Each is a
// function of a Results alone, so that `rngcmp show` renders a saved JSON
// result into the very bytes the measurement wrote.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/comparison.hpp"
#include "cli/machine_description.hpp"

namespace cli {

enum class ExportFormat { text, csv, json, markdown, svg };

// The formats by their names on the command line (--format, --export-*), in
// the order the help lists them; text, the table, first.
struct ExportFormatName {
  std::string_view name;
  ExportFormat format;
};
inline constexpr std::array<ExportFormatName, 5> export_formats = {{
    {"text", ExportFormat::text},
    {"csv", ExportFormat::csv},
    {"json", ExportFormat::json},
    {"markdown", ExportFormat::markdown},
    {"svg", ExportFormat::svg},
}};

// The format's name on the command line: "markdown".
constexpr std::string_view format_name(ExportFormat format) {
  for (const ExportFormatName& row : export_formats) {
    if (row.format == format) return row.name;
  }
  return {};
}

// Everything an export shows. The program's version and commit are those
// of the binary that measured, which `show` may not be.
struct Results {
  std::string command;                    // "run" or "compare"
  std::vector<std::string> command_line;  // every argument, the program's name first
  std::string date;                       // the start, UTC: "2026-12-25T04:10:00Z"
  std::string version;                    // "1.1.0"
  std::string commit;                     // "3f2a9c1b7e4d"; empty when unknown
  ComparisonPlan plan;
  ComparisonResult result;
  std::vector<SelectionSummary> summaries;  // in the plan's order, one per result row
  MachineDescription machine;
};

// Where an export goes, piece by piece; may throw (OutputError).
using ExportSink = std::function<void(std::string_view)>;

// An aligned table for a terminal of 80 columns.
std::string export_text(const Results& results);
// One header line and one row per selection, plain numbers.
std::string export_csv(const Results& results);
// One object with the schema version, the program, the machine, the plan
// and per selection the statistics, the outcome and every run's times,
// written in pieces of about 64 KiB, so that a million runs never stand in
// memory as text.
void export_json(const Results& results, const ExportSink& sink);
// A table ready to paste.
std::string export_markdown(const Results& results);
// A bar chart of ns per number with min-max whiskers.
std::string export_svg(const Results& results);

// The export in `format`, in pieces to `sink`.
void write_export(ExportFormat format, const Results& results, const ExportSink& sink);
// The same as one string.
std::string export_results(ExportFormat format, const Results& results);

}  // namespace cli
