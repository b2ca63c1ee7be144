#include "cli/export/exports.hpp"

namespace cli {

void write_export(ExportFormat format, const Results& results, const ExportSink& sink) {
  switch (format) {
    case ExportFormat::csv:
      sink(export_csv(results));
      return;
    case ExportFormat::json:
      export_json(results, sink);
      return;
    case ExportFormat::markdown:
      sink(export_markdown(results));
      return;
    case ExportFormat::svg:
      sink(export_svg(results));
      return;
    case ExportFormat::text:
      break;
  }
  sink(export_text(results));
}

std::string export_results(ExportFormat format, const Results& results) {
  std::string text;
  write_export(format, results, [&text](std::string_view piece) { text += piece; });
  return text;
}

}  // namespace cli
