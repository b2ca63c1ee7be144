// The modulus of a congruential generator as a value, with the exact
// arithmetic on its residues: products, powers by repeated squaring and
// inverses. Every modulus lies in 2 .. 2^32, so that the product of two
// residues fits in 64 bits; this is the one place that says so.
#pragma once

#include <bit>
#include <cassert>
#include <cstdint>

namespace generators {

class Modulus {
 public:
  static constexpr std::uint64_t smallest = 2;
  static constexpr std::uint64_t largest = std::uint64_t{1} << 32;

  // Whether m can be a modulus: 2 <= m <= 2^32.
  static constexpr bool valid(std::uint64_t m) { return m >= smallest && m <= largest; }

  // Requires valid(m).
  explicit constexpr Modulus(std::uint64_t m) : m_(m) { assert(valid(m)); }

  constexpr std::uint64_t value() const { return m_; }

  // 2^32 and 2^31 are; 2^31 - 1 is not.
  constexpr bool is_power_of_two() const { return std::has_single_bit(m_); }

  // a b mod m; requires a, b < m.
  constexpr std::uint64_t multiply(std::uint64_t a, std::uint64_t b) const {
    assert(a < m_ && b < m_);
    return a * b % m_;
  }

  // a^n mod m by repeated squaring, in O(log n) products; requires a < m.
  //   power(16807, 2) mod 2147483647 -> 282475249; power(5, 0) mod 8 -> 1.
  constexpr std::uint64_t power(std::uint64_t a, std::uint64_t n) const {
    std::uint64_t result = 1 % m_;
    std::uint64_t square = a;
    for (; n != 0; n >>= 1) {
      if (n & 1) result = multiply(result, square);
      square = multiply(square, square);
    }
    return result;
  }

  // The b < m with a b = 1 mod m, by the extended Euclidean algorithm;
  // requires a < m and a prime to m.
  //   inverse(16807) mod 2147483647 -> 1407677000; inverse(5) mod 8 -> 5.
  constexpr std::uint64_t inverse(std::uint64_t a) const {
    assert(a < m_);
    // Invariants: r0 = s0 a mod m and r1 = s1 a mod m, the coefficients kept
    // modulo m so that they stay unsigned.
    std::uint64_t r0 = m_, r1 = a;
    std::uint64_t s0 = 0, s1 = 1 % m_;
    while (r1 != 0) {
      const std::uint64_t q = r0 / r1;
      const std::uint64_t r2 = r0 - q * r1;
      const std::uint64_t s2 = (s0 + m_ - multiply(q % m_, s1)) % m_;
      r0 = r1;
      r1 = r2;
      s0 = s1;
      s1 = s2;
    }
    assert(r0 == 1);  // a prime to m
    return s0;
  }

  // The state of x <- a x mod m after n steps from x: a^n x mod m;
  // requires a, x < m.
  constexpr std::uint64_t jump(std::uint64_t x, std::uint64_t a, std::uint64_t n) const {
    return multiply(power(a, n), x);
  }

  friend constexpr bool operator==(Modulus, Modulus) = default;

 private:
  std::uint64_t m_;
};

}  // namespace generators
