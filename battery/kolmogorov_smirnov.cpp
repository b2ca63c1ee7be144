#include "battery/kolmogorov_smirnov.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace battery {

namespace {

// A square matrix with a binary exponent shared by all its elements, so that
// its powers neither overflow nor underflow: the value is elements x 2^scale.
struct ScaledMatrix {
  std::size_t size = 0;
  std::vector<double> elements;
  long scale = 0;

  double& at(std::size_t i, std::size_t j) { return elements[i * size + j]; }
  double at(std::size_t i, std::size_t j) const { return elements[i * size + j]; }
};

ScaledMatrix multiply(const ScaledMatrix& a, const ScaledMatrix& b) {
  ScaledMatrix product{a.size, std::vector<double>(a.size * a.size, 0.0), a.scale + b.scale};
  for (std::size_t i = 0; i < a.size; ++i) {
    for (std::size_t l = 0; l < a.size; ++l) {
      const double left = a.at(i, l);
      if (left == 0) continue;
      for (std::size_t j = 0; j < a.size; ++j) product.at(i, j) += left * b.at(l, j);
    }
  }
  // Keeps the central element near 1 by a power of two, which is exact.
  const double centre = product.at(a.size / 2, a.size / 2);
  if (centre > 0) {
    int exponent = 0;
    std::frexp(centre, &exponent);
    for (auto& element : product.elements) element = std::ldexp(element, -exponent);
    product.scale += exponent;
  }
  return product;
}

ScaledMatrix power(const ScaledMatrix& base, unsigned n) {
  if (n == 1) return base;
  const ScaledMatrix half = power(base, n / 2);
  const ScaledMatrix square = multiply(half, half);
  return n % 2 == 0 ? square : multiply(square, base);
}

}  // namespace

double kolmogorov_cdf(unsigned n, double d) {
  if (n == 0) throw std::invalid_argument("kolmogorov_cdf: requires n >= 1");
  const double nd = n * d;
  if (nd <= 0.5) return 0.0;  // D_n >= 1/(2n) always
  if (d >= 1.0) return 1.0;
  const auto k = static_cast<std::size_t>(nd) + 1;
  const std::size_t m = 2 * k - 1;
  const double h = static_cast<double>(k) - nd;
  ScaledMatrix matrix{m, std::vector<double>(m * m, 0.0), 0};
  for (std::size_t i = 0; i < m; ++i) {
    for (std::size_t j = 0; j < m; ++j) matrix.at(i, j) = i + 1 >= j ? 1.0 : 0.0;
  }
  for (std::size_t i = 0; i < m; ++i) {
    matrix.at(i, 0) -= std::pow(h, static_cast<double>(i + 1));
    matrix.at(m - 1, i) -= std::pow(h, static_cast<double>(m - i));
  }
  if (2 * h - 1 > 0) matrix.at(m - 1, 0) += std::pow(2 * h - 1, static_cast<double>(m));
  for (std::size_t i = 0; i < m; ++i) {
    for (std::size_t j = 0; j <= i + 1 && j < m; ++j) {
      for (std::size_t g = 1; g <= i + 1 - j; ++g) matrix.at(i, j) /= static_cast<double>(g);
    }
  }
  const ScaledMatrix nth = power(matrix, n);
  // n! / n^n, applied one factor at a time with the exponent kept apart.
  double value = nth.at(k - 1, k - 1);
  long scale = nth.scale;
  for (unsigned i = 1; i <= n; ++i) {
    value = value * i / n;
    int exponent = 0;
    value = std::frexp(value, &exponent);
    scale += exponent;
  }
  return std::clamp(std::ldexp(value, static_cast<int>(scale)), 0.0, 1.0);
}

double kolmogorov_statistic(std::span<const double> sample) {
  if (sample.empty()) throw std::invalid_argument("kolmogorov_statistic: an empty sample");
  std::vector<double> sorted(sample.begin(), sample.end());
  std::sort(sorted.begin(), sorted.end());
  const auto n = static_cast<double>(sorted.size());
  double statistic = 0;
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    statistic = std::max(statistic, static_cast<double>(i + 1) / n - sorted[i]);
    statistic = std::max(statistic, sorted[i] - static_cast<double>(i) / n);
  }
  return statistic;
}

double kolmogorov_p_value(std::span<const double> sample) {
  return 1.0 - kolmogorov_cdf(static_cast<unsigned>(sample.size()), kolmogorov_statistic(sample));
}

}  // namespace battery
