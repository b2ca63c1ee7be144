// The cost of the battery per number drawn: each built-in test alone on one
// core, at the block sizes of the battery's table and at dieharder's sample
// sizes (bench/compare_dieharder.sh times dieharder on the same words), and
// the whole battery on 1, 2, 4 ... threads. Every benchmark reports
// the numbers it drew as items, so items_per_second is numbers per second.

#include <benchmark/benchmark.h>

#include <string>
#include <thread>
#include <vector>

#include "battery/battery.hpp"
#include "battery/reference_source.hpp"
#include "generators/reference_engines.hpp"

namespace {

// One test on RANPI's words, a block per iteration, each block from where
// the last ended.
void run_blocks(benchmark::State& state, const battery::TestParameters& test) {
  battery::validate(test);
  auto source = battery::selection_source(generators::selections[1])(0);
  std::vector<std::uint64_t> tally(battery::tally_size(test), 0);
  for (auto _ : state) {
    battery::tally_block(test, *source, tally);
    benchmark::DoNotOptimize(tally.data());
  }
  state.SetItemsProcessed(state.iterations() *
                          static_cast<std::int64_t>(battery::block_numbers(test)));
}

constexpr std::uint64_t block = std::uint64_t{1} << 20;

// The words alone, the cost under every test.
void words_only(benchmark::State& state) {
  auto source = battery::selection_source(
      generators::selections[static_cast<std::size_t>(state.range(0) - 1)])(0);
  std::vector<std::uint32_t> words(4096);
  for (auto _ : state) {
    source->fill(words);
    benchmark::DoNotOptimize(words.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(words.size()));
}
BENCHMARK(words_only)->ArgName("selection")->DenseRange(1, 4);

// The rows of the battery's table.
BENCHMARK_CAPTURE(run_blocks, frequency_top, battery::FrequencyTest{24, 8, block});
BENCHMARK_CAPTURE(run_blocks, frequency_low, battery::FrequencyTest{1, 8, block});
BENCHMARK_CAPTURE(run_blocks, serial_pairs, battery::SerialTest{8, 2, block});
BENCHMARK_CAPTURE(run_blocks, serial_triples, battery::SerialTest{5, 3, block});
BENCHMARK_CAPTURE(run_blocks, gap, battery::GapTest{0, std::uint64_t{1} << 29, 64, block});
BENCHMARK_CAPTURE(run_blocks, runs_up, battery::RunsUpTest{block});
BENCHMARK_CAPTURE(run_blocks, maximum_of_t, battery::MaximumOfTTest{8, 5, block / 5});
BENCHMARK_CAPTURE(run_blocks, birthday_spacings, battery::BirthdaySpacingsTest{28, 2, block});
BENCHMARK_CAPTURE(run_blocks, binary_rank, battery::BinaryRankTest{block / 32});

// dieharder's sample sizes: 512 birthdays in 2^24 days (diehard_birthdays,
// 100 of them a p-value), 40000 matrices 32 x 32 (diehard_rank_32x32), runs
// in 100000 numbers (diehard_runs).
BENCHMARK_CAPTURE(run_blocks, dieharder_birthdays, battery::BirthdaySpacingsTest{24, 1, 512});
BENCHMARK_CAPTURE(run_blocks, dieharder_rank_32x32, battery::BinaryRankTest{40000});
BENCHMARK_CAPTURE(run_blocks, dieharder_runs, battery::RunsUpTest{100000});

// The battery of a level on the four selections, on 1, 2, 4 ... threads: the
// throughput of N threads against N times one thread's. The small level ends
// too soon for its last jobs not to leave cores idle; the standard level
// (about a minute of one core's work) shows the scaling.
void battery(benchmark::State& state, battery::BatteryLevel level) {
  const auto rows = battery::battery_table(level);
  const auto generators = battery::selection_generators();
  const auto threads = static_cast<unsigned>(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(battery::run_battery(rows, generators, threads));
  }
  state.SetItemsProcessed(state.iterations() *
                          static_cast<std::int64_t>(battery::battery_numbers(rows) * 4));
}
BENCHMARK_CAPTURE(battery, small, battery::BatteryLevel::small)
    ->ArgName("threads")
    ->RangeMultiplier(2)
    ->Range(1, 16)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(battery, standard, battery::BatteryLevel::standard)
    ->ArgName("threads")
    ->RangeMultiplier(2)
    ->Range(1, 16)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The reference generators' battery on 1, 2, 4 ... threads: pcg32's
// standard level alone (its jump is O(log n), each job placed on its own),
// and the small level of the seven standard engines together, five of which
// (mt19937, mt19937_64, ranlux24, ranlux48, knuth_b) can only step and are
// drawn once, in order, each on a thread of its own beside the tests.
std::vector<battery::BatteryGenerator> reference_generators(const std::vector<std::string>& names) {
  std::vector<battery::BatteryGenerator> generators;
  for (const std::string& name : names) {
    for (const generators::ReferenceRow& row : generators::reference_rows()) {
      if (row.name != name) continue;
      const generators::Reference engine = row.make();
      generators.push_back(
          {name, battery::reference_source(engine), battery::jumps_by_stepping(engine)});
    }
  }
  return generators;
}

void reference_battery(benchmark::State& state, battery::BatteryLevel level,
                       const std::vector<std::string>& names) {
  const auto rows = battery::battery_table(level);
  const auto threads = static_cast<unsigned>(state.range(0));
  for (auto _ : state) {
    // New sources every time: a factory keeps the positions it reached.
    const auto generators = reference_generators(names);
    benchmark::DoNotOptimize(battery::run_battery(rows, generators, threads));
  }
  state.SetItemsProcessed(state.iterations() *
                          static_cast<std::int64_t>(battery::battery_numbers(rows) * names.size()));
}
#if RNGCMP_PCG
BENCHMARK_CAPTURE(reference_battery, pcg32_standard, battery::BatteryLevel::standard,
                  std::vector<std::string>{"pcg32"})
    ->ArgName("threads")
    ->RangeMultiplier(2)
    ->Range(1, 16)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
#endif
BENCHMARK_CAPTURE(reference_battery, standard_engines_small, battery::BatteryLevel::small,
                  std::vector<std::string>{"std-minstd-rand0", "std-minstd-rand", "std-mt19937",
                                           "std-mt19937-64", "std-ranlux24", "std-ranlux48",
                                           "std-knuth-b"})
    ->ArgName("threads")
    ->RangeMultiplier(2)
    ->Range(1, 16)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
