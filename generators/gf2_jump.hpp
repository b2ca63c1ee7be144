// Jumps of a linear generator over GF(2) (xoshiro, xoroshiro, xorshift):
// a state of 64 W bits whose step T is linear, so that T^n s is p_n(T) s
// with p_n(x) = x^n mod p(x), p the characteristic polynomial of T. The
// polynomial is found once from the generator's own step, by
// Berlekamp-Massey on 2 64 W bits of one state bit; x^n mod p by repeated
// squaring, O(log n) products; and p_n(T) s by 64 W steps of the state. The
// published jump functions are this with p_n for n = 2^64, 2^128, 2^192
// written out as constants.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace generators {

template <std::size_t W>
class Gf2Jump {
 public:
  static constexpr int degree = 64 * static_cast<int>(W);
  using State = std::array<std::uint64_t, W>;
  // A polynomial of degree below 64 W: bit b of word w the coefficient of
  // x^(64 w + b), as the published jump constants are written.
  using Residue = std::array<std::uint64_t, W>;
  using Step = State (*)(State);

  // Finds the characteristic polynomial of `step`; requires a step whose
  // polynomial has degree 64 W and is irreducible (every full-period
  // generator's is primitive).
  explicit Gf2Jump(Step step) : step_(step), modulus_low_(characteristic_low(step)) {}

  // The low 64 W coefficients of p(x) = x^(64 W) + ...
  const Residue& characteristic_polynomial() const { return modulus_low_; }

  // x^n mod p.
  Residue power(std::uint64_t n) const {
    Residue result{};
    result[0] = 1;
    for (int bit = 63; bit >= 0; --bit) {
      result = product(result, result);
      if ((n >> bit) & 1) result = times_x(result);
    }
    return result;
  }

  // x^(2^e) mod p, by e squarings of x.
  Residue power_of_two(int e) const {
    Residue result{};
    result[0] = 2;
    for (int i = 0; i < e; ++i) result = product(result, result);
    return result;
  }

  // q(T) s: the state `s` moved on by the steps that q stands for.
  State apply(const Residue& q, State s) const {
    State sum{};
    for (int i = 0; i < degree; ++i) {
      if ((q[static_cast<std::size_t>(i / 64)] >> (i % 64)) & 1) {
        for (std::size_t w = 0; w < W; ++w) sum[w] ^= s[w];
      }
      s = step_(s);
    }
    return sum;
  }

  // T^n s, in O(log n) products and 64 W steps.
  State jump(const State& s, std::uint64_t n) const { return apply(power(n), s); }

 private:
  // a x mod p.
  Residue times_x(Residue a) const {
    const bool carry = (a[W - 1] >> 63) != 0;
    for (std::size_t w = W - 1; w > 0; --w) a[w] = (a[w] << 1) | (a[w - 1] >> 63);
    a[0] <<= 1;
    if (carry) {
      for (std::size_t w = 0; w < W; ++w) a[w] ^= modulus_low_[w];
    }
    return a;
  }

  // a b mod p, Horner's rule over the bits of a from the top.
  Residue product(const Residue& a, const Residue& b) const {
    Residue result{};
    for (int i = degree - 1; i >= 0; --i) {
      result = times_x(result);
      if ((a[static_cast<std::size_t>(i / 64)] >> (i % 64)) & 1) {
        for (std::size_t w = 0; w < W; ++w) result[w] ^= b[w];
      }
    }
    return result;
  }

  // Berlekamp-Massey on bit 0 of word 0 along the states from a fixed
  // nonzero start; the shortest recurrence s_n = c_1 s_(n-1) + ... + c_L
  // s_(n-L) has p(x) = x^L + c_1 x^(L-1) + ... + c_L.
  static Residue characteristic_low(Step step) {
    const int length = 2 * degree;
    std::vector<std::uint8_t> bits(static_cast<std::size_t>(length));
    State s{};
    for (std::size_t w = 0; w < W; ++w) s[w] = 0x9e3779b97f4a7c15u * (w + 1);
    for (auto& bit : bits) {
      bit = static_cast<std::uint8_t>(s[0] & 1);
      s = step(s);
    }
    std::vector<std::uint8_t> c(static_cast<std::size_t>(length + 1)), b(c.size());
    c[0] = b[0] = 1;
    int order = 0;
    int shift = 1;
    for (int n = 0; n < length; ++n) {
      std::uint8_t discrepancy = bits[static_cast<std::size_t>(n)];
      for (int i = 1; i <= order; ++i) {
        discrepancy ^= c[static_cast<std::size_t>(i)] & bits[static_cast<std::size_t>(n - i)];
      }
      if (discrepancy == 0) {
        ++shift;
        continue;
      }
      const std::vector<std::uint8_t> previous = c;
      for (std::size_t i = 0; i + static_cast<std::size_t>(shift) < c.size(); ++i) {
        c[i + static_cast<std::size_t>(shift)] ^= b[i];
      }
      if (2 * order <= n) {
        order = n + 1 - order;
        b = previous;
        shift = 1;
      } else {
        ++shift;
      }
    }
    if (order != degree) throw std::logic_error("linear step of unexpected degree");
    Residue low{};
    for (int j = 0; j < degree; ++j) {
      if (c[static_cast<std::size_t>(degree - j)]) {
        low[static_cast<std::size_t>(j / 64)] |= std::uint64_t{1} << (j % 64);
      }
    }
    return low;
  }

  Step step_;
  Residue modulus_low_;
};

}  // namespace generators
