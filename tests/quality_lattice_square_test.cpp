// The pairs in a square against brute force: whole periods of small
// generators, and for a selection every state of the square's column with
// its values from exact integer rounding (tests/quality_value_reference.hpp).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "quality/lattice_square.hpp"
#include "tests/quality_value_reference.hpp"
#include "tests/selection_names.hpp"

namespace {

using quality::CongruentialParameters;
using quality::SquarePair;

bool inside(double v, double low, double side) {
  return v >= low && v <= low + side;
}

std::vector<SquarePair> sorted(std::vector<SquarePair> pairs) {
  std::sort(pairs.begin(), pairs.end(),
            [](const SquarePair& x, const SquarePair& y) { return x.u < y.u; });
  return pairs;
}

void expect_same(const std::vector<SquarePair>& got, const std::vector<SquarePair>& expected) {
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].u, expected[i].u) << i;
    EXPECT_EQ(got[i].next, expected[i].next) << i;
  }
}

// Every pair lies on a line s1 u + s2 v = k of the shortest vector s.
void expect_on_lines(const quality::LatticeSquare& result, double tolerance) {
  ASSERT_EQ(result.line_normal.size(), 2u);
  for (const SquarePair& p : result.pairs) {
    const double k = result.line_normal[0] * p.u + result.line_normal[1] * p.next;
    EXPECT_NEAR(k, std::round(k), tolerance);
  }
}

TEST(LatticeSquare, WholePeriodsOfSmallGenerators) {
  const CongruentialParameters cases[] = {
      {17, 65521, 1},  // prime, full period
      {4, 65521, 3},   // prime, a short orbit
      {3, 65536, 1},   // 3 mod 8
      {5, 65536, 3},   // 5 mod 8
      {65539 % 65536, 65536, 7},
      {9, 1 << 20, 5},  // 1 mod 8
  };
  const quality::Square square{0.1, 0.2, 0.25};
  for (const CongruentialParameters& p : cases) {
    ASSERT_FALSE(quality::picture_error(p));
    std::vector<SquarePair> expected;
    std::uint64_t x = p.start;
    do {
      const double u = static_cast<double>(x) / static_cast<double>(p.modulus);
      x = p.multiplier * x % p.modulus;
      const double next = static_cast<double>(x) / static_cast<double>(p.modulus);
      if (inside(u, square.left, square.side) && inside(next, square.bottom, square.side)) {
        expected.push_back({u, next});
      }
    } while (x != p.start);
    const quality::LatticeSquare result = quality::pairs_in_square(p, square);
    SCOPED_TRACE(testing::Message() << p.multiplier << " " << p.modulus << " " << p.start);
    EXPECT_FALSE(result.truncated);
    expect_same(result.pairs, sorted(expected));
    expect_on_lines(result, 1e-9);
  }
}

TEST(LatticeSquare, SelectionColumnAgainstExactValues) {
  // RANPI in [0, 0.001]^2: the states s with s 2^-31 (1 + 2^-32) <= 0.001,
  // s <= 2147483, each with the value of 16807 s mod (2^31 - 1).
  const quality::Square square{0, 0, 0.001};
  std::vector<SquarePair> expected;
  for (std::int64_t s = 1; s <= 2200000; ++s) {
    const double u = quality_reference::reference_value(test_selections::ranpi, s);
    const double next =
        quality_reference::reference_value(test_selections::ranpi, 16807 * s % 2147483647);
    if (inside(u, 0, 0.001) && inside(next, 0, 0.001)) expected.push_back({u, next});
  }
  const quality::LatticeSquare result = quality::pairs_in_square(test_selections::ranpi, square);
  expect_same(result.pairs, expected);
  // About side^2 (m - 1) pairs, on lines 1 / nu_2 = 1 / sqrt(282475250) apart.
  EXPECT_NEAR(static_cast<double>(result.pairs.size()), 1e-6 * 2147483646, 100);
  EXPECT_DOUBLE_EQ(result.line_spacing, 1 / std::sqrt(282475250.0));
  expect_on_lines(result, 1e-5);
}

TEST(LatticeSquare, EveryGeneratorFillsItsSquare) {
  for (const generators::Selection& selection : generators::selections) {
    const quality::LatticeSquare result =
        quality::pairs_in_square(selection, {0.5, 0.25, 0.001}, 100000);
    EXPECT_GT(result.pairs.size(), 500u) << selection.routine;
    for (const SquarePair& p : result.pairs) {
      ASSERT_TRUE(inside(p.u, 0.5, 0.001) && inside(p.next, 0.25, 0.001));
    }
  }
  // A limit keeps the first pairs.
  const quality::LatticeSquare few =
      quality::pairs_in_square(test_selections::ranmc, {0.5, 0.25, 0.001}, 10);
  EXPECT_TRUE(few.truncated);
  EXPECT_EQ(few.pairs.size(), 10u);
}

TEST(LatticeSquare, Errors) {
  EXPECT_FALSE(quality::square_error({0, 0, 1}));
  EXPECT_TRUE(quality::square_error({0, 0, 0}));
  EXPECT_TRUE(quality::square_error({0.5, 0, 0.6}));
  EXPECT_TRUE(quality::square_error({-0.1, 0, 0.1}));
  EXPECT_TRUE(quality::square_error({0, 0, NAN}));
  EXPECT_EQ(quality::picture_error({7, 1000, 1}).value_or(""),
            "the pairs in a square need a prime or power-of-two modulus, not 1000");
  EXPECT_EQ(quality::picture_error({5, 1 << 16, 2}).value_or(""),
            "the pairs in a square need a start prime to the modulus, not 2");
}

}  // namespace
