// The lattice test (Knuth's test of the hyperplanes) against facts from outside its code: the
// shortest vector by brute force for small moduli, the published planes of RANDU, published figures
// of merit of the minimal standard multipliers, and fplll's proven shortest vector where the host
// has fplll.

#include <gtest/gtest.h>

#include <array>
#include <boost/multiprecision/cpp_int.hpp>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <numeric>
#include <vector>

#include "quality/hyperplanes.hpp"
#include "quality/shortest_vector.hpp"

#if RNGCMP_HAVE_FPLLL
#include <fplll.h>
#endif

namespace {

using quality::LatticeKind;
using quality::spectral_test;
using quality::spectral_test_of;

// s1 + s2 a + ... + st a^(t-1) mod m, exactly (m < 2^32).
std::uint64_t congruence(const std::vector<std::int64_t>& s, std::uint64_t a, std::uint64_t m) {
  std::int64_t sum = 0;
  std::uint64_t power = 1 % m;
  for (const std::int64_t c : s) {
    const auto reduced =
        static_cast<std::int64_t>((static_cast<std::uint64_t>(c % static_cast<std::int64_t>(m) +
                                                              static_cast<std::int64_t>(m)) *
                                   power) %
                                  m);
    sum = (sum + reduced) % static_cast<std::int64_t>(m);
    power = power * a % m;
  }
  return static_cast<std::uint64_t>(sum);
}

std::uint64_t squared_length(const std::vector<std::int64_t>& s) {
  std::uint64_t sum = 0;
  for (const std::int64_t c : s) sum += static_cast<std::uint64_t>(c * c);
  return sum;
}

// nu_t^2 by brute force: every (s2, .., st), nearest to 0 first, with the
// s1 of least size that completes the congruence, pruned once the partial
// length reaches the best length found.
class BruteForce {
 public:
  BruteForce(std::uint64_t a, std::uint64_t m, int t) : m_(m), t_(t) {
    std::uint64_t power = 1;
    for (int i = 0; i < t; ++i) {
      powers_.push_back(power);
      power = power * a % m;
    }
    best_ = m * m;  // (m, 0, .., 0)
    search(1, 0, 0);
  }
  std::uint64_t nu_squared() const { return best_; }

 private:
  // Level i (0-based) chooses s_(i+1); `residue` is the sum so far mod m.
  void search(int i, std::uint64_t partial, std::uint64_t residue) {
    if (i == t_) {
      if (partial == 0) return;  // the zero vector's multiples of m are covered by best_ = m^2
      const std::uint64_t up = (m_ - residue) % m_;  // s1 = up or up - m
      const std::uint64_t down = m_ - up;
      const std::uint64_t s1 = up < down ? up : down;
      best_ = std::min(best_, partial + s1 * s1);
      return;
    }
    for (std::int64_t size = 0;; ++size) {
      const auto square = static_cast<std::uint64_t>(size * size);
      if (partial + square >= best_) return;
      for (const std::int64_t s : {size, -size}) {
        const std::uint64_t term = (static_cast<std::uint64_t>(s % static_cast<std::int64_t>(m_) +
                                                               static_cast<std::int64_t>(m_)) *
                                    powers_[static_cast<std::size_t>(i)]) %
                                   m_;
        search(i + 1, partial + square, (residue + term) % m_);
        if (size == 0) break;
      }
    }
  }

  std::uint64_t m_;
  int t_;
  std::vector<std::uint64_t> powers_;
  std::uint64_t best_;
};

namespace steps = quality::lattice;

std::vector<std::int64_t> components(const steps::Vector& v, int t) {
  std::vector<std::int64_t> out;
  for (int i = 0; i < t; ++i)
    out.push_back(v[static_cast<std::size_t>(i)].convert_to<std::int64_t>());
  return out;
}

// The determinant of the first t rows and columns of U, by expansion along
// the first row (t <= 4 here).
boost::multiprecision::cpp_int determinant(const std::array<steps::Vector, 8>& U, int t,
                                           std::vector<int> columns = {}) {
  if (columns.empty()) {
    for (int c = 0; c < t; ++c) columns.push_back(c);
  }
  const int row = t - static_cast<int>(columns.size());
  if (columns.size() == 1) return boost::multiprecision::cpp_int(U[row][columns[0]]);
  boost::multiprecision::cpp_int sum = 0;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    std::vector<int> rest = columns;
    rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(i));
    const auto term = boost::multiprecision::cpp_int(U[row][columns[i]]) * determinant(U, t, rest);
    sum += i % 2 == 0 ? term : -term;
  }
  return sum;
}

