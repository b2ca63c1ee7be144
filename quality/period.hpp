// The period of a multiplicative congruential sequence from the structure
// of its modulus: the order of the multiplier in the group of units.
#pragma once

#include <cstdint>
#include <vector>

#include "quality/factorization.hpp"
#include "quality/generator_parameters.hpp"

namespace quality {

// How the period was found.
enum class PeriodRule {
  prime_modulus,         // the order of a divides m - 1, whose factors decide it
  power_of_two_modulus,  // the order of a modulo 2^k is a power of two, found by squaring
  composite_modulus,     // the order of a divides phi(m'), m' = m / gcd(start, m)
};

struct Period {
  std::uint64_t length = 0;  // steps until the start comes back
  PeriodRule rule = PeriodRule::prime_modulus;
  std::uint64_t modulus_of_orbit =
      0;                      // m' = m / gcd(start, m): the states are start times units mod m'
  std::uint64_t largest = 0;  // the longest period any multiplier and start reach: lambda(m)
  std::vector<PrimePower> length_factors;  // the factorisation of `length`

  bool is_largest() const { return length == largest; }
};

// The order of a modulo n: the least k >= 1 with a^k = 1 mod n; requires
// 1 <= n <= 2^32 and a prime to n (for n = 1 the order is 1).
//   multiplicative_order(16807, 2147483647) -> 2147483646,
//   multiplicative_order(65539, 2^31) -> 2^29.
std::uint64_t multiplicative_order(std::uint64_t a, std::uint64_t n);

// Carmichael's lambda(n): the largest order of a unit modulo n, the lcm of
// p^(k-1) (p - 1) over odd prime powers and 1, 2, 2^(k-2) for 2, 4, 2^k
// (k >= 3); requires 1 <= n <= 2^32.   lambda(2^32) -> 2^30.
std::uint64_t carmichael(std::uint64_t n);

// The period of the sequence from its start; requires 2 <= m <= 2^32 and a
// prime to m (any start, even one sharing a factor with m). After n steps the state is a^n x mod m,
// which equals x exactly when a^n = 1 modulo m / gcd(x, m).
Period period_of(const CongruentialParameters& parameters);

}  // namespace quality
