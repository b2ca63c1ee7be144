// xoshiro256** and xoshiro256++ (Blackman and Vigna, "Scrambled linear
// pseudorandom number generators", 2021; xoshiro256starstar.c and
// xoshiro256plusplus.c): one linear engine of four 64-bit words, period
// 2^256 - 1, and two scramblers of its words into the output. Seeded as
// the authors recommend: the four words in order from a splitmix64 whose
// state is the seed.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <string_view>

#include "generators/gf2_jump.hpp"
#include "generators/split_words.hpp"

namespace generators {

using Xoshiro256Words = std::array<std::uint64_t, 4>;

// The linear step: xor and shift of the words, the last one rotated.
constexpr Xoshiro256Words xoshiro256_step(Xoshiro256Words s) {
  const std::uint64_t t = s[1] << 17;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = std::rotl(s[3], 45);
  return s;
}

// The words of the seed: four outputs of splitmix64 from state `seed`.
Xoshiro256Words xoshiro256_seed_words(std::uint64_t seed);

// The characteristic polynomial of the step and the jumps it gives.
const Gf2Jump<4>& xoshiro256_jumps();

// The published jump polynomials: x^(2^128) and x^(2^192) mod p.
inline constexpr Xoshiro256Words xoshiro256_jump_2_128 = {0x180ec6d33cfd0aba, 0xd5a61266f0c9392c,
                                                          0xa9582618e03fc9aa, 0x39abdc4529b1661c};
inline constexpr Xoshiro256Words xoshiro256_jump_2_192 = {0x76e15d3efefdcbbf, 0xc5004e441c522fb3,
                                                          0x77710069854ee241, 0x39109bb02acbe635};

// result = rotl(s1 5, 7) 9
struct StarStar {
  static constexpr std::uint64_t output(const Xoshiro256Words& s) {
    return std::rotl(s[1] * 5, 7) * 9;
  }
};
// result = rotl(s0 + s3, 23) + s0
struct PlusPlus {
  static constexpr std::uint64_t output(const Xoshiro256Words& s) {
    return std::rotl(s[0] + s[3], 23) + s[0];
  }
};

template <typename Scrambler>
class Xoshiro256 {
 public:
  using native_type = std::uint64_t;
  using result_type = double;
  using state_type = Xoshiro256Words;
  static constexpr int outputs_per_double = 1;
  static constexpr std::string_view known_period =
      "2^256 - 1 outputs (a primitive characteristic polynomial of degree 256)";

  // Seed 0.
  Xoshiro256() : Xoshiro256(xoshiro256_seed_words(0)) {}
  // Requires a state other than all zeros.
  explicit Xoshiro256(const Xoshiro256Words& state) : state_(state) {}
  static Xoshiro256 seeded(std::uint64_t seed) { return Xoshiro256(xoshiro256_seed_words(seed)); }
  const Xoshiro256Words& state() const { return state_; }

  // The output of the current words, then the step.
  std::uint64_t next_native() {
    const std::uint64_t result = Scrambler::output(state_);
    state_ = xoshiro256_step(state_);
    return result;
  }
  double next() { return top_53_bits_double(next_native()); }
  std::uint32_t next_u32() {
    return words_.next([this] { return next_native(); });
  }

  // n outputs ahead: stepped up to the degree, by the polynomial beyond.
  void discard(std::uint64_t n) {
    if (n <= Gf2Jump<4>::degree) {
      for (std::uint64_t i = 0; i < n; ++i) state_ = xoshiro256_step(state_);
    } else {
      state_ = xoshiro256_jumps().jump(state_, n);
    }
  }
  void jump(std::uint64_t n) { discard(n); }
  // 2^128 and 2^192 outputs ahead: the published jump and long jump, for
  // 2^128 streams of 2^128 numbers or 2^64 of 2^192.
  void jump_2_128() { state_ = xoshiro256_jumps().apply(xoshiro256_jump_2_128, state_); }
  void jump_2_192() { state_ = xoshiro256_jumps().apply(xoshiro256_jump_2_192, state_); }

  friend bool operator==(const Xoshiro256&, const Xoshiro256&) = default;

 private:
  Xoshiro256Words state_;
  SplitWords words_;
};

using Xoshiro256StarStar = Xoshiro256<StarStar>;
using Xoshiro256PlusPlus = Xoshiro256<PlusPlus>;

}  // namespace generators
