// The Kolmogorov-Smirnov test of a sample against the uniform law on [0, 1]:
// the statistic D_n = sup |F_n(x) - x| and its exact distribution, for the
// checks of the tests themselves (p-values of many repetitions must be
// uniform).
#pragma once

#include <span>

namespace battery {

// P(D_n < d) for a sample of n independent uniform numbers, by the matrix
// method of Marsaglia, Tsang and Wang (2003): with d = (k - h) / n,
// 0 <= h < 1, it is n! / n^n times the central element of the n-th power of
// a (2k - 1)-square matrix. Requires n >= 1.
//   n = 1: 2d - 1 for 1/2 <= d <= 1; K(10, 0.274) = 0.6284796154565043.
double kolmogorov_cdf(unsigned n, double d);

// D_n of `sample` (values in [0, 1], any order): max over the sorted sample
// of i/n - x_(i) and x_(i) - (i-1)/n. Requires a nonempty sample.
double kolmogorov_statistic(std::span<const double> sample);

// The p-value of the sample's uniformity, 1 - P(D_n < D).
double kolmogorov_p_value(std::span<const double> sample);

}  // namespace battery
