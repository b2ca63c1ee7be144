// What a standard engine's exact double costs: for every engine of the
// standard library, the program's correctly rounded canonical double
// (generators::canonical_double) beside std::generate_canonical<double, 53>
// and beside the engine's own outputs that one double takes, each in the
// same loop keeping the two extremes. Items are doubles: ns per item is the
// cost of one number.
//   canonical/std-minstd-rand0/exact     the program's double
//   canonical/std-minstd-rand0/standard  the standard library's
//   canonical/std-minstd-rand0/native    k outputs, combined by a sum only

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>

#include "generators/canonical_double.hpp"

namespace {

constexpr std::int64_t doubles_per_batch = 1 << 18;

std::int64_t runtime_count() {
  std::int64_t count = doubles_per_batch;
  benchmark::DoNotOptimize(count);
  return count;
}

// The doubles of one batch through `next`, keeping their extremes.
template <typename Engine, typename Next>
void time_doubles(benchmark::State& state, Next next) {
  const std::int64_t count = runtime_count();
  Engine engine;
  double largest = 0.5;
  double smallest = 0.5;
  for (auto _ : state) {
    for (std::int64_t i = 0; i < count; ++i) {
      const double u = next(engine);
      largest = u > largest ? u : largest;
      smallest = u < smallest ? u : smallest;
    }
    benchmark::DoNotOptimize(largest);
    benchmark::DoNotOptimize(smallest);
  }
  state.SetItemsProcessed(state.iterations() * count);
}

template <typename Engine>
void exact(benchmark::State& state) {
  time_doubles<Engine>(state, [](Engine& engine) { return generators::canonical_double(engine); });
}

template <typename Engine>
void standard(benchmark::State& state) {
  time_doubles<Engine>(state,
                       [](Engine& engine) { return std::generate_canonical<double, 53>(engine); });
}

// The k outputs one double takes, summed: the engine's own cost.
template <typename Engine>
void native(benchmark::State& state) {
  constexpr int outputs = generators::canonical_shape<Engine>().outputs;
  const std::int64_t count = runtime_count();
  Engine engine;
  std::uint64_t sum = 0;
  for (auto _ : state) {
    for (std::int64_t i = 0; i < count; ++i) {
      for (int k = 0; k < outputs; ++k) sum += static_cast<std::uint64_t>(engine());
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * count);
}

template <typename Engine>
void register_engine(const std::string& name) {
  const std::string prefix = "canonical/" + name + "/";
  benchmark::RegisterBenchmark((prefix + "exact").c_str(), exact<Engine>);
  benchmark::RegisterBenchmark((prefix + "standard").c_str(), standard<Engine>);
  benchmark::RegisterBenchmark((prefix + "native").c_str(), native<Engine>);
}

// Registered before main runs, beside the benchmarks of the other files.
const bool registered = [] {
  register_engine<std::minstd_rand0>("std-minstd-rand0");
  register_engine<std::minstd_rand>("std-minstd-rand");
  register_engine<std::mt19937>("std-mt19937");
  register_engine<std::mt19937_64>("std-mt19937-64");
  register_engine<std::ranlux24>("std-ranlux24");
  register_engine<std::ranlux48>("std-ranlux48");
  register_engine<std::knuth_b>("std-knuth-b");
  return true;
}();

}  // namespace
