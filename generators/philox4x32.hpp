// philox4x32-10 (Salmon, Moraes, Dror and Shaw, "Parallel random numbers:
// as easy as 1, 2, 3", SC11) in counter mode: the block function of
// Debian's Random123 on a 128-bit counter under a 64-bit key, four 32-bit
// words a block, 2^130 words for each key. The key is the seed (low word
// first), the counter starts at 0, words leave each block in order, and
// the counter's words count from the least significant.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "generators/split_words.hpp"

namespace generators {

struct Philox4x32State {
  std::array<std::uint32_t, 2> key{};
  std::array<std::uint32_t, 4> counter{};  // of the block in hand
  int used = 0;                            // its words handed out, 0 to 4

  friend bool operator==(const Philox4x32State&, const Philox4x32State&) = default;
};

// philox4x32_R(10, counter, key) of Random123.
std::array<std::uint32_t, 4> philox4x32_block(const std::array<std::uint32_t, 4>& counter,
                                              const std::array<std::uint32_t, 2>& key);

class Philox4x32 {
 public:
  using native_type = std::uint32_t;
  using result_type = double;
  using state_type = Philox4x32State;
  static constexpr int outputs_per_double = 2;
  static constexpr std::string_view known_period = "2^130 words for each key (2^128 blocks of 4)";

  // Seed 0.
  Philox4x32() : Philox4x32(Philox4x32State{}) {}
  explicit Philox4x32(const Philox4x32State& state)
      : state_(state), block_(philox4x32_block(state.counter, state.key)) {}
  static Philox4x32 seeded(std::uint64_t seed) {
    Philox4x32State state;
    state.key = {static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32)};
    return Philox4x32(state);
  }
  const Philox4x32State& state() const { return state_; }

  std::uint32_t next_native() {
    if (state_.used == 4) {
      advance_counter(1);
      state_.used = 0;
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
  void discard(std::uint64_t n);
  void jump(std::uint64_t n) {
    discard(n);
    discard(n);
  }

  friend bool operator==(const Philox4x32& a, const Philox4x32& b) { return a.state_ == b.state_; }

 private:
  void advance_counter(std::uint64_t blocks);

  Philox4x32State state_;
  std::array<std::uint32_t, 4> block_;
};

}  // namespace generators
