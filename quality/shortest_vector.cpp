#include "quality/shortest_vector.hpp"

#include <cassert>

#include "generators/modulus.hpp"

namespace quality::lattice {

namespace mp = boost::multiprecision;

namespace {

// round(n / d) to nearest, halves up; requires d > 0.
//   (7, 2) -> 4, (-7, 2) -> -3, (5, 3) -> 2.
Int round_divide(const Int& n, const Int& d) {
  const Int twice = 2 * n + d;
  const Int twice_d = 2 * d;
  Int q = twice / twice_d;  // truncates toward zero
  if (twice % twice_d != 0 && twice < 0) --q;
  return q;
}

void add_multiple(Vector& x, const Int& q, const Vector& y, int t) {
  for (int i = 0; i < t; ++i) x[i] += q * y[i];
}

// The search of S8 to S10 in `Number`: 64-bit integers when the bounds show
// that no partial sum leaves 62 bits, else the checked 128-bit type.
template <typename Number>
void search_box_in(const Bases& bases, const SearchBounds& bounds, Shortest& shortest) {
  const int t = bases.dimension;
  std::array<std::array<Number, largest_dimension>, largest_dimension> u{};
  std::array<Number, largest_dimension> z{};
  for (int j = 0; j < t; ++j) {
    z[j] = bounds.z[j].template convert_to<Number>();
    for (int i = 0; i < t; ++i) u[j][i] = bases.U[j][i].template convert_to<Number>();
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

}  // namespace

Int dot(const Vector& x, const Vector& y, int t) {
  Int sum = 0;
  for (int i = 0; i < t; ++i) sum += x[i] * y[i];
  return sum;
}

void Shortest::offer(const Vector& candidate, const Int& candidate_squared) {
  if (candidate_squared < length_squared) {
    length_squared = candidate_squared;
    vector = candidate;
  }
}

Bases two_dimensional_bases(std::uint64_t a, std::uint64_t m, Shortest& shortest) {
  assert(generators::Modulus::valid(m) && a >= 1 && a < m);
  const Int M = m;
  // S1: Euclid's algorithm on m and a, with h = a p (mod m) and h' = a p'
  // (mod m) throughout; (-h, p) is a lattice vector of squared length
  // h^2 + p^2.
  Int h = a, h_prime = M, p = 1, p_prime = 0;
  shortest = Shortest{1 + Int(a) * a, {-Int(a), 1}};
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
  // S3: one more candidate, then the basis U and its dual V.
  u -= h;
  v -= p;
  if (u * u + v * v < shortest.length_squared) {
    shortest.length_squared = u * u + v * v;
    shortest.vector = {-u, v};
    h_prime = u;
    p_prime = v;
  }
  Bases bases;
  bases.multiplier = a;
  bases.modulus = m;
  bases.dimension = 2;
  bases.power = a;
  bases.U[0] = {-h, p};
  bases.U[1] = {-h_prime, p_prime};
  bases.V[0] = {p_prime, h_prime};
  bases.V[1] = {-p, -h};
  // h' p - h p' = +-m; the sign of V makes the pairing +m.
  if (dot(bases.U[0], bases.V[0], 2) < 0) {
    for (Vector* w : {&bases.V[0], &bases.V[1]})
      for (Int& c : *w) c = -c;
  }
  assert(dot(bases.U[0], bases.V[0], 2) == M && dot(bases.U[1], bases.V[1], 2) == M &&
         dot(bases.U[0], bases.V[1], 2) == 0 && dot(bases.U[1], bases.V[0], 2) == 0);
  return bases;
}

void extend_bases(Bases& bases, Shortest& shortest) {
  assert(bases.dimension >= 2 && bases.dimension < largest_dimension);
  // U_t = (-a^(t-1), 0, .., 0, 1) is in the lattice; each V_i gains the
  // component that keeps it orthogonal to U_t, and U_t adds multiples of
  // the U_i to stay orthogonal to the V_i; V_t = (0, .., 0, m).
  const Int M = bases.modulus;
  const int last = bases.dimension;
  const int t = last + 1;
  bases.power = bases.power * bases.multiplier % M;
  const Int& r = bases.power;
  bases.U[last] = Vector{};
  bases.U[last][0] = -r;
  bases.U[last][last] = 1;
  bases.V[last] = Vector{};
  bases.V[last][last] = M;
  for (int i = 0; i < last; ++i) {
    const Int q = round_divide(bases.V[i][0] * r, M);
    bases.V[i][last] = bases.V[i][0] * r - q * M;
    add_multiple(bases.U[last], q, bases.U[i], t);
  }
  bases.dimension = t;
  shortest.offer(bases.U[last], dot(bases.U[last], bases.U[last], t));
}

void reduce_pairwise(Bases& bases, Shortest& shortest) {
  const int t = bases.dimension;
  const int last = t - 1;
  int j = 0, k = last;
  while (true) {
    const Int vj = dot(bases.V[j], bases.V[j], t);
    for (int i = 0; i < t; ++i) {
      if (i == j) continue;
      const Int vij = dot(bases.V[i], bases.V[j], t);
      if (2 * abs(vij) > vj) {
        const Int q = round_divide(vij, vj);
        add_multiple(bases.V[i], -q, bases.V[j], t);
        add_multiple(bases.U[j], q, bases.U[i], t);
        shortest.offer(bases.U[j], dot(bases.U[j], bases.U[j], t));
        k = j;
      }
    }
    j = j == last ? 0 : j + 1;
    if (j == k) break;
  }
}

SearchBounds search_bounds(const Bases& bases, const Shortest& shortest) {
  // The bounds' product, and the reach of the partial sums, may exceed 128
  // bits: both in unbounded integers.
  const int t = bases.dimension;
  const std::uint64_t m = bases.modulus;
  SearchBounds bounds;
  mp::cpp_int reach = 0;  // a bound on every partial sum's squared length
  std::array<mp::cpp_int, largest_dimension> component_bound{};
  for (int j = 0; j < t; ++j) {
    const mp::cpp_int product = mp::cpp_int(dot(bases.V[j], bases.V[j], t)) *
                                mp::cpp_int(shortest.length_squared) / (mp::cpp_int(m) * m);
    bounds.z[j] = static_cast<Int>(mp::sqrt(product));
    for (int i = 0; i < t; ++i) {
      component_bound[i] += mp::cpp_int(bounds.z[j]) * mp::cpp_int(abs(bases.U[j][i]));
    }
  }
  for (int i = 0; i < t; ++i) reach += component_bound[i] * component_bound[i];
  bounds.fits_64_bits = reach < (mp::cpp_int(1) << 62);
  return bounds;
}

void search_box(const Bases& bases, const SearchBounds& bounds, Shortest& shortest) {
  if (bounds.fits_64_bits) {
    search_box_in<std::int64_t>(bases, bounds, shortest);
  } else {
    search_box_in<Int>(bases, bounds, shortest);
  }
}

}  // namespace quality::lattice
