// xoroshiro128+ 1.0 (Blackman and Vigna 2021, xoroshiro128plus.c): two
// 64-bit words, period 2^128 - 1, the output their sum; rotations 24 and
// 37, shift 16. Seeded as the authors recommend: both words from a
// splitmix64 whose state is the seed.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <string_view>

#include "generators/gf2_jump.hpp"
#include "generators/split_words.hpp"

namespace generators {

using Xoroshiro128Words = std::array<std::uint64_t, 2>;

constexpr Xoroshiro128Words xoroshiro128_step(Xoroshiro128Words s) {
  const std::uint64_t s1 = s[1] ^ s[0];
  s[0] = std::rotl(s[0], 24) ^ s1 ^ (s1 << 16);
  s[1] = std::rotl(s1, 37);
  return s;
}

// The published jump polynomials: x^(2^64) and x^(2^96) mod p.
inline constexpr Xoroshiro128Words xoroshiro128_jump_2_64 = {0xdf900294d8f554a5,
                                                             0x170865df4b3201fc};
inline constexpr Xoroshiro128Words xoroshiro128_jump_2_96 = {0xd2a98b26625eee7b,
                                                             0xdddf9b1090aa7ac1};

const Gf2Jump<2>& xoroshiro128_jumps();

class Xoroshiro128Plus {
 public:
  using native_type = std::uint64_t;
  using result_type = double;
  using state_type = Xoroshiro128Words;
  static constexpr int outputs_per_double = 1;
  static constexpr std::string_view known_period =
      "2^128 - 1 outputs (a primitive characteristic polynomial of degree 128)";

  // Seed 0.
  Xoroshiro128Plus() : Xoroshiro128Plus(seeded(0)) {}
  // Requires a state other than all zeros.
  explicit Xoroshiro128Plus(const Xoroshiro128Words& state) : state_(state) {}
  // Both words from splitmix64 with state `seed`.
  static Xoroshiro128Plus seeded(std::uint64_t seed);
  const Xoroshiro128Words& state() const { return state_; }

  std::uint64_t next_native() {
    const std::uint64_t result = state_[0] + state_[1];
    state_ = xoroshiro128_step(state_);
    return result;
  }
  double next() { return top_53_bits_double(next_native()); }
  std::uint32_t next_u32() {
    return words_.next([this] { return next_native(); });
  }
  void discard(std::uint64_t n) {
    if (n <= Gf2Jump<2>::degree) {
      for (std::uint64_t i = 0; i < n; ++i) state_ = xoroshiro128_step(state_);
    } else {
      state_ = xoroshiro128_jumps().jump(state_, n);
    }
  }
  void jump(std::uint64_t n) { discard(n); }
  void jump_2_64() { state_ = xoroshiro128_jumps().apply(xoroshiro128_jump_2_64, state_); }
  void jump_2_96() { state_ = xoroshiro128_jumps().apply(xoroshiro128_jump_2_96, state_); }

  friend bool operator==(const Xoroshiro128Plus&, const Xoroshiro128Plus&) = default;

 private:
  Xoroshiro128Words state_;
  SplitWords words_;
};

}  // namespace generators
