// rngcmp run and rngcmp compare: timed runs of the selections through the
// dialogue's own loop, their statistics and their export.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/command_options.hpp"
#include "cli/comparison.hpp"

namespace cli {

// Runs the plan through `draw` and writes its results as `options` say;
// returns the exit status.
int measure(std::string_view command, const ComparisonPlan& plan, const OutputOptions& options,
            DrawFunction draw = driver::draw_numbers);

// rngcmp run: one timed run of one selection.
int run_command(const RunOptions& options);

// rngcmp compare: repeated timed runs of the selections, interleaved.
int compare_command(const CompareOptions& options);

}  // namespace cli
