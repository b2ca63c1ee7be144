// RANPI and RANPS: the minimal standard generator, state x 16807 modulo
// 2147483647, stepped in 32-bit integer arithmetic by Schrage's
// decomposition, with a double (RANPI) or a single (RANPS) result.
#pragma once

#include <cstdint>

#include "generators/modulus.hpp"
#include "generators/word_of.hpp"
#include "support/arithmetic.hpp"

namespace generators {

inline constexpr std::int32_t minstd_multiplier = 16807;    // a
inline constexpr std::int32_t minstd_modulus = 2147483647;  // m = 2^31 - 1
inline constexpr std::int32_t schrage_quotient = 127773;    // q = m div a
inline constexpr std::int32_t schrage_remainder = 2836;     // r = m mod a

// scale of RANPI = 4294967297 / 2^63 = 2^-31 (1 + 2^-32), bits 0x3E00000000100000
// (not the double nearest to 1/2147483647, which RANPR uses).
inline constexpr double ranpi_scale = 0x1.00000001p-31;
// scale of RANPS = 16777213 / 2^55 = 2^-31 (1 - 3 x 2^-24), bits 0x2FFFFFFD;
// with 2^-31 the largest state would give exactly 1.0.
inline constexpr float ranps_scale = 0x1.fffffap-32f;

// One Schrage step; requires 1 <= seed <= 2147483646, and gives
// 16807 seed mod 2147483647 in the same range. For such states
// 16807 lo <= 2147464004 and 2836 hi <= 47664652, so nothing leaves 32 bits.
//
// hi and lo are the 32-bit quotient and remainder by 127773, the quotient
// truncated toward zero and the remainder with the sign of the dividend.
// For a divisor other than 0 and -1 that is what C++'s own / and % give on
// 32-bit signed values for every dividend, without overflow, and the
// compiler divides by the constant with one multiplication.
inline std::int32_t minstd_step(std::int32_t seed) {
  static_assert(schrage_quotient != 0 && schrage_quotient != -1);
  const std::int32_t hi = seed / schrage_quotient;
  const std::int32_t lo = seed % schrage_quotient;
  const std::int32_t t =
      support::sub32(support::mul32(minstd_multiplier, lo), support::mul32(schrage_remainder, hi));
  // 2147483646 -> hi 16807, lo 2835, t -16807 -> 2147466840.
  return t > 0 ? t : support::add32(t, minstd_modulus);
}

// seed x scale, exact in extended (4294967297 seed / 2^63 needs at most 64
// bits) and rounded once to double: a plain double product gives the same.
inline double ranpi_value(std::int32_t seed) {
  return support::store_double(static_cast<double>(seed) * ranpi_scale);
}

// seed x scale, exact in extended (16777213 seed / 2^55 needs at most 55
// bits) and rounded once to single. The integer product converted to single
// is that one rounding; the scaling by 2^-55 is exact. Rounding the state to
// single first, or the product through double, gives wrong last bits.
inline float ranps_value(std::int32_t seed) {
  const std::int64_t product = std::int64_t{16777213} * seed;
  const float rounded = support::store_single(static_cast<float>(product));
  return support::store_single(rounded * 0x1p-55f);
}

// The generators: each advances the state it is given by one step and
// returns the number of the new state. The state lives in a run's ISEED
// between runs (driver/run_state.hpp); a loop passes its own copy and stores
// it back.
inline double RANPI(std::int32_t& seed) {
  seed = minstd_step(seed);
  return ranpi_value(seed);
}

inline float RANPS(std::int32_t& seed) {
  seed = minstd_step(seed);
  return ranps_value(seed);
}

// The arithmetic of the minimal standard generator's states, x <- 16807 x
// mod 2147483647, shared by its three engines.
struct MinstdStates {
  static constexpr std::uint64_t a = minstd_multiplier;
  static constexpr Modulus m{minstd_modulus};
  // 16807 x 1407677000 = 1 mod 2147483647.
  static constexpr std::uint64_t inverse = m.inverse(a);
  static_assert(inverse == 1407677000);
};

// RANPI (Result = double) and RANPS (float) as engines: ISEED and its step.
template <typename Result, Result (*routine)(std::int32_t&)>
class MinstdInteger {
 public:
  using result_type = Result;
  using state_type = std::int32_t;

  // Requires 1 <= ISEED <= 2147483646.
  constexpr explicit MinstdInteger(std::int32_t ISEED = 1) : ISEED_(ISEED) {}

  Result next() { return routine(ISEED_); }
  std::uint32_t next_u32() { return word_of(next()); }
  constexpr void jump(std::uint64_t n) {
    *this = at(MinstdStates::m.jump(residue(), MinstdStates::a, n));
  }
  constexpr std::int32_t state() const { return ISEED_; }

  constexpr std::uint64_t multiplier() const { return MinstdStates::a; }
  constexpr Modulus modulus() const { return MinstdStates::m; }
  constexpr std::uint64_t residue() const { return static_cast<std::uint64_t>(ISEED_); }
  constexpr MinstdInteger at(std::uint64_t x) const {
    return MinstdInteger(static_cast<std::int32_t>(x));
  }
  constexpr MinstdInteger predecessor() const {
    return at(MinstdStates::m.multiply(residue(), MinstdStates::inverse));
  }

  friend constexpr bool operator==(MinstdInteger, MinstdInteger) = default;

 private:
  std::int32_t ISEED_;
};

using Ranpi = MinstdInteger<double, RANPI>;
using Ranps = MinstdInteger<float, RANPS>;

}  // namespace generators
