// The baselines of the benchmark: each selection's algorithm as a bare
// serial loop, and the two generators a C++ user would pick instead.
//
// A bare loop is a plain for loop with the step written inline in plain C++,
// independent of the program's code: the same step, the same scaling to
// (0, 1) and the same two extremes as the program's timed run, and nothing
// else: no dispatch on the selection, no shared state blocks, no calls. Each
// returns the final state and the extremes, so that the benchmark can check
// it did the same work as the timed run and the optimiser cannot drop it.
#pragma once

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <random>

#if defined(__SSE2__) && FLT_EVAL_METHOD == 0
#include <emmintrin.h>
#endif

namespace bench {

template <typename State, typename Sample>
struct LoopResult {
  State state;
  Sample largest;
  Sample smallest;
};

// Selection 1: state x 663608941 modulo 2^32, then the double nearest to
// (2^62 + 2147483649 state) / 2^63 (state x scale + 0.5, rounded once).
inline LoopResult<std::int32_t, double> bare_congruential(std::int64_t count, std::int32_t state,
                                                          double largest, double smallest) {
  for (std::int64_t i = 0; i < count; ++i) {
    state = static_cast<std::int32_t>(static_cast<std::uint32_t>(state) * 663608941u);
    const double z =
        static_cast<double>((std::int64_t{1} << 62) + std::int64_t{2147483649} * state) * 0x1p-63;
    largest = std::max(largest, z);
    smallest = std::min(smallest, z);
  }
  return {state, largest, smallest};
}

// Schrage's step of the minimal standard generator in 32-bit signed
// arithmetic; requires 1 <= state <= 2147483646, where nothing overflows.
inline std::int32_t bare_schrage_step(std::int32_t state) {
  const std::int32_t hi = state / 127773;
  const std::int32_t lo = state % 127773;
  const std::int32_t t = 16807 * lo - 2836 * hi;
  return t > 0 ? t : t + 2147483647;
}

// Selection 2: Schrage's step, the state x 2^-31 (1 + 2^-32) as a double.
inline LoopResult<std::int32_t, double> bare_schrage_double(std::int64_t count, std::int32_t state,
                                                            double largest, double smallest) {
  for (std::int64_t i = 0; i < count; ++i) {
    state = bare_schrage_step(state);
    const double z = static_cast<double>(state) * 0x1.00000001p-31;
    largest = std::max(largest, z);
    smallest = std::min(smallest, z);
  }
  return {state, largest, smallest};
}

// Selection 3: P = state x 16807, K = P x reciprocal truncated, the state
// P - K x 2147483647, the number state x reciprocal; all in double, the
// truncation by the plain casts to int and back.
inline LoopResult<double, double> bare_reciprocal(std::int64_t count, double state, double largest,
                                                  double smallest) {
  constexpr double reciprocal = 0x1.00000002p-31;  // nearest double to 1/2147483647
  for (std::int64_t i = 0; i < count; ++i) {
    const double product = state * 16807.0;
    const auto quotient = static_cast<std::int32_t>(product * reciprocal);
    state = product - quotient * 2147483647.0;
    const double z = state * reciprocal;
    largest = std::max(largest, z);
    smallest = std::min(smallest, z);
  }
  return {state, largest, smallest};
}

// The same with the state in both lanes of an SSE2 register and the packed
// operations: the truncation by cvttpd2dq and cvtdq2pd stays in the vector
// unit, where g++ compiles the plain casts to a round trip through an
// integer register. Without SSE2, the loop above.
inline LoopResult<double, double> bare_reciprocal_packed(std::int64_t count, double state,
                                                         double largest, double smallest) {
#if defined(__SSE2__) && FLT_EVAL_METHOD == 0
  const __m128d multiplier = _mm_set1_pd(16807.0);
  const __m128d reciprocal = _mm_set1_pd(0x1.00000002p-31);
  const __m128d modulus = _mm_set1_pd(2147483647.0);
  __m128d lanes = _mm_set1_pd(state);
  for (std::int64_t i = 0; i < count; ++i) {
    const __m128d product = _mm_mul_pd(lanes, multiplier);
    const __m128d quotient = _mm_cvtepi32_pd(_mm_cvttpd_epi32(_mm_mul_pd(product, reciprocal)));
    lanes = _mm_sub_pd(product, _mm_mul_pd(quotient, modulus));
    const double z = _mm_cvtsd_f64(_mm_mul_sd(lanes, reciprocal));
    largest = std::max(largest, z);
    smallest = std::min(smallest, z);
  }
  return {_mm_cvtsd_f64(lanes), largest, smallest};
#else
  return bare_reciprocal(count, state, largest, smallest);
#endif
}

// Selection 4: Schrage's step, 16777213 state / 2^55 rounded once to single
// (the integer product converted to float, then an exact scaling). With
// `range_check` the loop ends at a number not strictly between 0 and 1, as
// the program's loop must for every number of this selection.
template <bool range_check>
LoopResult<std::int32_t, float> bare_schrage_single(std::int64_t count, std::int32_t state,
                                                    float largest, float smallest) {
  for (std::int64_t i = 0; i < count; ++i) {
    state = bare_schrage_step(state);
    const float y = static_cast<float>(std::int64_t{16777213} * state) * 0x1p-55f;
    largest = std::max(largest, y);
    smallest = std::min(smallest, y);
    if (range_check && (!(y < 1.0f) || !(y > 0.0f))) break;
  }
  return {state, largest, smallest};
}

// The extremes kept from the standard library's generators.
struct Extremes {
  double largest;
  double smallest;
};

// The standard library's minimal standard engine with its canonical double:
// generate_canonical takes two engine steps for the 53 bits of one double.
// The engine advances in place.
inline Extremes standard_minstd(std::int64_t count, std::minstd_rand0& engine, double largest,
                                double smallest) {
  for (std::int64_t i = 0; i < count; ++i) {
    const double z = std::generate_canonical<double, 53>(engine);
    largest = std::max(largest, z);
    smallest = std::min(smallest, z);
  }
  return {largest, smallest};
}

// The standard library's Mersenne twister through a uniform distribution on
// [0, 1): two 32-bit outputs per double. The engine advances in place.
inline Extremes standard_mt19937(std::int64_t count, std::mt19937& engine, double largest,
                                 double smallest) {
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  for (std::int64_t i = 0; i < count; ++i) {
    const double z = uniform(engine);
    largest = std::max(largest, z);
    smallest = std::min(smallest, z);
  }
  return {largest, smallest};
}

}  // namespace bench
