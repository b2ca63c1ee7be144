#include "quality/hyperplanes.hpp"

#include <array>
#include <boost/multiprecision/cpp_int.hpp>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "quality/factorization.hpp"
#include "quality/shortest_vector.hpp"
#include "support/arithmetic.hpp"

namespace quality {
namespace {

namespace mp = boost::multiprecision;

// The largest t-th root of n not above it (floor), for n >= 0, t >= 1.
mp::cpp_int integer_root(const mp::cpp_int& n, unsigned t) {
  if (n < 2) return n;
  // Start above the root: 2^ceil(bits / t) > n^(1/t), then Newton's steps
  // decrease monotonically to the floor of the root.
  const unsigned bits = static_cast<unsigned>(mp::msb(n)) + 1;
  mp::cpp_int x = mp::cpp_int(1) << ((bits + t - 1) / t);
  while (true) {
    // next = ((t - 1) x + n / x^(t-1)) / t, each step a named value.
    const mp::cpp_int power = mp::pow(x, t - 1);
    mp::cpp_int next = n / power;
    next += x * (t - 1);
    next /= t;
    if (next >= x) return x;
    x = next;
  }
}

// S_t = (nu^2t / (gamma_t^t m^2))^(1/2t), from the exact integers: the root
// of the rational times 2^(2t 60), truncated, gives S_t 2^60 within one unit,
// converted to double once. The same bits on every host.
double figure_of_merit(std::uint64_t nu_squared, std::uint64_t m, int t) {
  const HermitePower gamma = hermite_constant_power(t);
  const unsigned exponent = static_cast<unsigned>(2 * t);
  mp::cpp_int numerator = mp::pow(mp::cpp_int(nu_squared), static_cast<unsigned>(t));
  numerator *= gamma.denominator;
  numerator <<= 60 * exponent;
  const mp::cpp_int denominator = mp::cpp_int(gamma.numerator) * m * m;
  const mp::cpp_int root = integer_root(numerator / denominator, exponent);
  const auto scaled = root.convert_to<std::uint64_t>();  // below 2^61: S_t <= 1
  return support::store_double(static_cast<double>(scaled) * 0x1p-60);
}

// Knuth's mu_t = pi^(t/2) nu^t / ((t/2)! m), from the product of its
// factors in double, each rounded once.
double knuth_mu(std::uint64_t nu_squared, std::uint64_t m, int t) {
  const double nu2 = static_cast<double>(nu_squared);  // exact: below 2^53
  // pi^(t/2) / (t/2)!: pi^k / k! for t = 2k, and pi^k 2^(k+1) / (1 3 5 .. t)
  // for t = 2k + 1 (the half-integer factorial holds sqrt(pi)): 4 pi / 3 for t = 3.
  double factor = 1;
  const int k = t / 2;
  for (int i = 1; i <= k; ++i) factor = support::store_double(factor * std::numbers::pi / i);
  double nu_power = 1;  // nu^t
  for (int i = 0; i < k; ++i) nu_power = support::store_double(nu_power * nu2);
  if (t % 2 == 1) {
    // pi^k 2^(k+1) / t!! = (pi^k / k!) 2^(k+1) k! / t!!.
    for (int i = 1; i <= k; ++i) factor = support::store_double(factor * i);
    factor = support::store_double(factor * std::ldexp(1.0, k + 1));
    for (int odd = 3; odd <= t; odd += 2) factor = support::store_double(factor / odd);
    nu_power = support::store_double(nu_power * std::sqrt(nu2));
  }
  return support::store_double(support::store_double(factor * nu_power) / static_cast<double>(m));
}

LatticeDimension describe(int t, const lattice::Shortest& shortest, std::uint64_t m) {
  LatticeDimension result;
  result.dimension = t;
  result.nu_squared = shortest.length_squared.convert_to<std::uint64_t>();
  std::uint64_t absolute_sum = 0;
  for (int i = 0; i < t; ++i) {
    const auto component = shortest.vector[i].convert_to<std::int64_t>();
    result.shortest_vector.push_back(component);
    absolute_sum += static_cast<std::uint64_t>(component < 0 ? -component : component);
  }
  result.hyperplanes = absolute_sum - 1;
  result.distance = support::store_double(1.0 / std::sqrt(static_cast<double>(result.nu_squared)));
  result.figure_of_merit = figure_of_merit(result.nu_squared, m, t);
  result.mu = knuth_mu(result.nu_squared, m, t);
  return result;
}

}  // namespace

HermitePower hermite_constant_power(int dimension) {
  // gamma_t^t for t = 2 .. 8 (Blichfeldt, Korkine and Zolotarev, Mordell):
  // the densest lattice packings are known exactly up to dimension 8.
  static constexpr HermitePower table[] = {{4, 3},  {2, 1},  {4, 1},  {8, 1},
                                           {64, 3}, {64, 1}, {256, 1}};
  assert(dimension >= 2 && dimension <= 8);
  return table[dimension - 2];
}

SpectralTest spectral_test(std::uint64_t a, std::uint64_t m, int largest) {
  assert(generators::Modulus::valid(m) && a >= 1 && a < m);
  assert(largest >= smallest_dimension && largest <= largest_dimension);
  SpectralTest result;
  result.multiplier = a;
  result.modulus = m;

  lattice::Shortest shortest;
  lattice::Bases bases = lattice::two_dimensional_bases(a, m, shortest);  // S1 to S3
  result.dimensions.push_back(describe(2, shortest, m));
  for (int t = 3; t <= largest; ++t) {
    lattice::extend_bases(bases, shortest);                                         // S4
    lattice::reduce_pairwise(bases, shortest);                                      // S5, S6
    lattice::search_box(bases, lattice::search_bounds(bases, shortest), shortest);  // S7 to S10
    result.dimensions.push_back(describe(t, shortest, m));
  }

  result.worst_dimension = result.dimensions.front().dimension;
  result.worst_figure_of_merit = result.dimensions.front().figure_of_merit;
  for (const LatticeDimension& d : result.dimensions) {
    if (d.figure_of_merit < result.worst_figure_of_merit) {
      result.worst_figure_of_merit = d.figure_of_merit;
      result.worst_dimension = d.dimension;
    }
  }
  return result;
}

SpectralTest spectral_test_of(const CongruentialParameters& parameters, int largest) {
  // The states are g y with g = gcd(start, m) and y <- a y mod m / g: the
  // t-tuples x / m = y / (m / g) lie on the lattice of modulus m / g.
  std::uint64_t m =
      parameters.modulus / greatest_common_divisor(parameters.start, parameters.modulus);
  LatticeKind lattice = LatticeKind::full_modulus;
  const bool power_of_two = (m & (m - 1)) == 0;
  if (power_of_two && m >= 8 && parameters.multiplier % 8 == 5) {
    // 663608941 = 5 mod 8 -> the lattice of 663608941 mod 2^30.
    m /= 4;
    lattice = LatticeKind::quarter_modulus;
  }
  SpectralTest result = spectral_test(parameters.multiplier % m, m, largest);
  result.lattice = lattice;
  return result;
}

}  // namespace quality
