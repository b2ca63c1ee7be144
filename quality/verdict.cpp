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

// The lowest bit of floor(u 2^32) with a short period: "bit 2 repeats after
// 2 steps"; a period of 1 step is a bit that never changes, "bit 0 is
// constant".
std::string bit_words(const GeneratorAnalysis& a) {
  const LowBitPeriods& bits = a.low_bits;
  if (bits.stopped) return "low bits incomplete";
  for (int k = 0; k < 32; ++k) {
    if (bits.period[k] == 1) return "bit " + std::to_string(k) + " is constant";
    if (bits.period[k] < bits.sequence_period) {
      return "bit " + std::to_string(k) + " repeats after " + std::to_string(bits.period[k]) +
             " steps";
    }
  }
  if (const std::string zeros = zero_bits_note(a); !zeros.empty()) {
    return "every bit has the full period, but " + zeros;
  }
  return "every bit has the full period";
}

}  // namespace

const char* spectral_rating(double worst_figure_of_merit) {
  if (worst_figure_of_merit >= good_figure_of_merit) return "good";
  if (worst_figure_of_merit >= fair_figure_of_merit) return "fair";
  if (worst_figure_of_merit >= poor_figure_of_merit) return "poor";
  return "failed";
}

const char* rating_range(double worst_figure_of_merit) {
  if (worst_figure_of_merit >= good_figure_of_merit) return "from 0.75";
  if (worst_figure_of_merit >= fair_figure_of_merit) return "0.5 to 0.75";
  if (worst_figure_of_merit >= poor_figure_of_merit) return "0.1 to 0.5";
  return "below 0.1";
}

std::string zero_bits_note(const GeneratorAnalysis& analysis) {
  // RANPS returns singles of 24 significant bits: a u in [2^-(j+1), 2^-j) is
  // a multiple of 2^-(j+24), so floor(u 2^32) is a multiple of 2^(8-j), and
  // bit k (0..7) is 0 for every u from 2^(k-8) up. Each bit still has the
  // full period, from the few smaller values.
  if (!analysis.selection || analysis.selection->sample != generators::Sample::single_precision) {
    return {};
  }
  return "bit k = 0..7 is 0 for every u from 2^(k-8) up (a single's 24 bits): bit 0 in all but "
         "1/256 of the values, bits 0..7 together from 1/2 up";
}

bool judged_by_size(const GeneratorAnalysis& analysis) {
  return analysis.period.length < smallest_judged_period;
}

std::string rating_thresholds_note() {
  return "Spectral ratings of the worst S_t: good from 0.75 (Knuth's threshold), fair from 0.5, "
         "poor from 0.1, failed below; a period below 2^24 (16777216) is too small, whatever "
         "the lattice.";
}

std::string verdict(const GeneratorAnalysis& a) {
  std::string line = a.name + ": ";
  if (judged_by_size(a)) line += "too small, judged by its size first (period below 2^24); ";
  line += period_words(a);
  if (a.values) line += "; " + value_words(*a.values);
  line += "; " + spectral_words(a.spectral);
  line += "; " + bit_words(a);
  if (a.stopped) line += " (stopped early)";
  return line;
}

}  // namespace quality
