// The input of every test of randomness: a generator's sequence of 32-bit
// words, w = floor(u 2^32) of each number u as the generator returns it.
// A source factory places a source anywhere in the sequence, so that the
// battery can give each test its own segment.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "generators/engine.hpp"
#include "generators/selections.hpp"
#include "generators/word_of.hpp"

namespace battery {

class NumberSource {
 public:
  virtual ~NumberSource() = default;
  // Writes the next words.size() words of the sequence.
  virtual void fill(std::span<std::uint32_t> words) = 0;
};

// A source positioned `offset` numbers after the generator's start: its first
// word is that of the (offset + 1)-th number drawn.
using SourceFactory = std::function<std::unique_ptr<NumberSource>(std::uint64_t offset)>;

// floor(u 2^32) of a returned number (generators/word_of.hpp).
using generators::word_of;

// The next word of an engine's sequence: floor(u 2^32) of its number u; a
// congruential engine's own word, which is that for the four selections
// and floor(x 2^32 / m) exactly for mcg:A:M:X (rounding x / m to a double
// first could cross a whole number).
template <generators::Engine Engine>
std::uint32_t next_word(Engine& engine) {
  if constexpr (generators::CongruentialEngine<Engine>) {
    return engine.next_u32();
  } else {
    return word_of(generators::next_double(engine));
  }
}

// An engine's words; the engine carries on from one fill to the next.
template <generators::Engine Engine>
class EngineSource final : public NumberSource {
 public:
  explicit EngineSource(const Engine& engine) : engine_(engine) {}
  void fill(std::span<std::uint32_t> words) override {
    Engine engine = engine_;  // in registers through the loop
    for (auto& word : words) word = next_word(engine);
    engine_ = engine;
  }

 private:
  Engine engine_;
};

// The sources of a congruential engine from its state, each placed by the
// exact jump-ahead.
template <generators::CongruentialEngine Engine>
SourceFactory engine_source(const Engine& start) {
  return [start](std::uint64_t offset) {
    Engine engine = start;
    engine.jump(offset);
    return std::make_unique<EngineSource<Engine>>(engine);
  };
}

// A selection from the dialogue's start state 1, drawing through the
// program's own routine (RANMC, RANPI, RANPR, RANPS).
SourceFactory selection_source(const generators::Selection& selection);

// x <- multiplier x mod modulus from `seed`, u = x / modulus, so that
// w = floor(x 2^32 / modulus) exactly; requires 2 <= modulus <= 2^32,
// 2 <= multiplier < modulus and 0 < seed < modulus. E.g. RANDU: (65539,
// 2^31, 1).
SourceFactory congruential_source(std::uint64_t multiplier, std::uint64_t modulus,
                                  std::uint64_t seed);

// std::mt19937_64, the high 32 bits of each output. A source at `offset` is
// the engine seeded from (seed, offset) by std::seed_seq: sources at distinct
// offsets are unrelated streams, not positions of one sequence. A reference
// generator for the checks of the tests themselves.
SourceFactory mt19937_64_source(std::uint64_t seed);

}  // namespace battery
