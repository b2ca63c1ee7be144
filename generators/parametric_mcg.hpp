// Any multiplicative congruential generator x <- a x mod m with a modulus
// up to 2^32, given by its parameters: RANDU is mcg:65539:2147483648, the
// minimal standard generator mcg:16807:2147483647 (the states of RANPI).
#pragma once

#include <cfloat>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "generators/canonical_double.hpp"
#include "generators/jump_ahead.hpp"

namespace generators {

// The generator's parameters: 2 <= modulus <= 2^32, 2 <= multiplier < modulus,
// 1 <= start < modulus.
struct McgParameters {
  std::uint64_t multiplier = 0;  // a
  std::uint64_t modulus = 0;     // m
  std::uint64_t start = 1;       // x_0

  friend bool operator==(const McgParameters&, const McgParameters&) = default;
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
  std::optional<McgParameters> parameters;
  std::string error;  // empty when parameters holds a value
};
McgParse parse_mcg(std::string_view text);

// Whether text starts as an mcg generator does ("mcg:"), so that a caller
// reports its errors from parse_mcg rather than as an unknown name.
constexpr bool looks_like_mcg(std::string_view text) {
  return text.substr(0, 4) == "mcg:";
}

// The generator as a value: the parameters and the current state.
class ParametricMcg {
 public:
  // The numbers drawn per double: one.
  static constexpr int outputs_per_double = 1;

  // Requires parameters accepted by parse_mcg.
  explicit ParametricMcg(const McgParameters& parameters)
      : multiplier_(parameters.multiplier), modulus_(parameters.modulus), state_(parameters.start) {
    assert(modulus_ >= 2 && modulus_ <= largest_jump_modulus);
    assert(multiplier_ >= 2 && multiplier_ < modulus_ && state_ >= 1 && state_ < modulus_);
  }

  std::uint64_t multiplier() const { return multiplier_; }
  std::uint64_t modulus() const { return modulus_; }
  std::uint64_t state() const { return state_; }

  // The parameters with the current state as the start.
  McgParameters parameters() const { return {multiplier_, modulus_, state_}; }

  // x <- a x mod m; the product of two residues below 2^32 fits 64 bits.
  void step() { state_ = multiply_mod(multiplier_, state_, modulus_); }

  // x / m rounded to the nearest double. Where doubles are evaluated as
  // doubles the division is that one rounding (both operands are exact);
  // on x87 it would round twice, through the extended format, so the
  // quotient is formed exactly there.
  double value() const {
#if FLT_EVAL_METHOD == 0
    return static_cast<double>(state_) / static_cast<double>(modulus_);
#else
    return nearest_quotient(state_, modulus_);
#endif
  }

  // floor(x 2^32 / m), exact: the state itself for m = 2^32.
  std::uint32_t word() const {
    return static_cast<std::uint32_t>((state_ << 32) / modulus_);
  }

  // One step, then the number of the new state.
  double next_double() {
    step();
    return value();
  }
  std::uint32_t next_u32() {
    step();
    return word();
  }

  static constexpr bool jumps_by_squaring = true;
  // The state n steps on, by repeated squaring: a^n x mod m.
  void discard(std::uint64_t n) {
    state_ = congruential_jump(state_, multiplier_, modulus_, n);
  }
  void jump_doubles(std::uint64_t n) {
    discard(n);
  }

  friend bool operator==(const ParametricMcg&, const ParametricMcg&) = default;

 private:
  std::uint64_t multiplier_;
  std::uint64_t modulus_;
  std::uint64_t state_;
};

// The canonical text of a generator: mcg:A:M:X with its current state.
std::string mcg_name(const McgParameters& parameters);

// One line for rngcmp list: the recurrence, the state, the double and the
// 32-bit word.
std::string mcg_description(const McgParameters& parameters);

}  // namespace generators