// The bases after any step: U_i . V_j = m [i = j], every U_i in the lattice,
// and U a basis of it (|det U| = m, the lattice's index in Z^t).
void expect_bases(const steps::Bases& bases, std::uint64_t a, std::uint64_t m) {
  const int t = bases.dimension;
  for (int i = 0; i < t; ++i) {
    EXPECT_EQ(congruence(components(bases.U[i], t), a, m), 0u) << "U_" << i << " a " << a;
    for (int j = 0; j < t; ++j) {
      EXPECT_EQ(steps::dot(bases.U[i], bases.V[j], t), i == j ? steps::Int(m) : steps::Int(0))
          << "a " << a << " m " << m << " t " << t << " i " << i << " j " << j;
    }
  }
  EXPECT_EQ(abs(determinant(bases.U, t)), boost::multiprecision::cpp_int(m)) << "a " << a;
}

// Every nonzero lattice vector of dimension t with squared length at most
// `limit`, by enumeration.
std::vector<std::vector<std::int64_t>> short_vectors(std::uint64_t a, std::uint64_t m, int t,
                                                     std::uint64_t limit) {
  const auto reach = static_cast<std::int64_t>(std::sqrt(static_cast<double>(limit)));
  std::vector<std::vector<std::int64_t>> found;
  std::vector<std::int64_t> s(static_cast<std::size_t>(t), -reach);
  while (true) {
    if (squared_length(s) <= limit && squared_length(s) > 0 && congruence(s, a, m) == 0) {
      found.push_back(s);
    }
    std::size_t i = 0;
    while (i < s.size() && s[i] == reach) s[i++] = -reach;
    if (i == s.size()) return found;
    ++s[i];
  }
}

// Small lattices, each step checked alone against the definitions and brute force.
constexpr struct {
  std::uint64_t a, m;
} step_cases[] = {{3, 7}, {17, 101}, {5, 64}, {137, 256}, {1, 97}, {96, 97}, {23, 499}};

TEST(SpectralSteps, TwoDimensionalBasesAndTheirShortestVector) {
  for (const auto& c : step_cases) {
    steps::Shortest shortest;
    const steps::Bases bases = steps::two_dimensional_bases(c.a, c.m, shortest);
    expect_bases(bases, c.a, c.m);
    EXPECT_EQ(shortest.length_squared, steps::Int(BruteForce(c.a, c.m, 2).nu_squared()))
        << "a " << c.a << " m " << c.m;
    EXPECT_EQ(congruence(components(shortest.vector, 2), c.a, c.m), 0u);
  }
}

TEST(SpectralSteps, ExtensionAndReductionKeepDualBasesOfTheLattice) {
  for (const auto& c : step_cases) {
    steps::Shortest shortest;
    steps::Bases bases = steps::two_dimensional_bases(c.a, c.m, shortest);
    for (int t = 3; t <= 4; ++t) {
      steps::extend_bases(bases, shortest);
      ASSERT_EQ(bases.dimension, t);
      expect_bases(bases, c.a, c.m);
      steps::reduce_pairwise(bases, shortest);
      expect_bases(bases, c.a, c.m);
      // The reduction's end: no V_j can shorten another V_i.
      for (int j = 0; j < t; ++j) {
        for (int i = 0; i < t; ++i) {
          if (i == j) continue;
          EXPECT_LE(2 * abs(steps::dot(bases.V[i], bases.V[j], t)),
                    steps::dot(bases.V[j], bases.V[j], t))
              << "a " << c.a << " m " << c.m << " t " << t;
        }
      }
      // Every vector offered is in the lattice and no shorter than nu_t.
      EXPECT_EQ(congruence(components(shortest.vector, t), c.a, c.m), 0u);
      EXPECT_GE(shortest.length_squared, steps::Int(BruteForce(c.a, c.m, t).nu_squared()));
      steps::search_box(bases, steps::search_bounds(bases, shortest), shortest);
    }
  }
}

