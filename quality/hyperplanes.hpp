// The lattice test (Knuth's test of the hyperplanes): for t = 2 .. T, the shortest nonzero integer
// vector s with s1 + s2 a + ... + st a^(t-1) = 0 mod m, whose length nu_t is the reciprocal of the
// largest distance between adjacent parallel hyperplanes that hold every overlapping t-tuple (x_n,
// .., x_(n+t-1)) / m. Exact: the reduction and the search work in integers throughout (Knuth's
// Algorithm S, TAOCP vol. 2, 3.3.4), so nu_t^2 is never rounded.
#pragma once

#include <cstdint>
#include <vector>

#include "quality/generator_parameters.hpp"

namespace quality {

// The result of one dimension t.
struct LatticeDimension {
  int dimension = 0;                          // t
  std::uint64_t nu_squared = 0;               // nu_t^2, exact
  std::vector<std::int64_t> shortest_vector;  // one s of length nu_t, s1 .. st
  // The number of hyperplanes s . u = k (k whole) that meet the open unit
  // cube: |s1| + .. + |st| - 1, so every t-tuple lies on at most that many.
  std::uint64_t hyperplanes = 0;
  double distance = 0;         // 1 / nu_t, the distance between adjacent hyperplanes
  double figure_of_merit = 0;  // S_t = nu_t / (gamma_t^(1/2) m^(1/t)), in (0, 1]
  double mu = 0;               // Knuth's mu_t = pi^(t/2) nu_t^t / ((t/2)! m)
};

// Which lattice was tested.
enum class LatticeKind {
  // The states' own lattice: modulus m (over the orbit's modulus m / gcd(start, m)).
  full_modulus,
  // A power-of-two modulus with a multiplier 5 mod 8: every state is the
  // start mod 4 plus 4 y with y <- a y + c mod m/4, so the t-tuples lie on a
  // shifted copy of the lattice of a modulo m/4, which is the one tested.
  quarter_modulus,
};

struct SpectralTest {
  std::uint64_t multiplier = 0;  // a and m of the lattice tested
  std::uint64_t modulus = 0;
  LatticeKind lattice = LatticeKind::full_modulus;
  std::vector<LatticeDimension> dimensions;  // t = 2 .. T in order
  int worst_dimension = 0;                   // the t of the smallest S_t
  double worst_figure_of_merit = 0;          // min S_t
};

// The lattice test (Knuth's test of the hyperplanes) of the lattice of a modulo m for t = 2 ..
// largest; requires 2 <= m <= 2^32, 1 <= a < m and 2 <= largest <= 8.
SpectralTest spectral_test(std::uint64_t a, std::uint64_t m, int largest);

// The lattice test (Knuth's test of the hyperplanes) of a generator's t-tuples (see LatticeKind);
// requires parameters that have no generators::parameter_problem and 2 <= largest <= 8.
SpectralTest spectral_test_of(const CongruentialParameters& parameters, int largest);

// gamma_t^t, exact for t = 2 .. 8: 4/3, 2, 4, 8, 64/3, 64, 256.
struct HermitePower {
  std::uint64_t numerator;
  std::uint64_t denominator;
};
HermitePower hermite_constant_power(int dimension);

}  // namespace quality
