// philox4x64-10 as numpy's Philox bit generator runs it: the block function
// of Debian's Random123 on a 256-bit counter under a 128-bit key, four
// 64-bit words a block, 2^258 words for each key. numpy's layout: the key
// from SeedSequence(seed), the counter from 0, moved on before each block
// (the first block is the counter's 1), words in order; the double is
// the top 53 bits 2^-53, the 32-bit words the low half then the high.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "generators/split_words.hpp"

namespace generators {

struct Philox4x64State {
  std::array<std::uint64_t, 2> key{};
  std::array<std::uint64_t, 4> counter{};  // of the block in hand
  int used = 4;                            // its words handed out, 0 to 4

  friend bool operator==(const Philox4x64State&, const Philox4x64State&) = default;
};

// philox4x64_R(10, counter, key) of Random123.
std::array<std::uint64_t, 4> philox4x64_block(const std::array<std::uint64_t, 4>& counter,
                                              const std::array<std::uint64_t, 2>& key);

class Philox4x64 {
 public:
  using native_type = std::uint64_t;
  using result_type = double;
  using state_type = Philox4x64State;
  static constexpr int outputs_per_double = 1;
  static constexpr std::string_view known_period = "2^258 words for each key (2^256 blocks of 4)";

  // Seed 0.
  Philox4x64() : Philox4x64(seeded(0)) {}
  explicit Philox4x64(const Philox4x64State& state)
      : state_(state), block_(philox4x64_block(state.counter, state.key)) {}
  // numpy.random.Philox(seed): the key from SeedSequence(seed).
  static Philox4x64 seeded(std::uint64_t seed);
  const Philox4x64State& state() const { return state_; }

  std::uint64_t next_native() {
    if (state_.used == 4) {
      advance_counter(1);
      state_.used = 0;
    }
    return block_[static_cast<std::size_t>(state_.used++)];
  }
  std::uint32_t next_u32() {
    return words_.next([this] { return next_native(); });
  }
  double next() { return top_53_bits_double(next_native()); }

  // n words on: the counter moves by whole blocks, O(1).
  void discard(std::uint64_t n);
  void jump(std::uint64_t n) { discard(n); }

  friend bool operator==(const Philox4x64& a, const Philox4x64& b) {
    return a.state_ == b.state_ && a.words_ == b.words_;
  }

 private:
  void advance_counter(std::uint64_t blocks);

  Philox4x64State state_;
  std::array<std::uint64_t, 4> block_;
  SplitWords words_;
};

}  // namespace generators