TEST(SpectralSteps, TheBoundsHoldEveryShortVectorAndTheBoxFindsTheShortest) {
  for (const auto& c : step_cases) {
    steps::Shortest shortest;
    steps::Bases bases = steps::two_dimensional_bases(c.a, c.m, shortest);
    for (int t = 3; t <= 4; ++t) {
      steps::extend_bases(bases, shortest);
      steps::reduce_pairwise(bases, shortest);
      const steps::SearchBounds bounds = steps::search_bounds(bases, shortest);
      const auto limit = shortest.length_squared.convert_to<std::uint64_t>();
      // Y = sum X_j U_j with X_j = Y . V_j / m: within |X_j| <= z_j for
      // every lattice vector no longer than the shortest so far.
      for (const std::vector<std::int64_t>& y : short_vectors(c.a, c.m, t, limit)) {
        steps::Vector Y{};
        for (int i = 0; i < t; ++i) Y[static_cast<std::size_t>(i)] = y[static_cast<std::size_t>(i)];
        for (int j = 0; j < t; ++j) {
          const steps::Int X = steps::dot(Y, bases.V[j], t) / steps::Int(c.m);
          EXPECT_LE(abs(X), bounds.z[j]) << "a " << c.a << " m " << c.m << " t " << t;
        }
      }
      steps::search_box(bases, bounds, shortest);
      EXPECT_EQ(shortest.length_squared, steps::Int(BruteForce(c.a, c.m, t).nu_squared()))
          << "a " << c.a << " m " << c.m << " t " << t;
    }
  }
}

// Every figure of one result is consistent with its vector.
void expect_consistent(const quality::SpectralTest& result, std::uint64_t a, std::uint64_t m) {
  for (const quality::LatticeDimension& d : result.dimensions) {
    ASSERT_EQ(d.shortest_vector.size(), static_cast<std::size_t>(d.dimension));
    EXPECT_EQ(congruence(d.shortest_vector, a, m), 0u) << "a " << a << " m " << m;
    EXPECT_EQ(squared_length(d.shortest_vector), d.nu_squared) << "a " << a << " m " << m;
  }
}

// Multipliers for a modulus: the small, the large, those near sqrt(m) and
// m / 3, and a spread of others, each prime to m.
std::vector<std::uint64_t> multipliers_for(std::uint64_t m) {
  std::vector<std::uint64_t> candidates = {
      2,           3,
      5,           m - 1,
      m - 2,       static_cast<std::uint64_t>(std::sqrt(double(m))),
      m / 3,       m / 3 + 1,
      (m * 5) / 7, (m * 11) / 13 + 1};
  std::vector<std::uint64_t> chosen;
  for (const std::uint64_t a : candidates) {
    if (a >= 1 && a < m && std::gcd(a, m) == 1) chosen.push_back(a);
  }
  return chosen;
}

TEST(SpectralTestBruteForce, EveryModulusBelow2000InDimensionsTwoToFour) {
  for (std::uint64_t m = 2; m < 2000; ++m) {
    for (const std::uint64_t a : multipliers_for(m)) {
      const quality::SpectralTest result = spectral_test(a, m, 4);
      expect_consistent(result, a, m);
      for (const quality::LatticeDimension& d : result.dimensions) {
        ASSERT_EQ(d.nu_squared, BruteForce(a, m, d.dimension).nu_squared())
            << "a " << a << " m " << m << " t " << d.dimension;
      }
    }
  }
}

TEST(SpectralTestBruteForce, SmallModuliUpToDimensionEight) {
  // Where the lattice holds unit-like vectors and the search box is deep.
  for (std::uint64_t m = 2; m < 120; ++m) {
    for (const std::uint64_t a : multipliers_for(m)) {
      const quality::SpectralTest result = spectral_test(a, m, 8);
      expect_consistent(result, a, m);
      for (const quality::LatticeDimension& d : result.dimensions) {
        ASSERT_EQ(d.nu_squared, BruteForce(a, m, d.dimension).nu_squared())
            << "a " << a << " m " << m << " t " << d.dimension;
      }
    }
  }
}

TEST(SpectralTestBruteForce, MultiplierOne) {
  // The lattice of the quarter modulus can have the multiplier 1 (5 mod 8 is 1 mod 2).
  for (std::uint64_t m = 2; m < 60; ++m) {
    const quality::SpectralTest result = spectral_test(1, m, 8);
    expect_consistent(result, 1, m);
    for (const quality::LatticeDimension& d : result.dimensions) {
      ASSERT_EQ(d.nu_squared, BruteForce(1, m, d.dimension).nu_squared())
          << m << " " << d.dimension;
    }
  }
}

