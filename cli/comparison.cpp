#include "cli/comparison.hpp"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <string>
#include <type_traits>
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

// The largest and smallest output of a standard engine, as unsigned words.
struct OutputExtremes {
  std::uint64_t largest = 0;
  std::uint64_t smallest = ~std::uint64_t{0};
};

// A standard engine's own outputs in blocks, one per number, keeping their
// extremes and nothing else; false when asked to stop between two blocks.
template <typename Std>
bool draw_outputs_in_blocks(Std& engine, std::int32_t count, OutputExtremes& extremes,
                            RunObserver& observer) {
  std::uint64_t largest = extremes.largest;
  std::uint64_t smallest = extremes.smallest;
  std::int32_t left = count;
  bool finished = true;
  while (left > 0) {
    const std::int32_t block = std::min(left, numbers_per_block);
    for (std::int32_t i = 0; i < block; ++i) {
      const auto output = static_cast<std::uint64_t>(engine());
      largest = output > largest ? output : largest;
      smallest = output < smallest ? output : smallest;
    }
    left -= block;
    if (!observer.between_blocks(block) && left > 0) {
      finished = false;
      break;
    }
  }
  extremes = {largest, smallest};
  return finished;
}

// One run of a reference generator from its start; false when stopped. A
// standard engine's row of native words draws its outputs alone; their
// extremes are reported as doubles (exact up to 2^53), the next output's low
// 32 bits as the state.
bool one_reference_run(const GeneratorChoice& choice, std::int32_t count, RunObserver& observer,
                       TimedRun& run, RunOutcome& outcome) {
  generators::Reference generator = *choice.reference();
  driver::DoubleExtremes extremes{0.5, 0.5};
  OutputExtremes outputs;
  std::uint32_t next_word = 0;
  const std::int64_t cpu_start = support::platform::process_cpu_time_ns();
  const Clock::time_point wall_start = Clock::now();
  const bool finished = std::visit(
      [&](auto& engine) {
        using Engine = std::decay_t<decltype(engine)>;
        if constexpr (requires { typename Engine::engine_type; }) {
          if (choice.native_words) {
            auto own = engine.engine();
            const bool done = draw_outputs_in_blocks(own, count, outputs, observer);
            next_word = static_cast<std::uint32_t>(own());
            return done;
          }
        }
        return draw_reference_in_blocks(engine, count, extremes, observer);
      },
      generator);
  const Clock::time_point wall_end = Clock::now();
  const std::int64_t cpu_end = support::platform::process_cpu_time_ns();
  run.wall_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(wall_end - wall_start).count();
  run.cpu_ns = cpu_end - cpu_start;
  if (choice.native_words) {
    extremes = {static_cast<double>(outputs.largest), static_cast<double>(outputs.smallest)};
  } else {
    next_word = std::visit([](auto& engine) { return engine.next_u32(); }, generator);
  }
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
              ? one_reference_run(generator, plan.count, observer, run, outcome)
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
    if (summary.wall.count > 0 && summary.wall.median > 0) {
      summary.numbers_per_second = 1e9 / summary.wall.median;
    }
    summaries.push_back(summary);
  }
  // The medians, which a run that other work held up moves least.
  const SelectionSummary* fastest = nullptr;
  for (const SelectionSummary& summary : summaries) {
    if (summary.wall.count > 0 && summary.wall.median > 0 &&
        (fastest == nullptr || summary.wall.median < fastest->wall.median)) {
      fastest = &summary;
    }
  }
  if (fastest == nullptr) return summaries;
  // The relative standard uncertainty of a median: sqrt(pi / 2) sd /
  // (sqrt(n) median), the large-sample standard error of the median of
  // normal data. Each step is rounded to a double as it is made
  // (store_double), so that the x87 unit's wider intermediates give the same
  // result as every other host.
  using support::store_double;
  constexpr double median_error_factor = 1.2533141373155002;  // sqrt(pi / 2)
  const auto relative_error = [](const Summary& s) {
    const double root = store_double(std::sqrt(static_cast<double>(s.count)));
    return store_double(median_error_factor *
                        store_double(s.standard_deviation / store_double(root * s.median)));
  };
  const Summary reference = fastest->wall;
  const SelectionSummary* const fastest_row = fastest;
  for (SelectionSummary& summary : summaries) {
    if (summary.wall.count == 0) continue;
    summary.relative = summary.wall.median / reference.median;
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
