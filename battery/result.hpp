// The result record of a test of randomness: the statistic, the
// distribution it has under the hypothesis of independent uniform words, the
// p-values, and the verdict from the battery's named thresholds.
#pragma once

#include <cstdint>
#include <string>

namespace battery {

// A p-value below fail_threshold, or above 1 - fail_threshold, fails; one
// outside [suspect_threshold, 1 - suspect_threshold] is suspect. Both tails
// count: a sample that fits too well is as far from random as one that fits
// badly.
inline constexpr double fail_threshold = 1e-10;
inline constexpr double suspect_threshold = 1e-4;

enum class Verdict { pass, suspect, fail };

enum class DistributionKind {
  chi_square,  // parameter: the degrees of freedom
  poisson,     // parameter: the mean
  exact,       // the exact law computed by the test; parameter: its mean
};

struct Distribution {
  DistributionKind kind = DistributionKind::chi_square;
  double parameter = 0;
};

struct TestResult {
  std::string test;           // the test's name, e.g. "serial pairs"
  std::string parameters;     // its parameters, e.g. "bits=6 t=2"
  std::uint64_t numbers = 0;  // numbers drawn
  double statistic = 0;
  Distribution distribution;
  // p_value = P(X >= statistic), p_left = P(X <= statistic) under the
  // hypothesis; for a continuous law p_left = 1 - p_value, for a discrete one
  // both include the observed value.
  double p_value = 0;
  double p_left = 0;
  Verdict verdict = Verdict::pass;
};

// The verdict of the two tail probabilities: fail where either is below
// fail_threshold, suspect where either is below suspect_threshold.
Verdict verdict_of(double p_value, double p_left);

// "pass", "suspect", "fail".
const char* verdict_name(Verdict verdict);

// "chi-square(63)", "Poisson(2)", "exact(mean 128)": the law with its parameter.
std::string describe(const Distribution& distribution);

// The result of a statistic with a chi-square law of `degrees_of_freedom`.
TestResult chi_square_result(std::string test, std::string parameters, std::uint64_t numbers,
                             double statistic, double degrees_of_freedom);

// The result of a count with a Poisson law of `mean`; requires mean > 0.
TestResult poisson_result(std::string test, std::string parameters, std::uint64_t numbers,
                          std::uint64_t count, double mean);

}  // namespace battery
