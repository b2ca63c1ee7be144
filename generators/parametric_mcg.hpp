// Any multiplicative congruential generator x <- a x mod m with a modulus
// up to 2^32, given by its parameters: RANDU is mcg:65539:2147483648, the
// minimal standard generator mcg:16807:2147483647 (the states of RANPI).
// The command line reads the words that name one (cli/parameter_words.hpp).
#pragma once

#include <cassert>
#include <cfloat>
#include <cstdint>
#include <numeric>
#include <optional>
#include <string>

#include "generators/canonical_double.hpp"
#include "generators/modulus.hpp"

namespace generators {

// The parameters of x <- a x mod m from x_0 = start: the one type of every
// congruential generator the program is given.
struct CongruentialParameters {
  std::uint64_t multiplier = 0;  // a
  std::uint64_t modulus = 0;     // m
  std::uint64_t start = 1;       // x_0

  friend bool operator==(const CongruentialParameters&, const CongruentialParameters&) = default;
};

// What can be wrong with parameters, by the one rule every congruential
// generator follows: 2 <= m <= 2^32 (a Modulus), a in 2 .. m - 1 and
// prime to m, x_0 in 1 .. m - 1 and prime to m. Then every state is a unit
// modulo m: the sequence never reaches 0, comes back to its start, and each
// state has a predecessor.
enum class ParameterProblem {
  modulus_out_of_range,  // m < 2 or m > 2^32
  no_multiplier,         // m = 2: no a in 2 .. m - 1
  multiplier_out_of_range,
  multiplier_shares_factor,  // gcd(a, m) > 1: 3 x mod 6 from 1 gives 1, 3, 3, ...
  start_out_of_range,
  start_shares_factor,  // gcd(x_0, m) > 1: 5 x mod 8 from 2 stays at 2
};

// The part a problem is about.
enum class ParameterField { multiplier, modulus, start };
constexpr ParameterField field_of(ParameterProblem problem) {
  switch (problem) {
    case ParameterProblem::modulus_out_of_range:
    case ParameterProblem::no_multiplier:
      return ParameterField::modulus;
    case ParameterProblem::multiplier_out_of_range:
    case ParameterProblem::multiplier_shares_factor:
      return ParameterField::multiplier;
    default:
      return ParameterField::start;
  }
}

// The first problem of the parameters, in the order of the enumeration, or
// none.
//   {16807, 2147483647, 1} -> none; {1, 7, 1} -> multiplier_out_of_range;
//   {6, 9, 1} -> multiplier_shares_factor; {5, 8, 2} -> start_shares_factor.
constexpr std::optional<ParameterProblem> parameter_problem(const CongruentialParameters& p) {
  const std::uint64_t m = p.modulus;
  if (!Modulus::valid(m)) return ParameterProblem::modulus_out_of_range;
  if (m == 2) return ParameterProblem::no_multiplier;
  if (p.multiplier < 2 || p.multiplier >= m) return ParameterProblem::multiplier_out_of_range;
  if (std::gcd(p.multiplier, m) != 1) return ParameterProblem::multiplier_shares_factor;
  if (p.start < 1 || p.start >= m) return ParameterProblem::start_out_of_range;
  if (std::gcd(p.start, m) != 1) return ParameterProblem::start_shares_factor;
  return std::nullopt;
}

// The generator as an engine: the parameters and the current state.
class ParametricMcg {
 public:
  using result_type = double;
  using state_type = std::uint64_t;
  // The numbers drawn per double: one.
  static constexpr int outputs_per_double = 1;

  // Requires parameters without a parameter_problem.
  explicit ParametricMcg(const CongruentialParameters& parameters)
      : multiplier_(parameters.multiplier),
        modulus_(parameters.modulus),
        inverse_(modulus_.inverse(multiplier_)),
        state_(parameters.start) {
    assert(!parameter_problem(parameters));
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

  // The same generator at the state x, and one step back (x a^-1 mod m).
  ParametricMcg at(std::uint64_t x) const {
    ParametricMcg moved = *this;
    moved.state_ = x;
    return moved;
  }
  ParametricMcg predecessor() const {
    return at(modulus_.multiply(state_, inverse_));
  }

  friend bool operator==(const ParametricMcg&, const ParametricMcg&) = default;

 private:
  std::uint64_t multiplier_;
  Modulus modulus_;
  std::uint64_t inverse_;  // of the multiplier, computed once
  std::uint64_t state_;
};

// The canonical text of a generator: mcg:A:M:X with its current state.
std::string mcg_name(const CongruentialParameters& parameters);

// One line for rngcmp list: the recurrence, the state, the double and the
// 32-bit word.
std::string mcg_description(const CongruentialParameters& parameters);

}  // namespace generators
