// Every output of one command's results: the main one (--format, -o) and
// each --export-*, opened together before any work, so that one that cannot
// be written is reported at once, and written together after it. A request
// to end (SIGTERM, SIGHUP, SIGQUIT) abandons them all: the old files stay as
// they were and the process ends by that signal, so that a timeout, a
// closed terminal or a service stop never replaces finished results by
// partial ones.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "cli/command_options.hpp"
#include "cli/export/exports.hpp"
#include "cli/output_target.hpp"

namespace cli {

class OutputSet {
 public:
  // Opens every output `options` names, in order; false after reporting in
  // one line the first that cannot be written.
  bool open(const OutputOptions& options);

  // Writes each output: `write` gives it in its format, in pieces to the
  // sink. Each is committed once complete; one that fails is reported in one
  // line and the others are still written. Returns false when one failed.
  // A request to end, before or while they are written: see end_if_asked_to.
  using Writer = std::function<void(ExportFormat format, const ExportSink& sink)>;
  bool write_all(const Writer& write);

  // After a request to end: every output not yet committed is discarded,
  // "stopped by SIGTERM; nothing was written" (or, once one is committed,
  // "...; the outputs not yet complete were not written"), and the process
  // ends by that signal. Returns when none has arrived.
  void end_if_asked_to();

 private:
  struct Output {
    ExportFormat format;
    OutputTarget target;
  };
  std::vector<std::unique_ptr<Output>> outputs_;
  bool committed_any_ = false;
};

}  // namespace cli
