#include "quality/spectral.hpp"

#include <array>
#include <boost/multiprecision/cpp_int.hpp>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "quality/factorization.hpp"
#include "support/arithmetic.hpp"

namespace quality {
namespace {

namespace mp = boost::multiprecision;

// The reduction's numbers: basis vectors of modulus up to 2^32 have
// components and dot products far below 2^127 (dot products of vectors
// whose components stay below m^2); a checked type turns any overflow into
// an exception instead of a wrong result.
using Int = mp::checked_int128_t;
using Vector = std::array<Int, largest_dimension>;

// round(n / d) to nearest, halves up; requires d > 0.
//   (7, 2) -> 4, (-7, 2) -> -3, (5, 3) -> 2.
Int round_divide(const Int& n, const Int& d) {
  const Int twice = 2 * n + d;
  const Int twice_d = 2 * d;
  Int q = twice / twice_d;  // truncates toward zero
  if (twice % twice_d != 0 && twice < 0) --q;
  return q;
}

Int dot(const Vector& x, const Vector& y, int t) {
  Int sum = 0;
  for (int i = 0; i < t; ++i) sum += x[i] * y[i];
  return sum;
}

void add_multiple(Vector& x, const Int& q, const Vector& y, int t) {
  for (int i = 0; i < t; ++i) x[i] += q * y[i];
}

// The shortest vector found so far.
struct Shortest {
  Int length_squared;
  Vector vector{};
  void offer(const Vector& candidate, const Int& candidate_squared) {
    if (candidate_squared < length_squared) {
      length_squared = candidate_squared;
      vector = candidate;
    }
  }
};

// Steps S7 to S10: the shortest vector of the lattice spanned by U, given
// the dual basis V (U_i . V_j = m [i = j]), searched over every combination
// sum X_j U_j with |X_j| <= z_j = floor(sqrt(V_j . V_j s / m^2)), the bound
// any vector of squared length s has (X_j = Y . V_j / m). Only half the box
// is visited: the first nonzero X_j is positive, since -Y is as long as Y.
// The search runs in `Number`: 64-bit integers when the bounds show that no
// partial sum leaves 62 bits, else the checked 128-bit type.
template <typename Number>
void search_box(const std::array<Vector, largest_dimension>& U, const std::array<Int, 8>& bounds,
                int t, Shortest& shortest) {
  std::array<std::array<Number, largest_dimension>, largest_dimension> u{};
  std::array<Number, largest_dimension> z{};
  for (int j = 0; j < t; ++j) {
    z[j] = bounds[j].template convert_to<Number>();
    for (int i = 0; i < t; ++i) u[j][i] = U[j][i].template convert_to<Number>();
  }
  Number best = shortest.length_squared.template convert_to<Number>();
  std::array<Number, largest_dimension> best_vector{};
  bool improved = false;
  std::array<Number, largest_dimension> X{};
  std::array<Number, largest_dimension> Y{};
  int k = t - 1;  // 0-based levels
  while (true) {
    // S8: advance X_k, or S10 when its run is over.
    if (X[k] == z[k]) {
      if (k == 0) break;
      --k;
      continue;
    }
    ++X[k];
    for (int i = 0; i < t; ++i) Y[i] += u[k][i];
    // S9: every deeper level restarts at -z.
    for (++k; k < t; ++k) {
      X[k] = -z[k];
      for (int i = 0; i < t; ++i) Y[i] -= 2 * z[k] * u[k][i];
    }
    Number length = 0;
    for (int i = 0; i < t; ++i) length += Y[i] * Y[i];
    if (length < best) {
      best = length;
      best_vector = Y;
      improved = true;
    }
    k = t - 1;  // S10 from the deepest level
  }
  if (improved) {
    Vector found{};
    for (int i = 0; i < t; ++i) found[i] = Int(best_vector[i]);
    shortest.offer(found, Int(best));
  }
}

// The largest t-th root of n not above it (floor), for n >= 0, t >= 1.
mp::cpp_int integer_root(const mp::cpp_int& n, unsigned t) {
  if (n < 2) return n;
  // Start above the root: 2^ceil(bits / t) > n^(1/t), then Newton's steps
  // decrease monotonically to the floor of the root.
  const unsigned bits = static_cast<unsigned>(mp::msb(n)) + 1;
  mp::cpp_int x = mp::cpp_int(1) << ((bits + t - 1) / t);
  while (true) {
    const mp::cpp_int next = ((t - 1) * x + n / mp::pow(x, t - 1)) / t;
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

LatticeDimension describe(int t, const Shortest& shortest, std::uint64_t m) {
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
  const Int M = m;

  // S1: the two-dimensional lattice by Euclid's algorithm on m and a, with
  // h = a p (mod m) and h' = a p' (mod m) throughout; (-h, p) is a lattice
  // vector of squared length h^2 + p^2.
  Int h = a, h_prime = M, p = 1, p_prime = 0;
  Shortest shortest{1 + Int(a) * a, {-Int(a), 1}};
  Int u = 0, v = 0;
  // S2: Euclidean steps while they shorten the vector.
  while (true) {
    const Int q = h_prime / h;
    u = h_prime - q * h;
    v = p_prime - q * p;
    const Int length = u * u + v * v;
    if (!(length < shortest.length_squared)) break;
    shortest.length_squared = length;
    shortest.vector = {-u, v};
    h_prime = h;
    h = u;
    p_prime = p;
    p = v;
  }
  // S3: one more candidate, then the basis U and its dual V (U_i . V_j = m [i = j]).
  u -= h;
  v -= p;
  if (u * u + v * v < shortest.length_squared) {
    shortest.length_squared = u * u + v * v;
    shortest.vector = {-u, v};
    h_prime = u;
    p_prime = v;
  }
  std::array<Vector, largest_dimension> U{}, V{};
  U[0] = {-h, p};
  U[1] = {-h_prime, p_prime};
  V[0] = {p_prime, h_prime};
  V[1] = {-p, -h};
  // h' p - h p' = +-m; the sign of V makes the pairing +m.
  if (dot(U[0], V[0], 2) < 0) {
    for (Vector* w : {&V[0], &V[1]})
      for (Int& c : *w) c = -c;
  }
  assert(dot(U[0], V[0], 2) == M && dot(U[1], V[1], 2) == M && dot(U[0], V[1], 2) == 0 &&
         dot(U[1], V[0], 2) == 0);
  result.dimensions.push_back(describe(2, shortest, m));

  Int r = a;  // a^(t-1) mod m
  for (int t = 3; t <= largest; ++t) {
    // S4: extend both bases by one dimension. U_t = (-a^(t-1), 0, .., 0, 1)
    // is in the lattice; each V_i gains the component that keeps it
    // orthogonal to U_t, and U_t adds multiples of the U_i to stay
    // orthogonal to the V_i; V_t = (0, .., 0, m).
    r = r * a % M;
    const int last = t - 1;
    U[last] = Vector{};
    U[last][0] = -r;
    U[last][last] = 1;
    V[last] = Vector{};
    V[last][last] = M;
    for (int i = 0; i < last; ++i) {
      const Int q = round_divide(V[i][0] * r, M);
      V[i][last] = V[i][0] * r - q * M;
      add_multiple(U[last], q, U[i], t);
    }
    // A vector of dimension t - 1 padded with 0 stays in the lattice, so
    // nu_t <= nu_(t-1) and the shortest so far is the search's first bound.
    shortest.offer(U[last], dot(U[last], U[last], t));
    // S5, S6: pairwise reduction, V_i -= q V_j and U_j += q U_i, until a full
    // round over j changes nothing.
    int j = 0, k = last;
    while (true) {
      const Int vj = dot(V[j], V[j], t);
      for (int i = 0; i < t; ++i) {
        if (i == j) continue;
        const Int vij = dot(V[i], V[j], t);
        if (2 * abs(vij) > vj) {
          const Int q = round_divide(vij, vj);
          add_multiple(V[i], -q, V[j], t);
          add_multiple(U[j], q, U[i], t);
          shortest.offer(U[j], dot(U[j], U[j], t));
          k = j;
        }
      }
      j = j == last ? 0 : j + 1;
      if (j == k) break;
    }
    // S7: the search bounds z_j = floor(sqrt(V_j . V_j s / m^2)), whose
    // product may exceed 128 bits.
    std::array<Int, 8> bounds{};
    mp::cpp_int reach = 0;  // a bound on every partial sum's squared length
    std::array<mp::cpp_int, largest_dimension> component_bound{};
    for (int jj = 0; jj < t; ++jj) {
      const mp::cpp_int product = mp::cpp_int(dot(V[jj], V[jj], t)) *
                                  mp::cpp_int(shortest.length_squared) / (mp::cpp_int(m) * m);
      bounds[jj] = static_cast<Int>(mp::sqrt(product));
      for (int i = 0; i < t; ++i) {
        component_bound[i] += mp::cpp_int(bounds[jj]) * mp::cpp_int(abs(U[jj][i]));
      }
    }
    for (int i = 0; i < t; ++i) reach += component_bound[i] * component_bound[i];
    // S8 to S10.
    if (reach < (mp::cpp_int(1) << 62)) {
      search_box<std::int64_t>(U, bounds, t, shortest);
    } else {
      search_box<Int>(U, bounds, t, shortest);
    }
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
