// The input of every test of randomness: a generator's sequence of 32-bit
// words, w = floor(u 2^32) of each number u as the generator returns it.
// A source factory places a source anywhere in the sequence, so that the
// battery can give each test its own segment.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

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

// The four selections from the dialogue's start state 1, each placed by the
// exact jump-ahead and drawing through the program's own routine:
// 1 RANMC, 2 RANPI, 3 RANPR, 4 RANPS.
SourceFactory ranmc_source();
SourceFactory ranpi_source();
SourceFactory ranpr_source();
SourceFactory ranps_source();
// selection_source(1) .. selection_source(4): the factories above.
SourceFactory selection_source(int selection);
// The selections' names as the program shows them, "RANMC" .. "RANPS".
const char* selection_name(int selection);

// x <- multiplier x mod modulus from `seed`, u = x / modulus, so that
// w = floor(x 2^32 / modulus) exactly; requires 2 <= modulus <= 2^32 and
// 0 < seed, multiplier < modulus. E.g. RANDU: (65539, 2^31, 1).
SourceFactory congruential_source(std::uint64_t multiplier, std::uint64_t modulus,
                                  std::uint64_t seed);

// std::mt19937_64, the high 32 bits of each output. A source at `offset` is
// the engine seeded from (seed, offset) by std::seed_seq: sources at distinct
// offsets are unrelated streams, not positions of one sequence. A reference
// generator for the checks of the tests themselves.
SourceFactory mt19937_64_source(std::uint64_t seed);

}  // namespace battery
