// ChaCha8, ChaCha12 and ChaCha20 as generators: their words against the
// keystreams of RFC 8439 (section 2.3.2 and appendix A.1) and of
// draft-strombergson-chacha-test-vectors (TC1 and TC2, 256-bit keys), a
// keystream's bytes being the generator's words little-endian; and the
// counter's jumps.

#include "generators/chacha.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "generators/engine.hpp"

namespace {

using generators::ChaCha12;
using generators::ChaCha20;
using generators::ChaCha8;
using generators::ChaChaState;

static_assert(generators::Engine<ChaCha8> && generators::Engine<ChaCha12> &&
              generators::Engine<ChaCha20>);

// The keystream's bytes as little-endian words.
std::vector<std::uint32_t> words_of(const std::string& hex) {
  std::vector<std::uint32_t> words(hex.size() / 8);
  for (std::size_t i = 0; i < hex.size() / 2; ++i) {
    const auto byte = static_cast<std::uint32_t>(std::stoul(hex.substr(2 * i, 2), nullptr, 16));
    words[i / 4] |= byte << (8 * (i % 4));
  }
  return words;
}

template <typename Engine>
std::vector<std::uint32_t> first_words(Engine engine, std::size_t count) {
  std::vector<std::uint32_t> words(count);
  for (auto& word : words) word = engine.next_native();
  return words;
}

// ---------------------------------------------------------------------------
// Basic: the published keystreams.

TEST(KnownAnswers, Rfc8439BlockFunction) {
  // 2.3.2: key 00 01 ... 1f, nonce 00:00:00:09:00:00:00:4a:00:00:00:00,
  // block counter 1: here the 64-bit counter 0x09000000 00000001 and the
  // stream 0x4a000000.
  ChaChaState state;
  for (std::uint32_t i = 0; i < 8; ++i) {
    state.key[i] = (4 * i) | (4 * i + 1) << 8 | (4 * i + 2) << 16 | (4 * i + 3) << 24;
  }
  state.counter = 0x0900000000000001;
  state.stream = 0x4a000000;
  EXPECT_EQ(first_words(ChaCha20(state), 16),
            words_of("10f1e7e4d13b5915500fdd1fa32071c4c7d1f4c733c068030422aa9ac3d46c4e"
                     "d2826446079faa0914c2d705d98b02a2b5129cd1de164eb9cbd083e8a2503c4e"));
}

TEST(KnownAnswers, ZeroKeyAtEachRoundCount) {
  struct Case {
    int rounds;
    std::uint64_t seed;
    const char* keystream;
    const char* source;
  };
  const Case cases[] = {
      {20, 0,
       "76b8e0ada0f13d90405d6ae55386bd28bdd219b8a08ded1aa836efcc8b770dc7"
       "da41597c5157488d7724e03fb8d84a376a43b8f41518a11cc387b669b2ee6586"
       "9f07e7be5551387a98ba977c732d080dcb0f29a048e3656912c6533e32ee7aed"
       "29b721769ce64e43d57133b074d839d531ed1f28510afb45ace10a1f4b794d6f",
       "RFC 8439 A.1, test vectors 1 and 2 (blocks 0 and 1)"},
      {8, 0,
       "3e00ef2f895f40d67f5bb8e81f09a5a12c840ec3ce9a7f3b181be188ef711a1e"
       "984ce172b9216f419f445367456d5619314a42a3da86b001387bfdb80e0cfe42"
       "d2aefa0deaa5c151bf0adb6c01f2a5adc0fd581259f9a2aadcf20f8fd566a26b"
       "5032ec38bbc5da98ee0c6f568b872a65a08abf251deb21bb4b56e5d8821e68aa",
       "Strombergson TC1, 8 rounds"},
      {12, 0,
       "9bf49a6a0755f953811fce125f2683d50429c3bb49e074147e0089a52eae155f"
       "0564f879d27ae3c02ce82834acfa8c793a629f2ca0de6919610be82f411326be",
       "Strombergson TC1, 12 rounds"},
      // The key's first byte 1: seed 1.
      {8, 1,
       "cf5ee9a0494aa9613e05d5ed725b804b12f4a465ee635acc3a311de8740489ea"
       "289d04f43c7518db56eb4433e498a1238cd8464d3763ddbb9222ee3bd8fae3c8",
       "Strombergson TC2, 8 rounds"},
  };
  for (const Case& c : cases) {
    const std::vector<std::uint32_t> expected = words_of(c.keystream);
    std::vector<std::uint32_t> actual;
    switch (c.rounds) {
      case 8:
        actual = first_words(ChaCha8::seeded(c.seed), expected.size());
        break;
      case 12:
        actual = first_words(ChaCha12::seeded(c.seed), expected.size());
        break;
      default:
        actual = first_words(ChaCha20::seeded(c.seed), expected.size());
        break;
    }
    EXPECT_EQ(actual, expected) << c.source;
  }
  EXPECT_EQ(ChaCha12{}, ChaCha12::seeded(0));
}

// ---------------------------------------------------------------------------
// Jumps: n words on is n draws, in a block, at its end and across blocks;
// a double is two words.

TEST(Counter, JumpOfNWordsIsNDraws) {
  for (const std::uint64_t n : {0u, 1u, 15u, 16u, 17u, 33u, 1000u}) {
    for (const int used : {0, 1, 15, 16}) {
      ChaChaState state;
      state.key[3] = 7;
      state.used = used;
      ChaCha12 jumped(state);
      ChaCha12 drawn = jumped;
      jumped.discard(n);
      for (std::uint64_t i = 0; i < n; ++i) drawn.next_native();
      EXPECT_EQ(jumped, drawn) << n << " " << used;
      EXPECT_EQ(jumped.next_native(), drawn.next_native());
    }
  }
  // Block 1 of RFC 8439 A.1 straight from block 0.
  ChaCha20 engine;
  engine.discard(16);
  EXPECT_EQ(engine.next_native(), words_of("9f07e7be")[0]);
}

TEST(Counter, DoubleIsTwoWords) {
  ChaCha20 engine;
  // RFC 8439 A.1's first bytes 76 b8 e0 ad a0 f1 3d 90: the words
  // 0xade0b876 and 0x903df1a0, the second high.
  const std::uint64_t word = 0x903df1a0ade0b876;
  EXPECT_EQ(engine.next(), static_cast<double>(word >> 11) * 0x1p-53);
}

}  // namespace
