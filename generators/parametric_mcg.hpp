// Any multiplicative congruential generator x <- a x mod m with a modulus
// up to 2^32, given by its parameters: RANDU is mcg:65539:2147483648, the
// minimal standard generator mcg:16807:2147483647 (the states of RANPI).
#pragma once

#include <cassert>
#include <cfloat>
#include <cstdint>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>

#include "generators/canonical_double.hpp"
#include "generators/jump_ahead.hpp"
#include "generators/modulus.hpp"

namespace generators {

// The generator's parameters: 2 <= modulus <= 2^32, 2 <= multiplier < modulus,
// 1 <= start < modulus.
struct CongruentialParameters {
  std::uint64_t multiplier = 0;  // a
  std::uint64_t modulus = 0;     // m
  std::uint64_t start = 1;       // x_0

  friend bool operator==(const CongruentialParameters&, const CongruentialParameters&) = default;
};

// The parameters of the text mcg:A:M[:X] (X the start, 1 when left out), or
// a one-line message saying what is wrong with it.
//   "mcg:65539:2147483648"     -> a 65539, m 2^31, x 1
//   "mcg:16807:2147483647:42"  -> a 16807, m 2^31 - 1, x 42
//   "mcg:1:7"                  -> "... the multiplier must be 2 to 6, not 1"
// Each field is decimal digits alone (no sign, no 0x, never empty). A start
// whose sequence reaches 0 is refused: from 0 the state stays 0, so every
// number after it would be 0 (mcg:2:8, mcg:3:6:2).
struct McgParse {
  std::optional<CongruentialParameters> parameters;
  std::string error;  // empty when parameters holds a value
};
McgParse parse_mcg(std::string_view text);

// Whether text starts as an mcg generator does ("mcg:"), so that a caller
// reports its errors from parse_mcg rather than as an unknown name.
constexpr bool looks_like_mcg(std::string_view text) {
  return text.substr(0, 4) == "mcg:";
}

// The generator as an engine: the parameters and the current state.
class ParametricMcg {
 public:
  using result_type = double;
  using state_type = std::uint64_t;
  // The numbers drawn per double: one.
  static constexpr int outputs_per_double = 1;

  // Requires parameters accepted by parse_mcg.
  explicit ParametricMcg(const CongruentialParameters& parameters)
      : multiplier_(parameters.multiplier),
        modulus_(parameters.modulus),
        inverse_(std::gcd(multiplier_, modulus_.value()) == 1 ? modulus_.inverse(multiplier_) : 0),
        state_(parameters.start) {
    assert(multiplier_ >= 2 && multiplier_ < modulus_.value());
    assert(state_ >= 1 && state_ < modulus_.value());
  }

  std::uint64_t multiplier() const { return multiplier_; }
  Modulus modulus() const { return modulus_; }
  std::uint64_t state() const { return state_; }
  std::uint64_t residue() const { return state_; }

  // The parameters with the current state as the start.
  CongruentialParameters parameters() const { return {multiplier_, modulus_.value(), state_}; }

  // x / m rounded to the nearest double. Where doubles are evaluated as
  // doubles the division is that one rounding (both operands are exact);
  // on x87 it would round twice, through the extended format, so the
  // quotient is formed exactly there.
  double value() const {
#if FLT_EVAL_METHOD == 0
    return static_cast<double>(state_) / static_cast<double>(modulus_.value());
#else
    return nearest_quotient(state_, modulus_.value());
#endif
  }

  // floor(x 2^32 / m), exact: the state itself for m = 2^32.
  std::uint32_t word() const {
    return static_cast<std::uint32_t>((state_ << 32) / modulus_.value());
  }

  // One step, x <- a x mod m, then the number of the new state.
  double next() {
    state_ = modulus_.multiply(multiplier_, state_);
    return value();
  }
  std::uint32_t next_u32() {
    state_ = modulus_.multiply(multiplier_, state_);
    return word();
  }

  // The state n steps on, by repeated squaring: a^n x mod m.
  void discard(std::uint64_t n) {
    state_ = modulus_.jump(state_, multiplier_, n);
  }
  void jump(std::uint64_t n) {
    discard(n);
  }

  // The same generator at the state x, and one step back (x a^-1 mod m);
  // the latter requires a multiplier prime to the modulus.
  ParametricMcg at(std::uint64_t x) const {
    ParametricMcg moved = *this;
    moved.state_ = x;
    return moved;
  }
  ParametricMcg predecessor() const {
    assert(inverse_ != 0);
    return at(modulus_.multiply(state_, inverse_));
  }

  friend bool operator==(const ParametricMcg&, const ParametricMcg&) = default;

 private:
  std::uint64_t multiplier_;
  Modulus modulus_;
  std::uint64_t inverse_;  // of the multiplier, once; 0 where there is none
  std::uint64_t state_;
};

// The canonical text of a generator: mcg:A:M:X with its current state.
std::string mcg_name(const CongruentialParameters& parameters);

// One line for rngcmp list: the recurrence, the state, the double and the
// 32-bit word.
std::string mcg_description(const CongruentialParameters& parameters);

}  // namespace generators
