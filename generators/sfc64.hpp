// SFC64, Chris Doty-Humphrey's "small fast chaotic" generator, as numpy's
// SFC64 bit generator runs it: three 64-bit words and a 64-bit counter
// that makes the period at least 2^64 (2^255 on average); the output is
// a + b + counter. Not linear, so it has no jump: discard(n) steps. Seeded
// as numpy seeds SFC64(N): three words of SeedSequence(N), the counter 1,
// then 12 outputs dropped.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <string_view>

#include "generators/split_words.hpp"

namespace generators {

struct Sfc64State {
  std::uint64_t a = 0;
  std::uint64_t b = 0;
  std::uint64_t c = 0;
  std::uint64_t counter = 1;

  friend bool operator==(const Sfc64State&, const Sfc64State&) = default;
};

class Sfc64 {
 public:
  using native_type = std::uint64_t;
  using result_type = double;
  using state_type = Sfc64State;
  static constexpr int outputs_per_double = 1;
  static constexpr std::string_view known_period = "at least 2^64 outputs (its 64-bit counter)";

  // Seed 0.
  Sfc64() : Sfc64(seeded(0)) {}
  explicit Sfc64(const Sfc64State& state) : state_(state) {}
  static Sfc64 seeded(std::uint64_t seed);
  const Sfc64State& state() const { return state_; }

  std::uint64_t next_native() {
    const std::uint64_t result = state_.a + state_.b + state_.counter++;
    state_.a = state_.b ^ (state_.b >> 11);
    state_.b = state_.c + (state_.c << 3);
    state_.c = std::rotl(state_.c, 24) + result;
    return result;
  }
  std::uint32_t next_u32() {
    return words_.next([this] { return next_native(); });
  }
  double next() { return top_53_bits_double(next_native()); }

  // n steps, O(n); stops early, part of the way, when the program is asked
  // to stop (it looks every 2^20 steps).
  void discard(std::uint64_t n);
  void jump(std::uint64_t n) { discard(n); }

  friend bool operator==(const Sfc64&, const Sfc64&) = default;

 private:
  Sfc64State state_;
  SplitWords words_;
};

}  // namespace generators
