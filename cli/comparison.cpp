#include "cli/comparison.hpp"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <string>
#include <variant>

#include "driver/draw_loops.hpp"
#include "generators/reference_engines.hpp"
#include "generators/selections.hpp"
#include "support/arithmetic.hpp"
#include "support/platform.hpp"

namespace cli {

SelectionRuns selection_row(const GeneratorChoice& generator) {
  SelectionRuns row;
  row.selection = generator.is_selection() ? generator.selection()->number : 0;
  row.name = generator.name;
  row.label = generator.label();
  row.description = generator.description();
  return row;
}

bool draw_in_blocks(std::int32_t selection, std::int32_t count, driver::RunState& state,
                    RunObserver& observer, DrawFunction draw) {
  // The states carry on from one block to the next, so the blocks draw the
  // same numbers as one call of draw_numbers with the whole count.
  std::int32_t left = count;
  while (left > 0) {
    const std::int32_t block = std::min(left, numbers_per_block);
    if (draw(selection, block, state).failed) {
      throw InternalError("selection " + std::to_string(selection) +
                          " drew a number outside (0, 1)");
    }
    left -= block;
    if (!observer.between_blocks(block) && left > 0) return false;
  }
  return true;
}

namespace {

using Clock = std::chrono::steady_clock;

// A reference generator's numbers in blocks, from `engine` as it is, keeping
// the extremes as the four do; false when asked to stop between two blocks.
template <typename Engine>
bool draw_reference_in_blocks(Engine& engine, std::int32_t count, driver::DoubleExtremes& extremes,
                              RunObserver& observer) {
  std::int32_t left = count;
  while (left > 0) {
    const std::int32_t block = std::min(left, numbers_per_block);
    driver::draw_loop(static_cast<std::uint32_t>(block), engine, extremes.largest,
                      extremes.smallest);
    left -= block;
    if (!observer.between_blocks(block) && left > 0) return false;
  }
  return true;
}

// One run of a reference generator from its start; false when stopped.
bool one_reference_run(const generators::Reference& start, std::int32_t count,
                       RunObserver& observer, TimedRun& run, RunOutcome& outcome) {
  generators::Reference generator = start;
  driver::DoubleExtremes extremes{0.5, 0.5};
  const std::int64_t cpu_start = support::platform::process_cpu_time_ns();
  const Clock::time_point wall_start = Clock::now();
  const bool finished = std::visit(
      [&](auto& engine) { return draw_reference_in_blocks(engine, count, extremes, observer); },
      generator);
  const Clock::time_point wall_end = Clock::now();
  const std::int64_t cpu_end = support::platform::process_cpu_time_ns();
  run.wall_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(wall_end - wall_start).count();
  run.cpu_ns = cpu_end - cpu_start;
  const std::uint32_t next_word =
      std::visit([](auto& engine) { return engine.next_u32(); }, generator);
  outcome = RunOutcome{extremes, driver::IntegerState{static_cast<std::int32_t>(next_word)}};
  return finished;
}

// One run from the reset states; false when Ctrl-C stopped it.
bool one_run(std::int32_t selection, std::int32_t count, RunObserver& observer, DrawFunction draw,
             TimedRun& run, RunOutcome& outcome) {
  driver::RunState state{};
  const std::int64_t cpu_start = support::platform::process_cpu_time_ns();
  const Clock::time_point wall_start = Clock::now();
  const bool finished = draw_in_blocks(selection, count, state, observer, draw);
  const Clock::time_point wall_end = Clock::now();
  const std::int64_t cpu_end = support::platform::process_cpu_time_ns();
  run.wall_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(wall_end - wall_start).count();
  run.cpu_ns = cpu_end - cpu_start;
  outcome = driver::outcome_of(selection, state);
  return finished;
}

// Every run of a generator must end as its first did.
void check_same_outcome(const GeneratorChoice& generator, const RunOutcome& first,
                        const RunOutcome& now) {
  if (!(first == now)) {
    const std::string what = generator.is_selection()
                                 ? "selection " + std::to_string(generator.selection()->number)
                                 : generator.name;
    throw InternalError("two runs of " + what + " ended with different extremes or state");
  }
}

}  // namespace

ComparisonResult run_comparison(const ComparisonPlan& plan, RunObserver& observer,
                                DrawFunction draw) {
  ComparisonResult result;
  const std::size_t selections = plan.selections.size();
  for (const GeneratorChoice& generator : plan.selections) {
    result.selections.push_back(selection_row(generator));
    // Room for the usual numbers of runs, so that nothing is allocated between
    // them; a very long series grows its vector between two runs, never
    // within one.
    result.selections.back().runs.reserve(static_cast<std::size_t>(std::min(plan.runs, 10000)));
  }

  const int rounds = plan.warmup + plan.runs;
  for (int round = 0; round < rounds; ++round) {
    const bool warmup = round < plan.warmup;
    for (std::size_t turn = 0; turn < selections; ++turn) {
      // Round r starts with selection r (mod the number of selections).
      const std::size_t which = (turn + static_cast<std::size_t>(round)) % selections;
      const GeneratorChoice& generator = plan.selections[which];
      if (observer.stop_requested()) {
        result.interrupted = true;
        return result;
      }
      observer.begin_run(generator, warmup, warmup ? round + 1 : round - plan.warmup + 1,
                         warmup ? plan.warmup : plan.runs);
      TimedRun run;
      RunOutcome outcome;
      const bool finished =
          generator.reference()
              ? one_reference_run(*generator.reference(), plan.count, observer, run, outcome)
              : one_run(generator.selection()->number, plan.count, observer, draw, run, outcome);
      if (!finished) {
        result.interrupted = true;
        return result;
      }
      SelectionRuns& row = result.selections[which];
      if (row.outcome) {
        check_same_outcome(generator, *row.outcome, outcome);
      } else {
        row.outcome = outcome;
      }
      if (!warmup) row.runs.push_back(run);
    }
  }
  return result;
}

std::vector<SelectionSummary> summarise_comparison(const ComparisonPlan& plan,
                                                   const ComparisonResult& result) {
  std::vector<SelectionSummary> summaries;
  const double count = static_cast<double>(plan.count);
  for (const SelectionRuns& runs : result.selections) {
    std::vector<double> wall;
    std::vector<double> cpu;
    for (const TimedRun& run : runs.runs) {
      wall.push_back(static_cast<double>(run.wall_ns) / count);
      cpu.push_back(static_cast<double>(run.cpu_ns) / count);
    }
    SelectionSummary summary;
    summary.selection = runs.selection;
    summary.name = runs.name;
    summary.label = runs.label;
    summary.wall = summarise(wall);
    summary.cpu = summarise(cpu);
    if (summary.wall.count > 0 && summary.wall.mean > 0) {
      summary.numbers_per_second = 1e9 / summary.wall.mean;
    }
    summaries.push_back(summary);
  }
  const SelectionSummary* fastest = nullptr;
  for (const SelectionSummary& summary : summaries) {
    if (summary.wall.count > 0 && summary.wall.mean > 0 &&
        (fastest == nullptr || summary.wall.mean < fastest->wall.mean)) {
      fastest = &summary;
    }
  }
  if (fastest == nullptr) return summaries;
  // The relative standard uncertainty of a mean: sd / (sqrt(n) mean). Each
  // step is rounded to a double as it is made (store_double), so that the
  // x87 unit's wider intermediates give the same result as every other host.
  using support::store_double;
  const auto relative_error = [](const Summary& s) {
    const double root = store_double(std::sqrt(static_cast<double>(s.count)));
    return store_double(s.standard_deviation / store_double(root * s.mean));
  };
  const Summary reference = fastest->wall;
  const SelectionSummary* const fastest_row = fastest;
  for (SelectionSummary& summary : summaries) {
    if (summary.wall.count == 0) continue;
    summary.relative = summary.wall.mean / reference.mean;
    if (&summary == fastest_row) {
      summary.relative_uncertainty_known = true;
    } else if (summary.wall.count > 1 && reference.count > 1) {
      const double a = relative_error(summary.wall);
      const double b = relative_error(reference);
      const double sum = store_double(store_double(a * a) + store_double(b * b));
      summary.relative_uncertainty = store_double(summary.relative * store_double(std::sqrt(sum)));
      summary.relative_uncertainty_known = true;
    }
  }
  return summaries;
}

}  // namespace cli
