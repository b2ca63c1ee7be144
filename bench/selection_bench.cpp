// The cost of one number: the program's timed run of each selection side by
// side with the bare loop of the same algorithm and with the standard
// library's generators. Every benchmark draws `numbers_per_batch` numbers
// per iteration and reports them as items, so items_per_second gives the
// nanoseconds per number.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <type_traits>
#include <variant>

#include "bench/bare_loops.hpp"
#include "driver/draw_loops.hpp"
#include "driver/run_state.hpp"
#include "driver/timed_run.hpp"
#include "generators/parametric_mcg.hpp"
#include "generators/reference_engines.hpp"
#include "generators/selections.hpp"

namespace {

// 2^20 numbers: long enough that the call and the batch's set-up vanish,
// short enough for many iterations per repetition.
constexpr std::int32_t numbers_per_batch = 1 << 20;

// The count as the loops see it: a value known only at run time, as the
// count typed into the program is.
std::int32_t runtime_count() {
  std::int32_t count = numbers_per_batch;
  benchmark::DoNotOptimize(count);
  return count;
}

// The numbers the timed run's results are checked on before timing.
constexpr std::int32_t check_count = 10000;

void finish(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * numbers_per_batch);
}

// The program's own loop: driver::draw_numbers is everything of a timed run
// but its two clock readings and the report. The states carry on from one
// batch to the next, as through one longer run.
void timed_run(benchmark::State& state) {
  const auto selection = static_cast<std::int32_t>(state.range(0));
  const std::int32_t count = runtime_count();
  driver::RunState run_state{};
  for (auto _ : state) {
    benchmark::DoNotOptimize(driver::draw_numbers(selection, count, run_state));
    benchmark::ClobberMemory();
  }
  finish(state);
}
BENCHMARK(timed_run)->ArgName("selection")->DenseRange(1, 4);

// The bare loop's state and extremes after `check_count` numbers equal the
// timed run's: the baseline does the same work.
template <typename State, typename Sample>
bool same_as_timed_run(std::int32_t selection, bench::LoopResult<State, Sample> bare) {
  driver::RunState run_state{};
  driver::draw_numbers(selection, check_count, run_state);
  // The bare loop's outcome, of the kinds its types say.
  driver::RunOutcome expected;
  if constexpr (std::is_same_v<Sample, float>) {
    expected.extremes = driver::SingleExtremes{bare.largest, bare.smallest};
  } else {
    expected.extremes = driver::DoubleExtremes{bare.largest, bare.smallest};
  }
  if constexpr (std::is_same_v<State, double>) {
    expected.state = driver::RealState{bare.state};
  } else {
    expected.state = driver::IntegerState{bare.state};
  }
  return driver::outcome_of(selection, run_state) == expected;
}

// One bare loop timed, after its check against the timed run.
template <typename State, typename Sample, typename Loop>
void time_bare_loop(benchmark::State& state, std::int32_t selection, State seed, Sample reset,
                    Loop loop) {
  if (!same_as_timed_run(selection, loop(check_count, seed, reset, reset))) {
    state.SkipWithError("the bare loop's results differ from the timed run's");
    return;
  }
  const std::int32_t count = runtime_count();
  auto result = bench::LoopResult<State, Sample>{seed, reset, reset};
  for (auto _ : state) {
    result = loop(count, result.state, result.largest, result.smallest);
    benchmark::DoNotOptimize(result);
  }
  finish(state);
}

// The baseline of each selection: the same work as a bare loop. Selection 4
// makes the range check that its timed run must make for every number.
void bare_loop(benchmark::State& state) {
  switch (state.range(0)) {
    case 1:
      return time_bare_loop(state, 1, std::int32_t{1}, 0.5, bench::bare_congruential);
    case 2:
      return time_bare_loop(state, 2, std::int32_t{1}, 0.5, bench::bare_schrage_double);
    case 3:
      return time_bare_loop(state, 3, 1.0, 0.5, bench::bare_reciprocal);
    default:
      return time_bare_loop(state, 4, std::int32_t{1}, 0.5f, bench::bare_schrage_single<true>);
  }
}
BENCHMARK(bare_loop)->ArgName("selection")->DenseRange(1, 4);

// The variants: selection 3 with its state in a vector register, as the
// program keeps it; selection 4 without its range check.
void bare_loop_packed(benchmark::State& state) {
  time_bare_loop(state, 3, 1.0, 0.5, bench::bare_reciprocal_packed);
}
BENCHMARK(bare_loop_packed)->ArgName("selection")->Arg(3);

void bare_loop_unchecked(benchmark::State& state) {
  time_bare_loop(state, 4, std::int32_t{1}, 0.5f, bench::bare_schrage_single<false>);
}
BENCHMARK(bare_loop_unchecked)->ArgName("selection")->Arg(4);

// A standard-library engine through its loop, keeping the two extremes.
template <typename Engine, bench::Extremes (*loop)(std::int64_t, Engine&, double, double)>
void standard_library(benchmark::State& state) {
  const std::int32_t count = runtime_count();
  Engine engine;
  bench::Extremes extremes{0.5, 0.5};
  for (auto _ : state) {
    extremes = loop(count, engine, extremes.largest, extremes.smallest);
    benchmark::DoNotOptimize(extremes);
  }
  finish(state);
}

void std_minstd_rand0_generate_canonical(benchmark::State& state) {
  standard_library<std::minstd_rand0, bench::standard_minstd>(state);
}
BENCHMARK(std_minstd_rand0_generate_canonical);

void std_mt19937_uniform_real_distribution(benchmark::State& state) {
  standard_library<std::mt19937, bench::standard_mt19937>(state);
}
BENCHMARK(std_mt19937_uniform_real_distribution);

// A reference generator in the timed run's loop shape, keeping the
// extremes of its doubles; its state carries on from batch to batch.
void reference_generator(benchmark::State& state, generators::Reference generator) {
  const std::int32_t count = runtime_count();
  double largest = 0.5;
  double smallest = 0.5;
  std::visit(
      [&](auto& engine) {
        for (auto _ : state) {
          driver::draw_loop(static_cast<std::uint32_t>(count), engine, largest, smallest);
          benchmark::DoNotOptimize(largest);
          benchmark::DoNotOptimize(smallest);
        }
      },
      generator);
  finish(state);
}

}  // namespace

// The selections' names go into the results' context, where the tables and
// the chart (bench/*.py) read them.
int main(int argc, char** argv) {
  for (const generators::Selection& selection : generators::selections) {
    const std::string key = "selection " + std::to_string(selection.number);
    benchmark::AddCustomContext(key + " routine", std::string(selection.routine));
    benchmark::AddCustomContext(key + " name", std::string(selection.name));
  }
  // The reference generators by their command-line names, and RANDU as the
  // parametric generator: "reference/std-mt19937".
  for (const generators::ReferenceRow& row : generators::reference_rows()) {
    benchmark::RegisterBenchmark(("reference/" + std::string(row.name)).c_str(),
                                 reference_generator, row.make());
  }
  benchmark::RegisterBenchmark("reference/mcg:65539:2147483648", reference_generator,
                               generators::Reference{generators::ParametricMcg{
                                   generators::CongruentialParameters{65539, 2147483648, 1}}});
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
