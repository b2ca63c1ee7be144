// The double a user of a standard engine gets from
// std::generate_canonical<double, 53>: k outputs g_0 .. g_(k-1) of an engine
// with R = max - min + 1 distinct values combined as
//   S = sum (g_i - min) R^i,   u = S / R^k,
// with k = max(1, ceil(53 / floor(log2 R))). The standard defines u as that
// real quotient; here S is formed in exact integers and the quotient rounded
// once to the nearest double (ties to even), so the result is the same on
// every host whatever its long double or its x87 unit. A quotient that rounds
// up to 1 gives the largest double below 1, 1 - 2^-53, so that u < 1 always
// (as the standard library does).
//
// Every step is integer arithmetic, the double built from its bits at the
// end: the rounding mode, the precision control of an x87 unit and the
// evaluation method of the host play no part, and no floating-point value
// is ever converted to an integer. Nothing loops: the quotient comes from
// the divisor's reciprocal, one multiplication, with one correction step
// whose bound is proved below, then the rounding.
#pragma once

#include <bit>
#include <cassert>
#include <cstdint>
#include <limits>

#include "support/uint128.hpp"

namespace generators {

// 1 - 2^-53, bits 0x3FEFFFFFFFFFFFFF: the largest double below 1.
inline constexpr double largest_below_one = 0x1.fffffffffffffp-1;

// The double q 2^(exponent - 52) from its bits; requires 2^52 <= q <= 2^53
// (2^53 is a rounding's carry into the next binade) and a normal result,
// -1022 <= exponent <= 1022.
//   (2^52, 0) -> 1.0, (2^53, -1) -> 1.0, (2^53 - 1, -1) -> 1 - 2^-53.
constexpr double from_significand(std::uint64_t q, int exponent) {
  assert(q >= (std::uint64_t{1} << 52) && q <= (std::uint64_t{1} << 53));
  assert(exponent >= -1022 && exponent <= 1022);
  return std::bit_cast<double>((static_cast<std::uint64_t>(1022 + exponent) << 52) + q);
}

// The double nearest to v 2^-scale, ties to even; requires v 2^-scale to be
// at most 1 and at least 2^-1022 unless v is 0 (0 <= scale <= 1022 + 63).
//   (1, 0) -> 1.0, (2^64 - 1, 64) -> 1.0, (2^53 + 1, 53) -> 1.0 (a tie, to even).
constexpr double nearest_scaled_word(std::uint64_t v, int scale) {
  if (v == 0) return 0.0;
  // v's top bit moved to bit 63: its 53 significant bits lie above bit 11,
  // the half unit is bit 10.
  const int zeros = std::countl_zero(v);
  const std::uint64_t top = v << zeros;
  // Up by one when the rest below exceeds the half, or equals it and q is
  // odd: rest + 0x3FF + (q & 1) reaches 0x800 exactly then, and stays
  // below 0x1000. Arithmetic, not a branch, as the rest is random.
  const std::uint64_t q = top >> 11;
  const std::uint64_t rest = top & 0x7FF;
  const std::uint64_t rounded = q + ((rest + 0x3FF + (q & 1)) >> 11);
  // v lies in [2^(63 - zeros), 2^(64 - zeros)).
  return from_significand(rounded, 63 - zeros - scale);
}

// The double nearest to (high 2^64 + low) 2^-bits, ties to even; requires
// 64 <= bits <= 127 and high < 2^(bits - 64), so that the value is below 1.
constexpr double nearest_scaled(std::uint64_t high, std::uint64_t low, int bits) {
  assert(bits >= 64 && bits <= 127);
  if (high == 0) return nearest_scaled_word(low, bits);
  // The top 64 bits, every bit shifted out ORed into the lowest: the half
  // unit (bit 10) lies above it, so the rounding of the 64 bits is the
  // rounding of the whole value. high < 2^63, so 1 <= shift <= 63.
  const int shift = static_cast<int>(std::bit_width(high));
  const std::uint64_t lost = low & ((std::uint64_t{1} << shift) - 1);
  const std::uint64_t top = (high << (64 - shift)) | (low >> shift) | (lost != 0 ? 1 : 0);
  return nearest_scaled_word(top, bits - shift);
}

// A divisor d with the reciprocal that divides by it exactly.
struct ExactDivisor {
  std::uint64_t value = 1;       // d, 1 <= d < 2^63
  int width = 1;                 // g, the bit width of d: 2^(g-1) <= d < 2^g
  std::uint64_t reciprocal = 0;  // floor(2^(g+62) / d), in (2^62, 2^63]
};

// d's reciprocal by long division; requires 1 <= d < 2^63.
//   3 -> {3, 2, 6148914691236517205 = floor(2^64 / 3)}, 4 -> {4, 3, 2^63}.
constexpr ExactDivisor exact_divisor(std::uint64_t d) {
  assert(d >= 1 && d < (std::uint64_t{1} << 63));
  ExactDivisor divisor{d, static_cast<int>(std::bit_width(d)), 0};
  // 2^(g+62) / d = 2^(g-1) 2^63 / d, and 2^(g-1) <= d: equal for a power of
  // two, otherwise 63 binary digits of the quotient of 2^(g-1) by d.
  std::uint64_t remainder = std::uint64_t{1} << (divisor.width - 1);
  if (remainder == d) {
    divisor.reciprocal = std::uint64_t{1} << 63;
    return divisor;
  }
  for (int i = 0; i < 63; ++i) {
    remainder <<= 1;  // below 2d < 2^64
    divisor.reciprocal <<= 1;
    if (remainder >= d) {
      remainder -= d;
      divisor.reciprocal |= 1;
    }
  }
  return divisor;
}

// The double nearest to n / d, ties to even; requires n < d.
//   (1, exact_divisor(3)) -> 0x1.5555555555555p-2, (0, exact_divisor(7)) -> 0.
constexpr double nearest_quotient(std::uint64_t n, const ExactDivisor& divisor) {
  const std::uint64_t d = divisor.value;
  assert(n < d);
  if (n == 0) return 0.0;
  // 1. n 2^scale in [d, 2d), so that n / d = (normal / d) 2^-scale with the
  //    significand Q = normal 2^52 / d in [2^52, 2^53). normal < 2^64.
  const int widths_apart = std::countl_zero(n) - std::countl_zero(d);
  std::uint64_t normal = n << widths_apart;
  const int below = normal < d ? 1 : 0;
  normal <<= below;
  const int scale = widths_apart + below;
  // 2. q = floor(normal m 2^-(g+10)) for the reciprocal m = 2^(g+62) / d - e,
  //    0 <= e < 1: normal m = Q 2^(g+10) - normal e, and normal e < 2d <=
  //    2^(g+1), under 2^-9 of a unit of Q. So q is floor(Q) or floor(Q) - 1.
  const int g = divisor.width;
  const std::uint64_t high = support::multiply_high(normal, divisor.reciprocal);
  std::uint64_t q = 0;
  if (g >= 54) {
    q = high >> (g - 54);
  } else {
    q = (high << (54 - g)) | ((normal * divisor.reciprocal) >> (g + 10));
  }
  // 3. The remainder normal 2^52 - q d lies in [0, 2d) and 2d < 2^64, so
  //    arithmetic modulo 2^64 gives it exactly; one step makes q floor(Q).
  std::uint64_t remainder = (normal << 52) - q * d;
  const std::uint64_t over = remainder >= d ? 1 : 0;
  q += over;
  remainder -= d & (0 - over);
  assert(remainder < d);
  // 4. To nearest, ties to even: up when 2 remainder > d, or = d with q odd,
  //    that is when 2 remainder + (q & 1) > d (2 remainder < 2d < 2^64). A
  //    carry makes q 2^53, which from_significand takes.
  q += 2 * remainder + (q & 1) > d ? 1 : 0;
  return from_significand(q, -scale);
}

// The same for a divisor known only at run time; requires n < d < 2^63.
constexpr double nearest_quotient(std::uint64_t n, std::uint64_t d) {
  return nearest_quotient(n, exact_divisor(d));
}

// An engine's number of distinct outputs R and the number k of outputs per
// double; a range of 2^64 is held as range_bits 64 and range 0.
struct CanonicalShape {
  std::uint64_t range;  // R, or 0 for R = 2^64
  int range_bits;       // floor(log2 R)
  int outputs;          // k
  bool power_of_two;    // R = 2^range_bits
};

template <typename Engine>
constexpr CanonicalShape canonical_shape() {
  constexpr std::uint64_t span = Engine::max() - Engine::min();  // R - 1
  CanonicalShape shape{};
  shape.range = span + 1;  // wraps to 0 for R = 2^64
  shape.power_of_two = (shape.range & span) == 0;
  shape.range_bits = shape.range == 0 ? 64 : std::bit_width(shape.range) - 1;
  // 53 bits of a double, floor(log2 R) bits per output:
  //   minstd (R = 2147483646) -> 30 bits, 2 outputs; mt19937 -> 32, 2;
  //   ranlux24 -> 24, 3; ranlux48 -> 48, 2; mt19937_64 -> 64, 1.
  const int digits = std::numeric_limits<double>::digits;
  shape.outputs = (digits + shape.range_bits - 1) / shape.range_bits;
  if (shape.outputs < 1) shape.outputs = 1;
  return shape;
}

// R^k for a range that is not a power of two; requires R^k < 2^63.
constexpr std::uint64_t canonical_denominator(CanonicalShape shape) {
  std::uint64_t power = 1;
  for (int i = 0; i < shape.outputs; ++i) {
    assert(power <= ((std::uint64_t{1} << 63) - 1) / shape.range);
    power *= shape.range;
  }
  return power;
}

// The canonical double from the engine's next k outputs; u in [0, 1).
template <typename Engine>
double canonical_double(Engine& engine) {
  constexpr CanonicalShape shape = canonical_shape<Engine>();
  constexpr std::uint64_t low_output = Engine::min();
  if constexpr (shape.power_of_two) {
    // S has k b bits (64 .. 96 for the standard engines): its words are
    // placed side by side, and S 2^-kb rounded once.
    constexpr int bits = shape.outputs * shape.range_bits;
    static_assert(bits >= 64 && bits <= 127, "the canonical sum fills 64 to 127 bits");
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    for (int i = 0; i < shape.outputs; ++i) {
      const std::uint64_t word = static_cast<std::uint64_t>(engine() - low_output);
      const int place = i * shape.range_bits;
      if (place < 64) {
        low |= word << place;
        if (place != 0 && place + shape.range_bits > 64) high |= word >> (64 - place);
      } else {
        high |= word << (place - 64);
      }
    }
    const double u = nearest_scaled(high, low, bits);
    return u < 1.0 ? u : largest_below_one;
  } else {
    // R^k must stay below 2^63: minstd's R^2 = 4611686009837453316 < 2^62.
    static constexpr ExactDivisor denominator = exact_divisor(canonical_denominator(shape));
    std::uint64_t sum = 0;
    std::uint64_t place = 1;
    for (int i = 0; i < shape.outputs; ++i) {
      sum += static_cast<std::uint64_t>(engine() - low_output) * place;
      place *= shape.range;
    }
    const double u = nearest_quotient(sum, denominator);
    return u < 1.0 ? u : largest_below_one;
  }
}

}  // namespace generators
