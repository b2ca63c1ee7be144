#include "battery/result.hpp"

#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/poisson.hpp>
#include <cassert>
#include <cfenv>
#include <cstdio>
#include <stdexcept>
#include <utility>

namespace battery {

namespace {

// Boost's special functions may divide by zero or overflow on the way to a
// correct result (gamma_q takes log(0) for a statistic of 0, as a perfect fit
// gives); the program runs with those traps enabled, which would end it
// there. So the laws are evaluated in non-stop mode, and the caller's
// environment, flags and traps, is restored after.
class NonStopFloatingScope {
 public:
  NonStopFloatingScope() { std::feholdexcept(&saved_); }
  ~NonStopFloatingScope() { std::fesetenv(&saved_); }
  NonStopFloatingScope(const NonStopFloatingScope&) = delete;
  NonStopFloatingScope& operator=(const NonStopFloatingScope&) = delete;

 private:
  std::fenv_t saved_;
};

}  // namespace

Verdict verdict_of(double p_value, double p_left) {
  if (p_value < fail_threshold || p_left < fail_threshold) return Verdict::fail;
  if (p_value < suspect_threshold || p_left < suspect_threshold) return Verdict::suspect;
  return Verdict::pass;
}

const char* verdict_name(Verdict verdict) {
  switch (verdict) {
    case Verdict::pass:
      return "pass";
    case Verdict::suspect:
      return "suspect";
    case Verdict::fail:
      return "fail";
  }
  return "?";
}

std::string describe(const Distribution& distribution) {
  char text[64];
  switch (distribution.kind) {
    case DistributionKind::chi_square:
      std::snprintf(text, sizeof text, "chi-square(%.0f)", distribution.parameter);
      break;
    case DistributionKind::poisson:
      std::snprintf(text, sizeof text, "Poisson(%.6g)", distribution.parameter);
      break;
    case DistributionKind::exact:
      std::snprintf(text, sizeof text, "exact(mean %.6g)", distribution.parameter);
      break;
  }
  return text;
}

TestResult chi_square_result(std::string test, std::string parameters, std::uint64_t numbers,
                             double statistic, double degrees_of_freedom) {
  assert(degrees_of_freedom >= 1 && statistic >= 0);
  const NonStopFloatingScope non_stop;
  const boost::math::chi_squared_distribution<double> law(degrees_of_freedom);
  TestResult result;
  result.test = std::move(test);
  result.parameters = std::move(parameters);
  result.numbers = numbers;
  result.statistic = statistic;
  result.distribution = {DistributionKind::chi_square, degrees_of_freedom};
  if (statistic == 0) {
    // A perfect fit: P(X >= 0) = 1, P(X <= 0) = 0 (Boost's gamma functions
    // overflow on the way there for many degrees of freedom).
    result.p_value = 1;
    result.p_left = 0;
  } else {
    try {
      result.p_value = boost::math::cdf(boost::math::complement(law, statistic));
      result.p_left = boost::math::cdf(law, statistic);
    } catch (const std::overflow_error&) {
      // Only for a statistic out in one tail by far: the probabilities are 0
      // and 1 to every digit.
      const bool low = statistic < degrees_of_freedom;
      result.p_value = low ? 1 : 0;
      result.p_left = low ? 0 : 1;
    }
  }
  result.verdict = verdict_of(result.p_value, result.p_left);
  return result;
}

TestResult poisson_result(std::string test, std::string parameters, std::uint64_t numbers,
                          std::uint64_t count, double mean) {
  assert(mean > 0);
  const NonStopFloatingScope non_stop;
  const boost::math::poisson_distribution<double> law(mean);
  const auto x = static_cast<double>(count);
  TestResult result;
  result.test = std::move(test);
  result.parameters = std::move(parameters);
  result.numbers = numbers;
  result.statistic = x;
  result.distribution = {DistributionKind::poisson, mean};
  // P(X >= x) = 1 - P(X <= x - 1); P(X >= 0) = 1.
  result.p_value = count == 0 ? 1.0 : boost::math::cdf(boost::math::complement(law, x - 1));
  result.p_left = boost::math::cdf(law, x);
  result.verdict = verdict_of(result.p_value, result.p_left);
  return result;
}

}  // namespace battery