TEST(SpectralTestBruteForce, LargerModuliInThreeDimensions) {
  // Near 2^20 the brute force still takes moments in three dimensions.
  for (const std::uint64_t m : {1048573u, 1048576u, 1000000u, 999983u}) {
    for (const std::uint64_t a : multipliers_for(m)) {
      const quality::SpectralTest result = spectral_test(a, m, 3);
      expect_consistent(result, a, m);
      for (const quality::LatticeDimension& d : result.dimensions) {
        ASSERT_EQ(d.nu_squared, BruteForce(a, m, d.dimension).nu_squared())
            << "a " << a << " m " << m << " t " << d.dimension;
      }
    }
  }
}

// RANDU, x <- 65539 x mod 2^31: x_(n+2) = 6 x_(n+1) - 9 x_n mod 2^31, since
// 65539^2 = (2^16 + 3)^2 = 6 (2^16 + 3) - 9 mod 2^31; so s = (9, -6, 1),
// nu_3^2 = 81 + 36 + 1 = 118, and 9 u_n - 6 u_(n+1) + u_(n+2) is a whole
// number strictly between -6 and 10: the 15 planes on which every triple
// lies (Marsaglia 1968; Knuth, TAOCP 3.3.4).
TEST(SpectralTestPublished, RanduTriplesOnFifteenPlanes) {
  const quality::SpectralTest result = spectral_test_of({65539, std::uint64_t{1} << 31, 1}, 3);
  EXPECT_EQ(result.lattice, LatticeKind::full_modulus);  // 65539 = 3 mod 8
  ASSERT_EQ(result.dimensions.size(), 2u);
  const quality::LatticeDimension& three = result.dimensions[1];
  EXPECT_EQ(three.nu_squared, 118u);
  EXPECT_EQ(three.hyperplanes, 15u);
  std::vector<std::int64_t> s = three.shortest_vector;
  if (s[0] < 0)
    for (std::int64_t& c : s) c = -c;
  EXPECT_EQ(s, (std::vector<std::int64_t>{9, -6, 1}));
  EXPECT_DOUBLE_EQ(three.distance, 1 / std::sqrt(118.0));
}

// Figures of merit S_t = nu_t / (gamma_t^(1/2) m^(1/t)) for t = 2 .. 8 as
// published to four places in the documentation of the Rust crate minstd
// 0.9.1 (docs.rs/crate/minstd/0.9.1, the table of figures of merit). One entry is left
// out (NaN): its 0.7845 for 69621 in 8 dimensions disagrees with the
// shortest vector fplll proves (SpectralTestFplll below), while the other
// twenty agree to the last place.
TEST(SpectralTestPublished, MinimalStandardMultipliers) {
  struct Row {
    std::uint64_t multiplier;
    double figures[7];
  };
  const Row rows[] = {
      {16807, {0.3375, 0.4412, 0.5752, 0.7361, 0.6454, 0.5711, 0.6096}},
      {48271, {0.8960, 0.8269, 0.8506, 0.7332, 0.8078, 0.5865, 0.4364}},
      {69621, {0.7836, 0.9205, 0.8516, 0.7318, 0.7667, 0.6628, NAN}},
  };
  for (const Row& row : rows) {
    const quality::SpectralTest result = spectral_test_of({row.multiplier, 2147483647, 1}, 8);
    ASSERT_EQ(result.dimensions.size(), 7u);
    expect_consistent(result, row.multiplier, 2147483647);
    for (int i = 0; i < 7; ++i) {
      if (std::isnan(row.figures[i])) continue;
      EXPECT_NEAR(result.dimensions[i].figure_of_merit, row.figures[i], 0.00006)
          << row.multiplier << " t " << i + 2;
    }
  }
}

// The figures derived from nu_t^2 by their definitions, for RANDU's
// published nu_3^2 = 118: S_3 = sqrt(118) / (2^(1/6) 2^(31/3)) and
// mu_3 = 4 pi / 3 118^(3/2) / 2^31.
TEST(SpectralTestFigures, DefinitionsOfSAndMu) {
  const quality::SpectralTest result = spectral_test_of({65539, std::uint64_t{1} << 31, 1}, 3);
  const quality::LatticeDimension& three = result.dimensions[1];
  EXPECT_NEAR(three.figure_of_merit, std::sqrt(118.0) / std::pow(2.0, 1.0 / 6 + 31.0 / 3), 1e-15);
  EXPECT_NEAR(three.mu, 4 * std::numbers::pi / 3 * std::pow(118.0, 1.5) / std::pow(2.0, 31), 1e-15);
  EXPECT_EQ(result.worst_dimension, 3);
  EXPECT_EQ(result.worst_figure_of_merit, three.figure_of_merit);
}

