// The steps of the spectral test on the lattice of a multiplier a modulo m,
// each a function of its own so that each can be checked alone: the
// two-dimensional bases by Euclid's algorithm, the extension of both bases
// by one dimension, the pairwise reduction, the search bounds and the
// search box (Knuth's Algorithm S, TAOCP vol. 2, 3.3.4, steps S1 to S10).
// Every number is an exact integer.
#pragma once

#include <array>
#include <boost/multiprecision/cpp_int.hpp>
#include <cstdint>

#include "quality/generator_parameters.hpp"

namespace quality::lattice {

// The reduction's numbers: basis vectors of modulus up to 2^32 have
// components and dot products far below 2^127 (dot products of vectors
// whose components stay below m^2); a checked type turns any overflow into
// an exception instead of a wrong result.
using Int = boost::multiprecision::checked_int128_t;
using Vector = std::array<Int, largest_dimension>;

// x . y over the first t components.
Int dot(const Vector& x, const Vector& y, int t);

// The shortest lattice vector found so far.
struct Shortest {
  Int length_squared;
  Vector vector{};
  // Keeps `candidate` when it is shorter.
  void offer(const Vector& candidate, const Int& candidate_squared);
};

// A basis U of the lattice of t-tuples {s : s1 + s2 a + .. + st a^(t-1) = 0
// mod m} and its dual V, with U_i . V_j = m [i = j], in their first t
// components; r = a^(t-1) mod m.
struct Bases {
  std::uint64_t multiplier = 0;
  std::uint64_t modulus = 0;
  int dimension = 0;
  Int power;  // a^(t-1) mod m
  std::array<Vector, largest_dimension> U{};
  std::array<Vector, largest_dimension> V{};
};

// S1 to S3: the bases of dimension 2 by Euclid's algorithm on m and a,
// and the shortest vector of that lattice, exactly; requires 2 <= m <= 2^32
// and 1 <= a < m.
Bases two_dimensional_bases(std::uint64_t a, std::uint64_t m, Shortest& shortest);

// S4: both bases one dimension larger; the new U_t is offered as a
// candidate (a shorter vector of dimension t - 1, padded with 0, stays in
// the lattice, so the shortest so far remains a bound). Requires
// bases.dimension < largest_dimension.
void extend_bases(Bases& bases, Shortest& shortest);

// S5, S6: V_i -= q V_j and U_j += q U_i with q = round(V_i . V_j / V_j . V_j)
// until a whole round changes nothing; afterwards 2 |V_i . V_j| <= V_j . V_j
// for every i != j. Every changed U_j is offered as a candidate.
void reduce_pairwise(Bases& bases, Shortest& shortest);

// S7: z_j = floor(sqrt(V_j . V_j s / m^2)) for the squared length s of the
// shortest so far: every lattice vector Y = sum X_j U_j with Y . Y <= s has
// |X_j| <= z_j (X_j = Y . V_j / m). fits_64_bits says that no partial sum of
// the search leaves 62 bits, so the search may run in 64-bit integers.
struct SearchBounds {
  std::array<Int, largest_dimension> z{};
  bool fits_64_bits = false;
};
SearchBounds search_bounds(const Bases& bases, const Shortest& shortest);

// S8 to S10: every combination sum X_j U_j with |X_j| <= z_j (half of the
// box: -Y is as long as Y) offered as a candidate.
void search_box(const Bases& bases, const SearchBounds& bounds, Shortest& shortest);

}  // namespace quality::lattice
