// numpy's PCG64DXSM (numpy's default bit generator's successor, O'Neill's
// DXSM output): a 128-bit LCG with the 64-bit "cheap" multiplier
// 0xda942042e4dd58b5, the output "double xorshift multiply" of the state
// before each step. Period 2^128 on each of 2^127 streams. Seeded as numpy
// seeds PCG64DXSM(N): four words of SeedSequence(N), the initial state
// from the first two (high, low) and the stream from the last two, set by
// PCG64's seeding.
#pragma once

#include <cstdint>
#include <string_view>

#include "generators/lcg128.hpp"
#include "generators/split_words.hpp"

namespace generators {

struct Pcg64DxsmState {
  UInt128 state;
  UInt128 increment;  // odd

  friend bool operator==(const Pcg64DxsmState&, const Pcg64DxsmState&) = default;
};

class Pcg64Dxsm {
 public:
  using native_type = std::uint64_t;
  using result_type = double;
  using state_type = Pcg64DxsmState;
  static constexpr int outputs_per_double = 1;
  static constexpr std::string_view known_period =
      "2^128 outputs on each of 2^127 streams (a full-period 128-bit LCG)";
  static constexpr std::uint64_t cheap_multiplier = 0xda942042e4dd58b5;

  // Seed 0.
  Pcg64Dxsm() : Pcg64Dxsm(seeded(0)) {}
  explicit Pcg64Dxsm(const Pcg64DxsmState& state) : state_(state) {}
  static Pcg64Dxsm seeded(std::uint64_t seed);
  const Pcg64DxsmState& state() const { return state_; }

  // DXSM of the current state, then the step.
  std::uint64_t next_native() {
    std::uint64_t high = state_.state.high;
    const std::uint64_t low = state_.state.low | 1;
    high ^= high >> 32;
    high *= cheap_multiplier;
    high ^= high >> 48;
    high *= low;
    state_.state = lcg().step(state_.state);
    return high;
  }
  std::uint32_t next_u32() {
    return words_.next([this] { return next_native(); });
  }
  double next() { return top_53_bits_double(next_native()); }

  void discard(std::uint64_t n) { state_.state = lcg().jump(state_.state, n); }  // O(log n)
  void jump(std::uint64_t n) { discard(n); }

  friend bool operator==(const Pcg64Dxsm&, const Pcg64Dxsm&) = default;

 private:
  Lcg128 lcg() const { return Lcg128{UInt128{0, cheap_multiplier}, state_.increment}; }

  Pcg64DxsmState state_;
  SplitWords words_;
};

}  // namespace generators
