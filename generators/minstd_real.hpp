// RANPR: the minimal standard generator, state x 16807 modulo 2147483647,
// stepped in double-precision arithmetic: the quotient by the modulus comes
// from a multiplication by the reciprocal and a truncation.
#pragma once

#include <cfloat>
#include <cstdint>

// Where doubles are evaluated in SSE2 registers, RANPR steps in the vector
// unit (see RanprState).
#if defined(__SSE2__) && FLT_EVAL_METHOD == 0
#define RNGCMP_RANPR_PACKED 1
#include <emmintrin.h>
#else
#define RNGCMP_RANPR_PACKED 0
#endif

#include "generators/minstd_int.hpp"
#include "generators/word_of.hpp"
#include "support/arithmetic.hpp"

namespace generators {

inline constexpr double ranpr_multiplier = 16807.0;    // 0x40D069C000000000
inline constexpr double ranpr_modulus = 2147483647.0;  // 0x41DFFFFFFFC00000
// The double nearest to 1/2147483647: 2147483649 / 2^62 = 2^-31 (1 + 2^-31),
// bits 0x3E00000000200000; used for the quotient and for the scaling.
inline constexpr double ranpr_reciprocal = 0x1.00000002p-31;

// RANPR's state while it is stepped, kept in the form the host steps
// fastest; a loop keeps one in registers for the whole run. Requires a seed
// that is a whole number in 1 .. 2147483646. One step:
//  1. P = seed x 16807, a whole number below 2^46, exact.
//  2. K = P x reciprocal truncated: floor(P / 2147483647), since the product
//     differs from the quotient by less than 2^-38 while the quotient lies at
//     least 1/2147483647 from a whole number (the modulus is prime). The
//     product rounded to double or to extended truncates alike.
//  3. seed = P - K x 2147483647, every step exact.
//  4. value = seed x reciprocal: exact in extended (63 bits), rounded once.
//
// With SSE2 the state sits in both lanes of a vector register and every
// operation is the packed one, so that the truncation stays in the vector
// unit (cvttpd2dq, then cvtdq2pd back): g++ compiles the plain casts to a
// round trip through an integer register, about twice as long on the
// state's dependency chain. Lane 0 performs exactly the scalar operations:
// each product and difference is one double operation rounded once, as in
// its scalar form, and cvttpd2dq truncates toward zero as the cast does,
// giving the whole part of any |x| < 2^31 (here K <= 16806), which cvtdq2pd
// converts back exactly. So every state has the same K and the same
// successor as with the plain casts. Lane 1 holds a copy of the state,
// never a NaN or a value out of range, so the packed conversion cannot fault
// on it (invalid-operation traps are enabled); a scalar value would need
// its upper lane cleared first, which costs about as much as the round trip.
#if RNGCMP_RANPR_PACKED
class RanprState {
 public:
  explicit RanprState(double seed) : lanes_(_mm_set1_pd(seed)) {}

  // The state, as DSEED holds it.
  double seed() const { return _mm_cvtsd_f64(lanes_); }

  // Advances the state by one step and returns the number drawn.
  double step() {
    const __m128d product = _mm_mul_pd(lanes_, _mm_set1_pd(ranpr_multiplier));
    const __m128d quotient =
        _mm_cvtepi32_pd(_mm_cvttpd_epi32(_mm_mul_pd(product, _mm_set1_pd(ranpr_reciprocal))));
    lanes_ = _mm_sub_pd(product, _mm_mul_pd(quotient, _mm_set1_pd(ranpr_modulus)));
    return _mm_cvtsd_f64(_mm_mul_sd(lanes_, _mm_set_sd(ranpr_reciprocal)));
  }

 private:
  __m128d lanes_;  // the state in both lanes
};
#else
class RanprState {
 public:
  explicit RanprState(double seed) : seed_(seed) {}

  // The state, as DSEED holds it.
  double seed() const { return seed_; }

  // Advances the state by one step and returns the number drawn.
  double step() {
    const double product = seed_ * ranpr_multiplier;
    const auto quotient = static_cast<std::int32_t>(product * ranpr_reciprocal);
    seed_ = product - static_cast<double>(quotient) * ranpr_modulus;
    return support::store_double(seed_ * ranpr_reciprocal);
  }

 private:
  double seed_;
};
#endif

// The generator: advances the state it is given by one step and returns the
// number of the new state. The state lives in a run's DSEED between runs
// (driver/run_state.hpp); a loop keeps it as a RanprState and stores its
// seed back.
inline double RANPR(RanprState& state) {
  return state.step();
}

// RANPR as an engine: DSEED, kept as a RanprState, and its step.
class Ranpr {
 public:
  using result_type = double;
  using state_type = double;

  // Requires a whole number DSEED in 1 .. 2147483646.
  explicit Ranpr(double DSEED = 1.0) : state_(DSEED) {}

  double next() { return RANPR(state_); }
  std::uint32_t next_u32() { return word_of(next()); }
  void jump(std::uint64_t n) { *this = at(MinstdStates::m.jump(residue(), MinstdStates::a, n)); }
  double state() const { return state_.seed(); }

  std::uint64_t multiplier() const { return MinstdStates::a; }
  Modulus modulus() const { return MinstdStates::m; }
  // A DSEED that is no whole number in range (never reached from one that
  // is) reads as 0, which is no state.
  std::uint64_t residue() const {
    const double seed = state();
    const bool whole = seed >= 1 && seed < ranpr_modulus &&
                       static_cast<double>(static_cast<std::int32_t>(seed)) == seed;
    return whole ? static_cast<std::uint64_t>(seed) : 0;
  }
  Ranpr at(std::uint64_t x) const { return Ranpr(static_cast<double>(x)); }
  Ranpr predecessor() const {
    return at(MinstdStates::m.multiply(residue(), MinstdStates::inverse));
  }

  friend bool operator==(const Ranpr& x, const Ranpr& y) { return x.state() == y.state(); }

 private:
  RanprState state_;
};

}  // namespace generators
