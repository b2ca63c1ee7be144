// The Kolmogorov-Smirnov distribution against its closed forms and the
// published value of its authors.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "battery/kolmogorov_smirnov.hpp"

namespace {

using battery::kolmogorov_cdf;

double factorial(unsigned n) {
  return n <= 1 ? 1.0 : n * factorial(n - 1);
}

TEST(KolmogorovCdf, ClosedForms) {
  // D_n >= 1/(2n) always; D_n < 1 always.
  EXPECT_EQ(kolmogorov_cdf(5, 0.1), 0.0);
  EXPECT_EQ(kolmogorov_cdf(5, 1.0), 1.0);
  // n = 1: D = max(U, 1 - U), P(D < d) = 2d - 1.
  for (const double d : {0.55, 0.7, 0.93}) EXPECT_NEAR(kolmogorov_cdf(1, d), 2 * d - 1, 1e-14);
  // 1/(2n) <= d <= 1/n: n! (2d - 1/n)^n; 1 - 1/n <= d <= 1: 1 - 2 (1 - d)^n.
  for (const unsigned n : {2u, 5u, 12u}) {
    SCOPED_TRACE(n);
    const double low = 0.8 / n;
    EXPECT_NEAR(kolmogorov_cdf(n, low), factorial(n) * std::pow(2 * low - 1.0 / n, n), 1e-13);
    const double high = 1 - 0.5 / n;
    EXPECT_NEAR(kolmogorov_cdf(n, high), 1 - 2 * std::pow(1 - high, n), 1e-13);
  }
}

TEST(KolmogorovCdf, PublishedValues) {
  // Marsaglia, Tsang and Wang (2003), the example of their paper.
  EXPECT_NEAR(kolmogorov_cdf(10, 0.274), 0.6284796154565043, 1e-13);
  // Kolmogorov's limit law for large n: P(sqrt(n) D_n < x) ->
  // 1 - 2 sum (-1)^(k-1) exp(-2 k^2 x^2); with n = 10000 the upper tail is
  // within 1e-3 of it.
  const auto limit = [](double x) {
    double sum = 0;
    for (int k = 1; k <= 20; ++k) sum += (k % 2 == 1 ? 1 : -1) * std::exp(-2.0 * k * k * x * x);
    return 1 - 2 * sum;
  };
  for (const double x : {1.36, 1.63}) {
    EXPECT_NEAR(kolmogorov_cdf(10000, x / 100), limit(x), 1e-3) << x;
  }
}

TEST(KolmogorovStatistic, HandComputed) {
  // Sorted 0.1, 0.4, 0.7: max of 1/3 - 0.1, 2/3 - 0.4, 1 - 0.7 and 0.1 - 0,
  // 0.4 - 1/3, 0.7 - 2/3: 0.3.
  const std::vector<double> sample{0.7, 0.1, 0.4};
  EXPECT_NEAR(battery::kolmogorov_statistic(sample), 0.3, 1e-15);
  EXPECT_THROW(battery::kolmogorov_statistic({}), std::invalid_argument);
}

}  // namespace
