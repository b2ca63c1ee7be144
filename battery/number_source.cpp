#include "battery/number_source.hpp"

#include <cassert>
#include <random>
#include <stdexcept>

#include "generators/parametric_mcg.hpp"

namespace battery {

namespace {

class Mt19937Source final : public NumberSource {
 public:
  Mt19937Source(std::uint64_t seed, std::uint64_t offset) {
    std::seed_seq sequence{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32),
                           static_cast<std::uint32_t>(offset),
                           static_cast<std::uint32_t>(offset >> 32)};
    engine_.seed(sequence);
  }
  void fill(std::span<std::uint32_t> words) override {
    for (auto& word : words) word = static_cast<std::uint32_t>(engine_() >> 32);
  }

 private:
  std::mt19937_64 engine_;
};

}  // namespace

SourceFactory selection_source(const generators::Selection& selection) {
  return generators::with_engine(selection, [](auto start) { return engine_source(start); });
}

SourceFactory congruential_source(std::uint64_t multiplier, std::uint64_t modulus,
                                  std::uint64_t seed) {
  if (!generators::Modulus::valid(modulus) || multiplier < 2 || multiplier >= modulus ||
      seed == 0 || seed >= modulus) {
    throw std::invalid_argument("congruential_source: requires 1 < a < m, 0 < seed < m <= 2^32");
  }
  return engine_source(generators::ParametricMcg({multiplier, modulus, seed}));
}

SourceFactory mt19937_64_source(std::uint64_t seed) {
  return [=](std::uint64_t offset) { return std::make_unique<Mt19937Source>(seed, offset); };
}

}  // namespace battery
