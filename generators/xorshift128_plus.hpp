// xorshift128+ as V8 runs it for JavaScript's Math.random: Vigna's
// xorshift128+ ("Further scramblings of Marsaglia's xorshift generators",
// first version, shifts 23, 17, 26), two 64-bit words, period 2^128 - 1,
// the output the sum of the words. V8 makes its doubles from the first word
// after a step, not from the sum: (s0 >> 12) as the fraction of a double in
// [1, 2), less 1. It makes them 64 at a time and hands each block out last
// first; next_double does the same, so that with the same seed the doubles
// are Math.random's under node --random_seed. The seed goes through
// MurmurHash3's 64-bit finaliser, the first word from it, the second from
// its complement, as V8 seeds from --random_seed.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "generators/gf2_jump.hpp"
#include "generators/split_words.hpp"

namespace generators {

using Xorshift128Words = std::array<std::uint64_t, 2>;

constexpr Xorshift128Words xorshift128_step(Xorshift128Words s) {
  std::uint64_t first = s[0];
  const std::uint64_t second = s[1];
  first ^= first << 23;
  first ^= first >> 17;
  first ^= second ^ (second >> 26);
  return Xorshift128Words{second, first};
}

// MurmurHash3's fmix64.
constexpr std::uint64_t murmur3_finaliser(std::uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccd;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53;
  h ^= h >> 33;
  return h;
}

const Gf2Jump<2>& xorshift128_jumps();

class Xorshift128Plus {
 public:
  using native_type = std::uint64_t;
  using result_type = double;
  using state_type = Xorshift128Words;
  static constexpr int outputs_per_double = 1;
  static constexpr std::string_view known_period =
      "2^128 - 1 outputs (a primitive characteristic polynomial of degree 128)";
  // Doubles made at a time, handed out last first.
  static constexpr int block_size = 64;

  // Seed 0.
  Xorshift128Plus() : Xorshift128Plus(seeded(0)) {}
  // Requires a state other than all zeros.
  explicit Xorshift128Plus(const Xorshift128Words& state) : state_(state) {}
  static Xorshift128Plus seeded(std::uint64_t seed) {
    return Xorshift128Plus(Xorshift128Words{murmur3_finaliser(seed), murmur3_finaliser(~seed)});
  }
  const Xorshift128Words& state() const { return state_; }

  std::uint64_t next_native() {
    const std::uint64_t result = state_[0] + state_[1];
    state_ = xorshift128_step(state_);
    return result;
  }

  // The next of V8's block, refilled when spent.
  double next() {
    if (left_ == 0) refill();
    return block_[static_cast<std::size_t>(--left_)];
  }
  std::uint32_t next_u32() {
    return words_.next([this] { return next_native(); });
  }
  void discard(std::uint64_t n);
  // n doubles on: the rest of the block, whole blocks by the polynomial,
  // then part of a fresh block.
  void jump(std::uint64_t n);

  // Equal when they will draw the same: the doubles of the block not yet
  // handed out count, the spent ones do not.
  friend bool operator==(const Xorshift128Plus& a, const Xorshift128Plus& b) {
    if (a.state_ != b.state_ || !(a.words_ == b.words_) || a.left_ != b.left_) return false;
    for (std::size_t i = 0; i < static_cast<std::size_t>(a.left_); ++i) {
      if (a.block_[i] != b.block_[i]) return false;
    }
    return true;
  }

 private:
  // (s0 >> 12) 2^-52: exactly V8's double of [1, 2) less 1.
  static double v8_double(std::uint64_t first) {
    return static_cast<double>(first >> 12) * 0x1p-52;
  }
  void refill() {
    for (auto& number : block_) {
      state_ = xorshift128_step(state_);
      number = v8_double(state_[0]);
    }
    left_ = block_size;
  }

  Xorshift128Words state_;
  SplitWords words_;
  std::array<double, block_size> block_{};
  int left_ = 0;  // doubles of block_ not yet handed out
};

}  // namespace generators
