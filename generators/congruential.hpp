// RANMC: the multiplicative congruential generator modulo 2^32 with the
// multiplier 663608941, its 32-bit state read as a signed number and mapped
// onto (0, 1).
#pragma once

#include <cstdint>

#include "generators/modulus.hpp"
#include "generators/word_of.hpp"
#include "support/arithmetic.hpp"

namespace generators {

// 663608941 = 0x278DDE6D; congruent to 5 mod 8, so from 1 the state visits all
// 2^30 values congruent to 1 mod 4.
inline constexpr std::int32_t congruential_multiplier = 663608941;

// scale = 2147483649 / 2^63 = 2^-32 (1 + 2^-31), bits 0x3DF0000000200000:
// the double nearest to 1/4294967294. The number is seed x scale + 0.5.
inline constexpr double congruential_scale = 0x1.00000002p-32;

// seed x scale + 0.5 formed exactly in extended and rounded once to double:
// the double nearest to (2^62 + 2147483649 seed) / 2^63. The numerator lies in
// 1 .. 2^63 - 2^32 - 3 for every state, so one conversion of that integer
// (one rounding) and an exact scaling by 2^-63 give the same bits.
inline double congruential_value(std::int32_t seed) {
  const std::int64_t numerator = (std::int64_t{1} << 62) + std::int64_t{2147483649} * seed;
  return support::store_double(static_cast<double>(numerator) * 0x1p-63);
}

// The generator: advances MSEED in place, the low 32 bits of the product
// kept as they wrap, and returns the number of the new state.
inline double RANMC(std::int32_t& MSEED) {
  support::mul32_in_place(MSEED, congruential_multiplier);
  return congruential_value(MSEED);
}

// RANMC as an engine: MSEED and its step, the 32-bit pattern of the state
// being its residue modulo 2^32.
class Ranmc {
 public:
  using result_type = double;
  using state_type = std::int32_t;

  static constexpr std::uint64_t a = static_cast<std::uint32_t>(congruential_multiplier);
  static constexpr Modulus m{std::uint64_t{1} << 32};
  // 663608941 x 1321261925 = 1 mod 2^32.
  static constexpr std::uint64_t inverse = m.inverse(a);
  static_assert(inverse == 1321261925);

  constexpr explicit Ranmc(std::int32_t MSEED = 1) : MSEED_(MSEED) {}

  double next() { return RANMC(MSEED_); }
  std::uint32_t next_u32() { return word_of(next()); }
  constexpr void jump(std::uint64_t n) { *this = at(m.jump(residue(), a, n)); }
  constexpr std::int32_t state() const { return MSEED_; }

  constexpr std::uint64_t multiplier() const { return a; }
  constexpr Modulus modulus() const { return m; }
  constexpr std::uint64_t residue() const { return static_cast<std::uint32_t>(MSEED_); }
  // Any 32-bit pattern, read as the signed state: 4294967295 -> -1.
  constexpr Ranmc at(std::uint64_t x) const {
    return Ranmc(static_cast<std::int32_t>(static_cast<std::uint32_t>(x)));
  }
  constexpr Ranmc predecessor() const { return at(m.multiply(residue(), inverse)); }

  friend constexpr bool operator==(Ranmc, Ranmc) = default;

 private:
  std::int32_t MSEED_;
};

}  // namespace generators
