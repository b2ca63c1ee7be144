// splitmix64 (Steele, Lea and Flood 2014; Vigna's splitmix64.c): a Weyl
// sequence x <- x + 0x9e3779b97f4a7c15 (2^64 / the golden ratio, odd)
// through a 64-bit finaliser. Period 2^64; the seeder of the xoshiro
// family. The state is the seed itself.
#pragma once

#include <cstdint>
#include <string_view>

#include "generators/split_words.hpp"

namespace generators {

class SplitMix64 {
 public:
  using native_type = std::uint64_t;
  using result_type = double;
  using state_type = std::uint64_t;
  static constexpr int outputs_per_double = 1;
  static constexpr std::string_view known_period =
      "2^64 outputs (a Weyl sequence with an odd step)";
  static constexpr std::uint64_t gamma = 0x9e3779b97f4a7c15;

  SplitMix64() = default;
  explicit SplitMix64(std::uint64_t state) : state_(state) {}
  // The seed is the state.
  static SplitMix64 seeded(std::uint64_t seed) { return SplitMix64(seed); }
  std::uint64_t state() const { return state_; }

  // The finaliser of the new state: two xorshift-multiplies and an xorshift.
  std::uint64_t next_native() {
    state_ += gamma;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
    z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
    return z ^ (z >> 31);
  }

  double next() { return top_53_bits_double(next_native()); }
  std::uint32_t next_u32() {
    return words_.next([this] { return next_native(); });
  }
  // The Weyl sequence jumps in one multiply: x + n gamma mod 2^64.
  void discard(std::uint64_t n) { state_ += n * gamma; }
  void jump(std::uint64_t n) { discard(n); }

  friend bool operator==(const SplitMix64&, const SplitMix64&) = default;

 private:
  std::uint64_t state_ = 0;
  SplitWords words_;
};

}  // namespace generators
