#include "cli/output_set.hpp"

#include <string>

#include "cli/messages.hpp"
#include "support/platform.hpp"

namespace cli {

bool OutputSet::open(const OutputOptions& options) {
  const auto open_one = [this](ExportFormat format, const std::string& file) {
    outputs_.push_back(file.empty()
                           ? std::unique_ptr<Output>(new Output{format, OutputTarget()})
                           : std::unique_ptr<Output>(new Output{format, OutputTarget(file)}));
  };
  try {
    open_one(options.format, options.file);
    for (const ExtraExport& extra : options.exports) open_one(extra.format, extra.file);
  } catch (const OutputError& error) {
    write_error_line(error.what());
    return false;
  }
  return true;
}

void OutputSet::end_if_asked_to() {
  const int signal_number = support::platform::termination_signal();
  if (signal_number == 0) return;
  for (const std::unique_ptr<Output>& output : outputs_) output->target.discard();
  write_error_line("stopped by " + support::platform::signal_name(signal_number) +
                   (committed_any_ ? "; the outputs not yet complete were not written"
                                   : "; nothing was written"));
  support::platform::end_by_signal(signal_number);
}

bool OutputSet::write_all(const Writer& write) {
  end_if_asked_to();
  bool written = true;
  for (const std::unique_ptr<Output>& output : outputs_) {
    try {
      write(output->format, [&output](std::string_view piece) { output->target.write(piece); });
      end_if_asked_to();
      output->target.commit();
      committed_any_ = true;
    } catch (const OutputError& error) {
      write_error_line(error.what());
      written = false;
    }
  }
  return written;
}

}  // namespace cli
