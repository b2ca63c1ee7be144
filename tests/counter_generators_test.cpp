// The counter-based generators (philox4x32-10, philox4x64-10,
// threefry4x64-20): their blocks against the known-answer vectors that
// Random123 ships (librandom123-doc's kat_vectors.gz), and the
// counter's moves, its carry and its jumps, against the same vectors.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "generators/engine.hpp"
#include "generators/philox4x32.hpp"
#include "generators/philox4x64.hpp"
#include "generators/threefry4x64.hpp"

namespace {

using generators::Philox4x32;
using generators::Philox4x64;
using generators::Threefry4x64;

static_assert(generators::Engine<Philox4x32> && generators::Engine<Philox4x64> &&
              generators::Engine<Threefry4x64>);

// One line of kat_vectors: the generator, its rounds, then counter, key
// and the expected block, each a run of hexadecimal words.
struct Vector {
  std::vector<std::uint64_t> counter, key, block;
};

// The known answers of `name` with `rounds` rounds and a key of
// `key_words` words.
std::vector<Vector> vectors_of(const std::string& name, int rounds, std::size_t key_words) {
  std::ifstream file(RNGCMP_KAT_VECTORS);
  EXPECT_TRUE(file) << RNGCMP_KAT_VECTORS;
  std::vector<Vector> found;
  std::string line;
  while (std::getline(file, line)) {
    std::istringstream in(line);
    std::string generator;
    int r = 0;
    if (!(in >> generator >> r) || generator != name || r != rounds) continue;
    Vector v;
    std::vector<std::uint64_t> words;
    std::string word;
    while (in >> word) words.push_back(std::stoull(word, nullptr, 16));
    if (words.size() != 8 + key_words) continue;
    v.counter.assign(words.begin(), words.begin() + 4);
    v.key.assign(words.begin() + 4, words.begin() + 4 + static_cast<long>(key_words));
    v.block.assign(words.begin() + 4 + static_cast<long>(key_words), words.end());
    found.push_back(v);
  }
  return found;
}

template <typename Engine>
std::vector<std::uint64_t> four_words(Engine engine) {
  std::vector<std::uint64_t> words;
  for (int i = 0; i < 4; ++i) words.push_back(engine.next_native());
  return words;
}

Philox4x32 philox4x32_at(const Vector& v, int used = 0) {
  generators::Philox4x32State state;
  for (std::size_t i = 0; i < 4; ++i) state.counter[i] = static_cast<std::uint32_t>(v.counter[i]);
  for (std::size_t i = 0; i < 2; ++i) state.key[i] = static_cast<std::uint32_t>(v.key[i]);
  state.used = used;
  return Philox4x32(state);
}
Philox4x64 philox4x64_at(const Vector& v, int used = 0) {
  generators::Philox4x64State state;
  for (std::size_t i = 0; i < 4; ++i) state.counter[i] = v.counter[i];
  for (std::size_t i = 0; i < 2; ++i) state.key[i] = v.key[i];
  state.used = used;
  return Philox4x64(state);
}
Threefry4x64 threefry4x64_at(const Vector& v, int used = 0) {
  generators::Threefry4x64State state;
  for (std::size_t i = 0; i < 4; ++i) state.counter[i] = v.counter[i];
  for (std::size_t i = 0; i < 4; ++i) state.key[i] = v.key[i];
  state.used = used;
  return Threefry4x64(state);
}

// ---------------------------------------------------------------------------
// Basic: each known answer is the block at its counter and key.

TEST(KnownAnswers, Philox4x32With10Rounds) {
  const auto vectors = vectors_of("philox4x32", 10, 2);
  ASSERT_EQ(vectors.size(), 3u);
  for (const Vector& v : vectors) EXPECT_EQ(four_words(philox4x32_at(v)), v.block);
}

TEST(KnownAnswers, Philox4x64With10Rounds) {
  const auto vectors = vectors_of("philox4x64", 10, 2);
  ASSERT_EQ(vectors.size(), 3u);
  for (const Vector& v : vectors) EXPECT_EQ(four_words(philox4x64_at(v)), v.block);
}

TEST(KnownAnswers, Threefry4x64With20Rounds) {
  const auto vectors = vectors_of("threefry4x64", 20, 4);
  ASSERT_EQ(vectors.size(), 3u);
  for (const Vector& v : vectors) EXPECT_EQ(four_words(threefry4x64_at(v)), v.block);
}

// ---------------------------------------------------------------------------
// The counter: after a spent block at the counter of all ones, the next
// block is the counter's 0 (the carry runs through every word), which is
// the known answer with counter and key 0 when the key is 0.

TEST(Counter, CarriesThroughEveryWord) {
  const auto philox32 = vectors_of("philox4x32", 10, 2);
  Vector ones = philox32[0];
  ones.counter = {0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff};
  EXPECT_EQ(four_words(philox4x32_at(ones, 4)), philox32[0].block);

  const auto philox64 = vectors_of("philox4x64", 10, 2);
  ones = philox64[0];
  ones.counter = {~0ull, ~0ull, ~0ull, ~0ull};
  EXPECT_EQ(four_words(philox4x64_at(ones, 4)), philox64[0].block);

  const auto threefry = vectors_of("threefry4x64", 20, 4);
  ones = threefry[0];
  ones.counter = {~0ull, ~0ull, ~0ull, ~0ull};
  EXPECT_EQ(four_words(threefry4x64_at(ones, 4)), threefry[0].block);
}

// A jump of n words is n draws, within a block, to its end and across
// blocks and words of the counter; and a jump to the known answer's
// counter from below gives its block.
TEST(Counter, JumpOfNWordsIsNDraws) {
  const auto vectors = vectors_of("philox4x32", 10, 2);
  for (const std::uint64_t n : {0u, 1u, 3u, 4u, 5u, 11u, 1000u}) {
    for (int used = 0; used <= 4; ++used) {
      Philox4x32 jumped = philox4x32_at(vectors[2], used);
      Philox4x32 drawn = jumped;
      jumped.discard(n);
      for (std::uint64_t i = 0; i < n; ++i) drawn.next_native();
      EXPECT_EQ(jumped, drawn) << n << " " << used;
      EXPECT_EQ(jumped.next_native(), drawn.next_native());
    }
  }
  // From 2^64 blocks below the pi vector's counter (its third word one
  // less), 2^66 words on is its block: 16 jumps of 2^62.
  Vector below = vectors[2];
  below.counter[2] -= 1;
  Philox4x32 far = philox4x32_at(below);
  for (int i = 0; i < 16; ++i) far.discard(std::uint64_t{1} << 62);
  EXPECT_EQ(four_words(far), vectors[2].block);

  const auto threefry = vectors_of("threefry4x64", 20, 4);
  Vector lower = threefry[2];
  lower.counter[1] -= 1;  // 2^64 blocks below
  Threefry4x64 far64 = threefry4x64_at(lower);
  for (int i = 0; i < 16; ++i) far64.discard(std::uint64_t{1} << 62);
  EXPECT_EQ(four_words(far64), threefry[2].block);
}

TEST(Counter, DoubleOfPhilox4x32IsTwoWords) {
  // Words w0, w1 make (w1 2^32 + w0) >> 11 2^-53.
  const auto vectors = vectors_of("philox4x32", 10, 2);
  Philox4x32 engine = philox4x32_at(vectors[0]);
  const std::uint64_t word = vectors[0].block[0] | (vectors[0].block[1] << 32);
  EXPECT_EQ(engine.next(), static_cast<double>(word >> 11) * 0x1p-53);
}

TEST(Seeds, SeedZeroIsTheZeroVector) {
  // Key and counter 0: the first known answer of each, as the default.
  EXPECT_EQ(four_words(Philox4x32{}), vectors_of("philox4x32", 10, 2)[0].block);
  EXPECT_EQ(four_words(Threefry4x64::seeded(0)), vectors_of("threefry4x64", 20, 4)[0].block);
  // A seed is the key, its low word first.
  const auto vectors = vectors_of("philox4x32", 10, 2);
  Vector pi = vectors[2];
  pi.counter = {0, 0, 0, 0};
  EXPECT_EQ(Philox4x32::seeded(0x299f31d0a4093822), philox4x32_at(pi));
}

}  // namespace
