// The data of the pictures: the overlapping pairs (u_n, u_(n+1)) of a
// generator that fall in a small square, where the lines of the lattice
// show, and the figures of merit per dimension. The pairs are found
// exactly, not by walking the period: the states whose numbers lie in the
// square's column are consecutive in value order (values rise with the
// state), so only they are visited, each with its successor's number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "quality/generator_parameters.hpp"
#include "quality/hyperplanes.hpp"

namespace quality {

struct SquarePair {
  double u = 0;     // u_n
  double next = 0;  // u_(n+1)
};

// The square [left, left + side] x [bottom, bottom + side].
struct Square {
  double left = 0;
  double bottom = 0;
  double side = 0.001;
};

struct LatticeSquare {
  Square square;
  std::vector<SquarePair> pairs;  // in increasing u_n
  bool truncated = false;         // more than the limit: the first `limit` pairs
  // The pairs lie on the lines s1 u_n + s2 u_(n+1) = k (k whole), 1 / nu_2
  // apart: s is the shortest vector of the two-dimensional spectral test.
  std::vector<std::int64_t> line_normal;
  double line_spacing = 0;
};

// A one-line message for a square outside [0, 1]^2 or of no size, or none.
std::optional<std::string> square_error(const Square& square);

// The pairs of a selection in the square, through its routine; requires a
// square that passes square_error. At most `limit` pairs.
LatticeSquare pairs_in_square(const generators::Selection& selection, const Square& square,
                              std::size_t limit = std::size_t{1} << 20);

// A one-line message when the pairs of a generator's parameters cannot be
// found (a modulus neither prime nor a power of two, or a start sharing a
// factor with the modulus), or none.
std::optional<std::string> picture_error(const CongruentialParameters& parameters);

// The pairs (x_n / m, x_(n+1) / m) of a generator in the square; requires
// parameters that have no generators::parameter_problem and picture_error.
LatticeSquare pairs_in_square(const CongruentialParameters& parameters, const Square& square,
                              std::size_t limit = std::size_t{1} << 20);

// The figures of merit S_2 .. S_T of each generator, for a chart.
struct MeritSeries {
  std::string name;
  std::vector<int> dimensions;
  std::vector<double> figures;
};
MeritSeries merit_series(std::string name, const SpectralTest& test);

}  // namespace quality
