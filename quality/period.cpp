#include "quality/period.hpp"

#include <cassert>

#include "generators/modulus.hpp"

namespace quality {
namespace {

// phi(n) from the factors of n: the product of p^(k-1) (p - 1).
std::uint64_t euler_phi(const std::vector<PrimePower>& factors) {
  std::uint64_t phi = 1;
  for (const PrimePower& factor : factors) {
    phi *= factor.prime - 1;
    for (unsigned i = 1; i < factor.exponent; ++i) phi *= factor.prime;
  }
  return phi;
}

std::uint64_t lcm(std::uint64_t a, std::uint64_t b) {
  return a / greatest_common_divisor(a, b) * b;
}

bool is_power_of_two(std::uint64_t n) {
  return n != 0 && (n & (n - 1)) == 0;
}

// The order of the odd a modulo 2^k: the least 2^j with a^(2^j) = 1, by
// squaring; requires 2^k = n <= 2^32.
std::uint64_t power_of_two_order(std::uint64_t a, std::uint64_t n) {
  std::uint64_t order = 1;
  std::uint64_t power = a % n;
  if (n == 1) return 1;
  const generators::Modulus modulus(n);
  while (power != 1) {
    power = modulus.multiply(power, power);
    order *= 2;
  }
  return order;
}

}  // namespace

std::uint64_t multiplicative_order(std::uint64_t a, std::uint64_t n) {
  assert(n >= 1 && n <= generators::Modulus::largest && greatest_common_divisor(a % n, n) == 1);
  if (n == 1) return 1;
  const generators::Modulus modulus(n);
  a %= n;
  if (is_power_of_two(n)) return power_of_two_order(a, n);
  // The order divides phi(n); strike each prime from it while a^(order/p) = 1.
  std::uint64_t order = euler_phi(factorize(n));
  for (const std::uint64_t p : prime_divisors(order)) {
    while (order % p == 0 && modulus.power(a, order / p) == 1) order /= p;
  }
  return order;
}

std::uint64_t carmichael(std::uint64_t n) {
  assert(n >= 1 && n <= generators::Modulus::largest);
  std::uint64_t result = 1;
  for (const PrimePower& factor : factorize(n)) {
    std::uint64_t part = 1;
    if (factor.prime == 2) {
      // 2 -> 1, 4 -> 2, 2^k -> 2^(k-2).
      part = factor.exponent <= 2 ? factor.exponent : std::uint64_t{1} << (factor.exponent - 2);
    } else {
      part = euler_phi({factor});
    }
    result = lcm(result, part);
  }
  return result;
}

Period period_of(const CongruentialParameters& parameters) {
  const std::uint64_t m = parameters.modulus;
  Period period;
  period.modulus_of_orbit = m / greatest_common_divisor(parameters.start, m);
  period.length = multiplicative_order(parameters.multiplier, period.modulus_of_orbit);
  period.largest = carmichael(m);
  period.length_factors = factorize(period.length);
  if (is_prime(m)) {
    period.rule = PeriodRule::prime_modulus;
  } else if (is_power_of_two(m)) {
    period.rule = PeriodRule::power_of_two_modulus;
  } else {
    period.rule = PeriodRule::composite_modulus;
  }
  return period;
}

}  // namespace quality
