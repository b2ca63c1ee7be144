#include "cli/show_command.hpp"

#include <fmt/format.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "cli/exit_status.hpp"
#include "cli/export/json_schema.hpp"
#include "cli/messages.hpp"
#include "cli/output_set.hpp"

namespace cli {

namespace {

// Where the first byte of a document that is not white space lies in
// `text` (from `from` on), skipping a byte order mark at its very start; npos
// when there is none yet.
std::size_t document_start(std::string_view text, std::size_t from) {
  if (from == 0 && text.starts_with("\xEF\xBB\xBF")) from = 3;
  return text.find_first_not_of(" \t\n\r", from);
}

// The whole of `file` ("" for standard input), read until its end or up to
// its first byte that no JSON document begins with (/dev/zero is refused at
// once); false after reporting why it cannot be read, is more than
// largest_result_bytes or begins with a byte that is not printable:
//   "cannot read results.json: No such file or directory"
//   "/dev/zero: not an rngcmp result: it begins with the byte 0x00, which ..."
bool read_document(const std::string& file, std::string& text) {
  std::FILE* const stream = file.empty() ? stdin : std::fopen(file.c_str(), "rb");
  const std::string name = file.empty() ? "standard input" : file;
  if (stream == nullptr) {
    write_error_line(fmt::format("cannot read {}: {}", name, std::strerror(errno)));
    return false;
  }
  std::string refusal;
  bool begun = false;
  char buffer[1 << 16];
  std::size_t got = 0;
  while (refusal.empty() && (got = std::fread(buffer, 1, sizeof buffer, stream)) > 0) {
    if (text.size() + got > largest_result_bytes) {
      refusal = fmt::format("it is larger than {} MiB, the most a result holds",
                            largest_result_bytes >> 20);
      break;
    }
    const std::size_t before = text.size();
    text.append(buffer, got);
    if (begun) continue;
    const std::size_t start = document_start(text, before);
    if (start == std::string::npos) continue;
    begun = true;
    // A byte no JSON document begins with: what follows is not read. The
    // parser names a printable one and where it is; another (a NUL, which
    // the parser takes for the end) is named here.
    const auto first = static_cast<unsigned char>(text[start]);
    if (std::string_view("{[\"-0123456789tfn").find(text[start]) == std::string_view::npos) {
      if (first > 0x20 && first < 0x7F) {
        text.resize(start + 1);
      } else {
        refusal = fmt::format(
            "it begins with the byte 0x{:02X}, which no JSON document begins with", first);
      }
      break;
    }
  }
  const bool failed = refusal.empty() && std::ferror(stream) != 0;
  const int error_number = errno;
  if (stream != stdin) std::fclose(stream);
  if (failed) {
    write_error_line(fmt::format("cannot read {}: {}", name, std::strerror(error_number)));
    return false;
  }
  if (!refusal.empty()) {
    write_error_line(fmt::format("{}: not an rngcmp result: {}", name, refusal));
    return false;
  }
  return true;
}

}  // namespace

int show(const std::string& file, const OutputOptions& options) {
  std::string text;
  if (!read_document(file, text)) return exit_status::input_failed;
  Results results;
  try {
    results = read_json_results(text);
  } catch (const ResultFormatError& error) {
    write_error_line(fmt::format("{}: {}", file.empty() ? "standard input" : file, error.what()));
    return exit_status::input_failed;
  }
  text = std::string();  // the document is no longer needed

  OutputSet outputs;
  if (!outputs.open(options)) return exit_status::output_failed;
  const bool written = outputs.write_all([&results](ExportFormat format, const ExportSink& sink) {
    write_export(format, results, sink);
  });
  return written ? exit_status::done : exit_status::output_failed;
}

}  // namespace cli
