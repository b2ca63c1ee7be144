// rngcmp quality: what the generators are worth, from their structure (the
// period, every value returned, the low-order bits, the spectral test) and
// from the built-in battery of empirical tests.
#pragma once

#include "cli/command_options.hpp"
#include "cli/quality_report.hpp"

namespace cli {

// Runs the plan with a progress bar and Ctrl-C, and writes the report as
// `output` asks; returns the exit status (130 after Ctrl-C, with what was
// finished written and marked interrupted).
int quality_command(const QualityPlan& plan, const OutputOptions& output);

}  // namespace cli
