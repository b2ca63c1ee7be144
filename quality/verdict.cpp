#include "quality/verdict.hpp"

#include <cstdio>

#include "quality/analysis.hpp"

namespace quality {
namespace {

std::string format(const char* pattern, double value) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

std::string period_words(const GeneratorAnalysis& a) {
  std::string words = "period " + std::to_string(a.period.length);
  if (a.period.is_largest()) {
    words += " (the longest)";
  } else {
    words += " (the longest is " + std::to_string(a.period.largest) + ")";
  }
  if (a.walk) words += a.walk->confirmed() ? ", walked" : ", NOT confirmed by the walk";
  return words;
}

std::string value_words(const ValueScan& scan) {
  if (!scan.complete()) return "value scan incomplete";
  const double share =
      100.0 * static_cast<double>(scan.distinct_values) / static_cast<double>(scan.states);
  std::string words;
  if (scan.distinct_values == scan.states) {
    words = "all " + std::to_string(scan.states) + " values distinct";
  } else {
    words = "only " + std::to_string(scan.distinct_values) + " distinct values (" +
            format("%.1f", share) + "% of the period, up to " +
            std::to_string(scan.most_states_per_value) + " states each)";
  }
  if (scan.zero_occurs) words += ", 0 occurs";
  if (scan.one_occurs) words += ", 1 occurs";
  return words;
}

std::string spectral_words(const SpectralTest& test) {
  return std::string("spectral test ") + spectral_rating(test.worst_figure_of_merit) +
         " (worst S_" + std::to_string(test.worst_dimension) + " = " +
         format("%.3f", test.worst_figure_of_merit) + ")";
}

std::string bit_words(const LowBitPeriods& bits) {
  if (bits.stopped) return "low bits incomplete";
  for (int k = 0; k < 32; ++k) {
    if (bits.period[k] < bits.sequence_period) {
      return "bit " + std::to_string(k) + " repeats after " + std::to_string(bits.period[k]) +
             (bits.period[k] == 1 ? " step" : " steps");
    }
  }
  return "every bit has the full period";
}

}  // namespace

const char* spectral_rating(double worst_figure_of_merit) {
  if (worst_figure_of_merit >= 0.75) return "good";
  if (worst_figure_of_merit >= 0.5) return "fair";
  if (worst_figure_of_merit >= 0.1) return "poor";
  return "failed";
}

std::string verdict(const GeneratorAnalysis& a) {
  std::string line = a.name + ": " + period_words(a);
  if (a.values) line += "; " + value_words(*a.values);
  line += "; " + spectral_words(a.spectral);
  line += "; " + bit_words(a.low_bits);
  if (a.stopped) line += " (stopped early)";
  return line;
}

}  // namespace quality
