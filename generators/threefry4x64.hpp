// threefry4x64-20 (Salmon, Moraes, Dror and Shaw, SC11; Threefish's rounds
// without its tweak) in counter mode: the block function of Debian's
// Random123 on a 256-bit counter under a 256-bit key, four 64-bit words a
// block, 2^258 words for each key. The key is the seed in its first word,
// the others 0; the counter starts at 0, words leave each block in order,
// and the counter's words count from the least significant.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "generators/split_words.hpp"

namespace generators {

struct Threefry4x64State {
  std::array<std::uint64_t, 4> key{};
  std::array<std::uint64_t, 4> counter{};  // of the block in hand
  int used = 0;                            // its words handed out, 0 to 4

  friend bool operator==(const Threefry4x64State&, const Threefry4x64State&) = default;
};

// threefry4x64_R(20, counter, key) of Random123.
std::array<std::uint64_t, 4> threefry4x64_block(const std::array<std::uint64_t, 4>& counter,
                                                const std::array<std::uint64_t, 4>& key);

class Threefry4x64 {
 public:
  using native_type = std::uint64_t;
  using result_type = double;
  using state_type = Threefry4x64State;
  static constexpr int outputs_per_double = 1;
  static constexpr std::string_view known_period = "2^258 words for each key (2^256 blocks of 4)";

  // Seed 0.
  Threefry4x64() : Threefry4x64(Threefry4x64State{}) {}
  explicit Threefry4x64(const Threefry4x64State& state)
      : state_(state), block_(threefry4x64_block(state.counter, state.key)) {}
  static Threefry4x64 seeded(std::uint64_t seed) {
    Threefry4x64State state;
    state.key[0] = seed;
    return Threefry4x64(state);
  }
  const Threefry4x64State& state() const { return state_; }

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

  friend bool operator==(const Threefry4x64& a, const Threefry4x64& b) {
    return a.state_ == b.state_ && a.words_ == b.words_;
  }

 private:
  void advance_counter(std::uint64_t blocks);

  Threefry4x64State state_;
  std::array<std::uint64_t, 4> block_;
  SplitWords words_;
};

}  // namespace generators
