#include "cli/show_command.hpp"

#include <fmt/format.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "cli/exit_status.hpp"
#include "cli/export/json_schema.hpp"
#include "cli/messages.hpp"
#include "cli/output_target.hpp"

namespace cli {

namespace {

// The whole of `file` ("" for standard input); false after reporting why it
// cannot be read: "cannot read results.json: No such file or directory".
bool read_whole(const std::string& file, std::string& text) {
  std::FILE* const stream = file.empty() ? stdin : std::fopen(file.c_str(), "rb");
  const std::string name = file.empty() ? "standard input" : file;
  if (stream == nullptr) {
    write_error_line(fmt::format("cannot read {}: {}", name, std::strerror(errno)));
    return false;
  }
  char buffer[1 << 16];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, stream)) > 0) text.append(buffer, got);
  const bool failed = std::ferror(stream) != 0;
  const int error_number = errno;
  if (stream != stdin) std::fclose(stream);
  if (failed) {
    write_error_line(fmt::format("cannot read {}: {}", name, std::strerror(error_number)));
    return false;
  }
  return true;
}

}  // namespace

int show(const std::string& file, const OutputOptions& options) {
  std::string text;
  if (!read_whole(file, text)) return exit_status::input_failed;
  Results results;
  try {
    results = read_json_results(text);
  } catch (const ResultFormatError& error) {
    write_error_line(fmt::format("{}: {}", file.empty() ? "standard input" : file, error.what()));
    return exit_status::input_failed;
  }
  text = std::string();  // the document is no longer needed

  struct Output {
    ExportFormat format;
    OutputTarget target;
  };
  std::vector<std::unique_ptr<Output>> outputs;
  try {
    const auto open = [&outputs](ExportFormat format, const std::string& path) {
      outputs.push_back(path.empty()
                            ? std::unique_ptr<Output>(new Output{format, OutputTarget()})
                            : std::unique_ptr<Output>(new Output{format, OutputTarget(path)}));
    };
    open(options.format, options.file);
    for (const ExtraExport& extra : options.exports) open(extra.format, extra.file);
  } catch (const OutputError& error) {
    write_error_line(error.what());
    return exit_status::output_failed;
  }
  bool written = true;
  for (const std::unique_ptr<Output>& output : outputs) {
    try {
      write_export(output->format, results,
                   [&output](std::string_view piece) { output->target.write(piece); });
      output->target.commit();
    } catch (const OutputError& error) {
      write_error_line(error.what());
      written = false;
    }
  }
  return written ? exit_status::done : exit_status::output_failed;
}

}  // namespace cli
