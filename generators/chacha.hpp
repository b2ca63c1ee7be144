// ChaCha with 8, 12 and 20 rounds as a counter-mode generator. The block
// function is RFC 8439's (Bernstein's ChaCha; 20 rounds in the RFC, fewer
// in the same double rounds); the layout of its 16 input words is
// Bernstein's original, which Rust's rand_chacha follows (StdRng is its
// ChaCha12): the constant "expand 32-byte k", the 256-bit key, a 64-bit
// block counter in words 12 and 13 (low first) and a 64-bit stream in 14
// and 15. The RFC's own layout is the same words with a 32-bit counter
// and a 96-bit nonce, so its vectors are blocks here too. The generator's
// words are each block's 16 words in order, the counter from 0 and the
// stream 0; a seed S is the key's first 64 bits (S's bytes little-endian,
// the other 24 bytes 0), Rust's ChaCha12Rng::from_seed of those 32 bytes.
// 2^68 words for each key and stream. Go's runtime source, ChaCha8Rand,
// runs 8 rounds in a layout of its own, not this one.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "generators/split_words.hpp"

namespace generators {

struct ChaChaState {
  std::array<std::uint32_t, 8> key{};
  std::uint64_t counter = 0;  // of the block in hand
  std::uint64_t stream = 0;
  int used = 0;  // its words handed out, 0 to 16

  friend bool operator==(const ChaChaState&, const ChaChaState&) = default;
};

using ChaChaBlock = std::array<std::uint32_t, 16>;

// The block function with `rounds` rounds (an even number) on the 16 words
// of constant, key, counter and stream.
ChaChaBlock chacha_block(int rounds, const ChaChaState& state);

template <int rounds>
class ChaCha {
 public:
  using native_type = std::uint32_t;
  using result_type = double;
  using state_type = ChaChaState;
  static constexpr int outputs_per_double = 2;
  static constexpr std::string_view known_period =
      "2^68 words for each key and stream (2^64 blocks of 16)";

  // Seed 0: the key 0.
  ChaCha() : ChaCha(ChaChaState{}) {}
  explicit ChaCha(const ChaChaState& state) : state_(state), block_(chacha_block(rounds, state)) {}
  static ChaCha seeded(std::uint64_t seed) {
    ChaChaState state;
    state.key[0] = static_cast<std::uint32_t>(seed);
    state.key[1] = static_cast<std::uint32_t>(seed >> 32);
    return ChaCha(state);
  }
  const ChaChaState& state() const { return state_; }

  std::uint32_t next_native() {
    if (state_.used == 16) {
      ++state_.counter;
      state_.used = 0;
      block_ = chacha_block(rounds, state_);
    }
    return block_[static_cast<std::size_t>(state_.used++)];
  }
  std::uint32_t next_u32() { return next_native(); }
  // Two words as one 64-bit word, the first low, its top 53 bits 2^-53.
  double next() {
    const std::uint64_t low = next_native();
    return top_53_bits_double(low | (std::uint64_t{next_native()} << 32));
  }

  // n words on: the counter moves by whole blocks, O(1).
  void discard(std::uint64_t n) {
    if (n == 0) return;
    const std::uint64_t within = (n - 1) % 16 + static_cast<std::uint64_t>(state_.used);
    const std::uint64_t blocks = (n - 1) / 16 + within / 16;
    state_.used = static_cast<int>(within % 16) + 1;
    if (blocks != 0) {
      state_.counter += blocks;
      block_ = chacha_block(rounds, state_);
    }
  }
  void jump(std::uint64_t n) {
    discard(n);
    discard(n);
  }

  friend bool operator==(const ChaCha& a, const ChaCha& b) { return a.state_ == b.state_; }

 private:
  ChaChaState state_;
  ChaChaBlock block_;
};

using ChaCha8 = ChaCha<8>;
using ChaCha12 = ChaCha<12>;
using ChaCha20 = ChaCha<20>;

}  // namespace generators
