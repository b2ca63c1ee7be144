// Fuzz target: a saved JSON result as rngcmp show reads it
// (read_json_results), then rendered in every format.
//
// The whole input is the file. It is refused with a ResultFormatError, and
// with nothing else, or it is read; a result read renders in every format,
// and its JSON is a fixed point: read back, it gives the same result, whose
// every export is the same bytes again. Whatever the strings in the file, no
// export but the JSON holds a control character other than its line ends (a
// terminal would take it as a command), the CSV has one record per row and
// the Markdown table one cell per column.

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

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

// The records of a CSV text (RFC 4180: a field in double quotes may hold
// commas, quotes doubled and line ends), each as its number of fields; an
// empty list when a quote is misplaced or left open.
std::vector<std::size_t> csv_records(std::string_view text) {
  std::vector<std::size_t> records;
  std::size_t fields = 1;
  bool field_start = true;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i++];
    if (c == '"') {
      // A quote opens a field, or the CSV is malformed; the field ends at
      // its closing quote, and a separator follows.
      if (!field_start) return {};
      for (;; ++i) {
        if (i == text.size()) return {};
        if (text[i] != '"') continue;
        if (i + 1 < text.size() && text[i + 1] == '"') {
          ++i;
          continue;
        }
        break;
      }
      ++i;
      if (i < text.size() && text[i] != ',' && text[i] != '\n') return {};
      field_start = false;
    } else if (c == ',') {
      ++fields;
      field_start = true;
    } else if (c == '\n') {
      records.push_back(fields);
      fields = 1;
      field_start = true;
    } else {
      field_start = false;
    }
  }
  return records;
}

// The cells of a Markdown table's row, "| a | b\|c |" -> 2: a row is split
// at every pipe that no backslash escapes, a backslash escaping the
// character after it.
std::size_t markdown_cells(std::string_view row) {
  std::size_t pipes = 0;
  for (std::size_t i = 0; i < row.size(); ++i) {
    if (row[i] == '\\') {
      ++i;
    } else if (row[i] == '|') {
      ++pipes;
    }
  }
  return pipes - 1;
}

// The first control character of `text` other than LF: C0, DEL, or C1
// (U+0080 to U+009F, in UTF-8 0xC2 then 0x80 to 0x9F); npos when none.
std::size_t control_character(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((byte < 0x20 && byte != '\n') || byte == 0x7F) return i;
    if (byte == 0xC2 && i + 1 < text.size()) {
      const auto next = static_cast<unsigned char>(text[i + 1]);
      if (next >= 0x80 && next <= 0x9F) return i;
    }
  }
  return std::string_view::npos;
}

void check_csv(const std::string& csv, std::size_t rows) {
  const std::vector<std::size_t> records = csv_records(csv);
  require(records.size() == rows + 1, "a CSV with other than one record per row",
          cli::ExportFormat::csv);
  for (const std::size_t fields : records) {
    require(fields == records[0], "a CSV record with other fields than its header",
            cli::ExportFormat::csv);
  }
}

void check_markdown(std::string_view markdown) {
  std::size_t columns = 0;
  while (!markdown.empty()) {
    const std::size_t end = markdown.find('\n');
    const std::string_view line = markdown.substr(0, end);
    markdown.remove_prefix(end == std::string_view::npos ? markdown.size() : end + 1);
    if (line.empty() || line[0] != '|') continue;
    if (columns == 0) columns = markdown_cells(line);
    require(markdown_cells(line) == columns, "a Markdown row with other cells than its header",
            cli::ExportFormat::markdown);
  }
}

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

  for (std::size_t i = 0; i < formats.size(); ++i) {
    if (formats[i] == cli::ExportFormat::json) continue;
    require(control_character(rendered[i]) == std::string_view::npos,
            "a control character in an export", formats[i]);
  }
  check_csv(rendered[1], results.summaries.size());
  check_markdown(rendered[3]);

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
