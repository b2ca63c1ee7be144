// The cost of the quality analysis: the exact spectral test, the scans of
// every value, the low-bit periods, the pairs in a square, and the walk of
// a whole period on 1, 2, 4 and every core, whose times should fall close
// to 1/N of one core's. Items are generator steps (or states), so
// items_per_second compares the walks and scans directly.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <thread>

#include "quality/hyperplanes.hpp"
#include "quality/lattice_square.hpp"
#include "quality/low_bits.hpp"
#include "quality/period.hpp"
#include "quality/period_walk.hpp"
#include "quality/value_scan.hpp"
#include "support/thread_pool.hpp"

namespace {

// The selection of a menu number, 1 to 4.
const generators::Selection& selection_of(int number) {
  return generators::selections[static_cast<std::size_t>(number - 1)];
}

// The thread counts: 1, 2, 4 and every core (argument 0).
void thread_arguments(benchmark::internal::Benchmark* b) {
  for (const int threads : {1, 2, 4, 0}) b->Arg(threads);
  b->UseRealTime()->Unit(benchmark::kMillisecond);
}

void set_threads_label(benchmark::State& state) {
  const unsigned threads = support::thread_count(static_cast<unsigned>(state.range(0)));
  state.SetLabel(std::to_string(threads) + " threads");
}

// The spectral test of all four selections to t = 8.
void BM_SpectralTestAllFour(benchmark::State& state) {
  for (auto _ : state) {
    for (const generators::Selection& selection : generators::selections) {
      benchmark::DoNotOptimize(
          quality::spectral_test_of(quality::selection_parameters(selection), 8));
    }
  }
}
BENCHMARK(BM_SpectralTestAllFour)->Unit(benchmark::kMicrosecond);

// The walk of a whole period through the selection's routine.
template <int number>
void BM_WalkWholePeriod(benchmark::State& state) {
  const generators::Selection& selection = selection_of(number);
  const std::uint64_t period = quality::period_of(quality::selection_parameters(selection)).length;
  const auto threads = static_cast<unsigned>(state.range(0));
  for (auto _ : state) {
    const quality::PeriodWalk walk =
        quality::walk_selection_period(selection, period, threads, nullptr);
    if (!walk.confirmed()) state.SkipWithError("the walk did not confirm the period");
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * period));
  set_threads_label(state);
}
BENCHMARK_TEMPLATE(BM_WalkWholePeriod, 1)->Apply(thread_arguments)->Iterations(2);
BENCHMARK_TEMPLATE(BM_WalkWholePeriod, 2)->Apply(thread_arguments)->Iterations(1);

// The value scan of a quarter of the states (the whole scan takes four
// times as long).
template <int number>
void BM_ValueScanQuarter(benchmark::State& state) {
  const generators::Selection& selection = selection_of(number);
  const std::uint64_t states = quality::scan_state_count(selection) / 4;
  const auto threads = static_cast<unsigned>(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(quality::scan_value_range(selection, 0, states, threads, nullptr));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * states));
  set_threads_label(state);
}
BENCHMARK_TEMPLATE(BM_ValueScanQuarter, 1)->Apply(thread_arguments)->Iterations(1);
BENCHMARK_TEMPLATE(BM_ValueScanQuarter, 2)->Apply(thread_arguments)->Iterations(1);
BENCHMARK_TEMPLATE(BM_ValueScanQuarter, 3)->Apply(thread_arguments)->Iterations(1);
BENCHMARK_TEMPLATE(BM_ValueScanQuarter, 4)->Apply(thread_arguments)->Iterations(1);

// The low-bit periods of each selection on every core.
template <int number>
void BM_LowBitPeriods(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(quality::low_bit_periods(selection_of(number), 0, nullptr));
  }
}
BENCHMARK_TEMPLATE(BM_LowBitPeriods, 1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_TEMPLATE(BM_LowBitPeriods, 4)->Unit(benchmark::kMillisecond)->UseRealTime();

// The pairs of RANPI in [0, 0.001]^2.
void BM_PairsInSquare(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(quality::pairs_in_square(selection_of(2), {0, 0, 0.001}));
  }
}
BENCHMARK(BM_PairsInSquare)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
