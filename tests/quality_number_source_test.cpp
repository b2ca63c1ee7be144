// The words the battery reads: floor(u 2^32) of the program's own routines,
// placed by the jump-ahead exactly where stepping from the start arrives.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <span>
#include <vector>

#include "battery/number_source.hpp"
#include "generators/congruential.hpp"
#include "generators/minstd_int.hpp"
#include "generators/minstd_real.hpp"

namespace {

using battery::word_of;

std::vector<std::uint32_t> draw(const battery::SourceFactory& factory, std::uint64_t offset,
                                std::size_t count) {
  std::vector<std::uint32_t> words(count);
  factory(offset)->fill(words);
  return words;
}

TEST(WordOf, ExactScaling) {
  EXPECT_EQ(word_of(0.0), 0u);
  EXPECT_EQ(word_of(0x1p-33), 0u);  // below one unit of the word
  EXPECT_EQ(word_of(0x1p-32), 1u);
  EXPECT_EQ(word_of(0.5), 0x80000000u);
  EXPECT_EQ(word_of(0x1.fffffffep-1), 0xFFFFFFFFu);       // 1 - 2^-32
  EXPECT_EQ(word_of(0x1.fffffffffffffp-1), 0xFFFFFFFFu);  // the largest double below 1
  EXPECT_EQ(word_of(0x1.fffffep-1f), 0xFFFFFF00u);        // the largest float below 1: 24 bits
}

TEST(WordOf, ANumberOutsideTheUnitIntervalIsTheNearestWord) {
  // 1 is what selection 1 gives for the state 2147483647; no conversion
  // may overflow on it or on anything else.
  EXPECT_EQ(word_of(1.0), 0xFFFFFFFFu);
  EXPECT_EQ(word_of(2.0), 0xFFFFFFFFu);
  EXPECT_EQ(word_of(HUGE_VAL), 0xFFFFFFFFu);
  EXPECT_EQ(word_of(1.0f), 0xFFFFFFFFu);
  EXPECT_EQ(word_of(-0.0), 0u);
  EXPECT_EQ(word_of(-0x1p-32), 0u);  // selection 1's number for the state -2^31
  EXPECT_EQ(word_of(-HUGE_VAL), 0u);
  EXPECT_EQ(word_of(std::nan("")), 0u);
}

// Each selection's words are those of its routine called from state 1, in
// calls of any length.
TEST(SelectionSource, WordsOfTheRoutinesFromTheStart) {
  constexpr std::size_t count = 5000;
  std::vector<std::uint32_t> ranmc, ranpi, ranpr, ranps;
  std::int32_t mseed = 1, iseed = 1, sseed = 1;
  generators::RanprState dseed(1.0);
  for (std::size_t i = 0; i < count; ++i) {
    ranmc.push_back(word_of(generators::RANMC(mseed)));
    ranpi.push_back(word_of(generators::RANPI(iseed)));
    ranpr.push_back(word_of(generators::RANPR(dseed)));
    ranps.push_back(word_of(generators::RANPS(sseed)));
  }
  EXPECT_EQ(draw(battery::selection_source(generators::selections[0]), 0, count), ranmc);
  EXPECT_EQ(draw(battery::selection_source(generators::selections[1]), 0, count), ranpi);
  EXPECT_EQ(draw(battery::selection_source(generators::selections[2]), 0, count), ranpr);
  EXPECT_EQ(draw(battery::selection_source(generators::selections[3]), 0, count), ranps);
  // The second number of RANPI: 16807^2 = 282475249, w = 2 x 282475249 (the
  // scale's excess adds less than one unit).
  EXPECT_EQ(ranpi[1], 2u * 282475249u);
  // Words in pieces continue where the last piece ended.
  auto source = battery::selection_source(generators::selections[0])(0);
  std::vector<std::uint32_t> pieces(count);
  source->fill(std::span(pieces).first(7));
  source->fill(std::span(pieces).subspan(7));
  EXPECT_EQ(pieces, ranmc);
}

// A source at an offset starts where stepping the whole way arrives, also
// past a whole period of the minimal standard generator (2^31 - 2 steps).
TEST(SelectionSource, OffsetsAgreeWithStepping) {
  for (const generators::Selection& selection : generators::selections) {
    SCOPED_TRACE(selection.routine);
    const auto factory = battery::selection_source(selection);
    const auto run = draw(factory, 0, 30000);
    for (const std::uint64_t offset : {1u, 999u, 20000u}) {
      const auto later = draw(factory, offset, 10000);
      EXPECT_TRUE(std::equal(later.begin(), later.end(), run.begin() + offset)) << offset;
    }
  }
  const std::uint64_t minstd_period = 2147483646;
  for (const generators::Selection& selection : std::span(generators::selections).subspan(1)) {
    EXPECT_EQ(draw(battery::selection_source(selection), minstd_period + 5, 100),
              draw(battery::selection_source(selection), 5, 100));
  }
  const std::uint64_t ranmc_period = std::uint64_t{1} << 30;
  EXPECT_EQ(draw(battery::selection_source(generators::selections[0]), ranmc_period + 3, 100),
            draw(battery::selection_source(generators::selections[0]), 3, 100));
}

TEST(CongruentialSource, RanduByHand) {
  // x1 = 65539, x2 = 65539^2 mod 2^31 = 393225, x3 = 65539 x 393225 mod 2^31
  // = 1769499; w = 2 x (words of 31 bits).
  const auto randu = battery::congruential_source(65539, std::uint64_t{1} << 31, 1);
  EXPECT_EQ(draw(randu, 0, 3), (std::vector<std::uint32_t>{131078, 786450, 3538998}));
  EXPECT_EQ(draw(randu, 2, 1), (std::vector<std::uint32_t>{3538998}));
  // Modulus 2^32 - 5 (not a power of two): w = floor(x 2^32 / m).
  const auto odd = battery::congruential_source(3, 4294967291u, 4294967290u);
  // x1 = 3 (m - 1) mod m = m - 3: floor((m - 3) 2^32 / m) = floor(2^32 - 3.0000000035)
  // = 4294967292.
  EXPECT_EQ(draw(odd, 0, 1), (std::vector<std::uint32_t>{4294967292u}));
}

TEST(CongruentialSource, RejectsBadParameters) {
  EXPECT_THROW(battery::congruential_source(5, 1, 1), std::invalid_argument);
  EXPECT_THROW(battery::congruential_source(5, (std::uint64_t{1} << 32) + 1, 1),
               std::invalid_argument);
  EXPECT_THROW(battery::congruential_source(0, 16, 1), std::invalid_argument);
  EXPECT_THROW(battery::congruential_source(5, 16, 0), std::invalid_argument);
  EXPECT_THROW(battery::congruential_source(5, 16, 16), std::invalid_argument);
}

TEST(Mt19937Source, SeededPerOffset) {
  const auto factory = battery::mt19937_64_source(42);
  EXPECT_EQ(draw(factory, 7, 50), draw(factory, 7, 50));
  EXPECT_NE(draw(factory, 7, 50), draw(factory, 8, 50));
  EXPECT_NE(draw(factory, 7, 50), draw(battery::mt19937_64_source(43), 7, 50));
  // The high half of the engine's outputs.
  std::seed_seq sequence{42u, 0u, 0u, 0u};
  std::mt19937_64 engine(sequence);
  EXPECT_EQ(draw(factory, 0, 1)[0], static_cast<std::uint32_t>(engine() >> 32));
}

}  // namespace