// RANMC's multiplier is 5 mod 8: its states are 1 mod 4, and the triples
// are tested on the lattice of modulus 2^30.
TEST(SpectralTestLattice, QuarterModulusForFiveModEight) {
  const quality::SpectralTest result = spectral_test_of({663608941, std::uint64_t{1} << 32, 1}, 8);
  EXPECT_EQ(result.lattice, LatticeKind::quarter_modulus);
  EXPECT_EQ(result.modulus, std::uint64_t{1} << 30);
  EXPECT_EQ(result.multiplier, 663608941u % (1u << 30));
  // An even start 2^k x0 leaves the orbit's modulus m / 2^k.
  const quality::SpectralTest even = spectral_test_of({65539, std::uint64_t{1} << 31, 8}, 3);
  EXPECT_EQ(even.modulus, std::uint64_t{1} << 28);
}

#if RNGCMP_HAVE_FPLLL
// nu_t^2 from fplll's proven shortest vector of the basis
// (m, 0, .., 0), (-a^(i-1) mod m) e1 + e_i.
std::uint64_t fplll_nu_squared(std::uint64_t a, std::uint64_t m, int t) {
  fplll::ZZ_mat<mpz_t> basis(t, t);
  std::uint64_t power = 1;
  for (int i = 0; i < t; ++i) {
    if (i == 0) {
      basis[0][0] = static_cast<long>(m);
    } else {
      basis[i][0] = -static_cast<long>(power);
      basis[i][i] = 1L;
    }
    power = power * a % m;
  }
  fplll::lll_reduction(basis);
  std::vector<fplll::Z_NR<mpz_t>> coordinates;
  fplll::shortest_vector(basis, coordinates, fplll::SVPM_PROVED);
  std::uint64_t length = 0;
  for (int j = 0; j < t; ++j) {
    long component = 0;
    for (int i = 0; i < t; ++i) component += coordinates[i].get_si() * basis[i][j].get_si();
    length += static_cast<std::uint64_t>(component * component);
  }
  return length;
}

TEST(SpectralTestFplll, LargeModuliUpToDimensionEight) {
  const std::uint64_t m32 = std::uint64_t{1} << 32;
  const std::uint64_t cases[][2] = {
      {16807, 2147483647},
      {48271, 2147483647},
      {69621, 2147483647},
      {630360016, 2147483647},
      {742938285, 2147483647},
      {62089911, 2147483647},
      {65539, 2147483648},
      {69069, m32},
      {663608941 % (1u << 30), 1u << 30},
      {1664525, m32},
      {4294967291, m32},
      {3, 4294967291},
      {2, 2147483647},
      {1103515245, m32},
      {2147483646, 2147483647},
  };
  for (const auto& c : cases) {
    const quality::SpectralTest result = spectral_test(c[0], c[1], 8);
    expect_consistent(result, c[0], c[1]);
    for (const quality::LatticeDimension& d : result.dimensions) {
      EXPECT_EQ(d.nu_squared, fplll_nu_squared(c[0], c[1], d.dimension))
          << "a " << c[0] << " m " << c[1] << " t " << d.dimension;
    }
  }
}
// Moduli at the limit of the exact arithmetic, 2^32 and the primes just
// below it, with multipliers spread over their range (a fixed sequence, the
// same every run).
TEST(SpectralTestFplll, MultipliersSpreadOverLargeModuli) {
  std::uint64_t x = 88172645463325252u;  // xorshift64 from a fixed seed
  auto next = [&x] {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    return x;
  };
  for (const std::uint64_t m :
       {std::uint64_t{1} << 32, std::uint64_t{4294967291}, std::uint64_t{4294967279},
        std::uint64_t{2147483647}, std::uint64_t{1} << 31}) {
    for (int i = 0; i < 12; ++i) {
      std::uint64_t a = next() % (m - 2) + 2;
      if (m % 2 == 0) a |= 1;  // prime to a power of two
      const quality::SpectralTest result = spectral_test(a, m, 8);
      expect_consistent(result, a, m);
      for (const quality::LatticeDimension& d : result.dimensions) {
        EXPECT_EQ(d.nu_squared, fplll_nu_squared(a, m, d.dimension))
            << "a " << a << " m " << m << " t " << d.dimension;
      }
    }
  }
}
#else
TEST(SpectralTestFplll, LargeModuliUpToDimensionEight) {
  GTEST_SKIP()
      << "fplll is not available to this build (a cross build, or no /usr/include/fplll.h); "
         "its comparison is left out";
}
#endif

}  // namespace
