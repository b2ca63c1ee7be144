#include "cli/export/quality_figures.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>

#include "cli/build_info.hpp"

namespace cli {

std::string quality_heading(const QualityReport& report) {
  const QualityPlan& plan = report.plan;
  std::string names;
  for (const QualitySubject& subject : plan.subjects) {
    names += (names.empty() ? "" : ", ") + subject.name;
  }
  std::string text = fmt::format("rngcmp {} quality: {}", build_info::version, names);
  // Words read from an input have no exact facts to compute.
  const bool input = !plan.subjects.empty() && plan.subjects[0].input.has_value();
  if (plan.exact && !input) {
    text += fmt::format("; spectral test t = 2..{}", plan.dimensions);
    // The value scan is of the selections' routines alone.
    const bool selections =
        std::any_of(plan.subjects.begin(), plan.subjects.end(),
                    [](const QualitySubject& s) { return s.selection.has_value(); });
    if (plan.scan_values && selections) text += "; value scan";
    if (plan.verify) text += "; periods walked";
  }
  if (plan.tests) text += fmt::format("; battery {}", battery::level_name(*plan.tests));
  return text;
}

std::string interrupted_note(const QualityReport& report) {
  return report.interrupted ? "Interrupted: only what finished before Ctrl-C is shown." : "";
}

std::string thresholds_note(std::string_view fail_mark, std::string_view suspect_mark) {
  return fmt::format(
      "A test fails ({}) where its p-value is below {:g} or above 1 - {:g}, and is suspect ({}) "
      "where it lies outside [{:g}, 1 - {:g}]; p = P(X >= statistic) under independent uniform "
      "words, and 1-x is a left tail P(X <= statistic) = x.",
      fail_mark, battery::fail_threshold, battery::fail_threshold, suspect_mark,
      battery::suspect_threshold, battery::suspect_threshold);
}

double rounded(double value, int digits) {
  if (value == 0 || !std::isfinite(value)) return value;
  const std::string text = fmt::format("{:.{}e}", value, digits - 1);
  double result = 0;
  std::from_chars(text.data(), text.data() + text.size(), result);
  return result;
}

std::string exact_text(double value) {
  return fmt::format("{}", value);
}

std::string figure_text(double value, int digits) {
  return fmt::format("{}", rounded(value, digits));
}

std::string p_text(const battery::TestResult& result) {
  if (result.p_left < 1e-3 && result.p_left < result.p_value) {
    // A left tail below the doubles' range is 0: "1-0".
    return result.p_left == 0 ? std::string("1-0") : "1-" + fmt::format("{:.1e}", result.p_left);
  }
  if (result.p_value == 0) return "0";
  if (result.p_value < 1e-3) return fmt::format("{:.1e}", result.p_value);
  return fmt::format("{:.4f}", result.p_value);
}

const char* verdict_mark(battery::Verdict verdict) {
  switch (verdict) {
    case battery::Verdict::fail:
      return "X";
    case battery::Verdict::suspect:
      return "?";
    case battery::Verdict::pass:
      break;
  }
  return "";
}

std::string test_label(const battery::BatteryReport& battery, std::size_t row) {
  for (const auto& result : battery.results[row]) {
    if (result) return result->test + " " + result->parameters;
  }
  return fmt::format("row {} (not finished)", row + 1);
}

VerdictCounts verdict_counts(const battery::BatteryReport& battery, std::size_t generator) {
  VerdictCounts counts;
  for (const auto& row : battery.results) {
    const auto& result = row[generator];
    if (!result) {
      ++counts.missing;
    } else if (result->verdict == battery::Verdict::fail) {
      ++counts.fail;
    } else if (result->verdict == battery::Verdict::suspect) {
      ++counts.suspect;
    } else {
      ++counts.pass;
    }
  }
  return counts;
}

std::string factored(std::uint64_t n, const std::vector<quality::PrimePower>& factors) {
  std::string product;
  for (const quality::PrimePower& factor : factors) {
    if (!product.empty()) product += " * ";
    product += factor.exponent == 1 ? fmt::format("{}", factor.prime)
                                    : fmt::format("{}^{}", factor.prime, factor.exponent);
  }
  if (product.empty() || product == fmt::format("{}", n)) return fmt::format("{}", n);
  return fmt::format("{} = {}", n, product);
}

std::string period_rule_text(const quality::GeneratorAnalysis& analysis) {
  const quality::Period& period = analysis.period;
  const quality::CongruentialParameters& p = analysis.parameters;
  switch (period.rule) {
    case quality::PeriodRule::prime_modulus:
      return fmt::format("the order of {} modulo the prime {}, from the factors of m - 1",
                         p.multiplier, p.modulus);
    case quality::PeriodRule::power_of_two_modulus:
      return fmt::format("the order of {} modulo {} = 2^{}, by the 2-adic rule", p.multiplier,
                         period.modulus_of_orbit, std::countr_zero(period.modulus_of_orbit));
    case quality::PeriodRule::composite_modulus:
      break;
  }
  return fmt::format("the order of {} modulo {} = m / gcd(start, m)", p.multiplier,
                     period.modulus_of_orbit);
}

std::string lattice_text(const quality::SpectralTest& test) {
  std::string text = fmt::format("the lattice of {} modulo {}", test.multiplier, test.modulus);
  if (test.lattice == quality::LatticeKind::quarter_modulus) {
    text +=
        " (m/4: the multiplier is 5 mod 8, so every state is the start mod 4 plus 4y, y <- a y + "
        "c mod m/4, and the t-tuples lie on a shifted copy of that lattice)";
  }
  return text;
}

std::string states_text(const quality::ValueScan& scan, std::int64_t first, std::uint64_t count) {
  if (count <= 1) return fmt::format("state {}", first);
  // The scan's states: RANMC's every fourth 32-bit pattern, the others' every state.
  const std::int64_t step = quality::scan_order(scan.selection).stride;
  const std::int64_t last = first + static_cast<std::int64_t>(count - 1) * step;
  return fmt::format("{} states, {} .. {}{}", count, first, last,
                     step == 1 ? "" : " in steps of 4");
}

std::string steps_text(std::uint64_t steps) {
  return fmt::format("{} {}", steps, steps == 1 ? "step" : "steps");
}

}  // namespace cli
