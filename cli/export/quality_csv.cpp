#include <fmt/format.h>

#include "cli/export/quality_exports.hpp"
#include "cli/export/quality_figures.hpp"
#include "quality/verdict.hpp"

namespace cli {

namespace {

// A field quoted where it holds a comma, a quote or a line end.
std::string field(const std::string& text) {
  if (text.find_first_of(",\"\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

class Rows {
 public:
  template <typename Value>
  void add(const QualitySubject& generator, const char* section, const char* figure,
           const std::string& key, const Value& value) {
    text_ += fmt::format("{},{},{},{},{},{}\n", field(generator.name), field(generator.label),
                         section, figure, field(key), field(fmt::format("{}", value)));
  }
  // The command line's name of the generator and its label beside it.
  std::string text_ = "generator,label,section,figure,key,value\n";
};

void add_analysis(Rows& rows, const QualitySubject& name, const quality::GeneratorAnalysis& a) {
  rows.add(name, "period", "length", "", a.period.length);
  rows.add(name, "period", "longest", "", a.period.largest);
  if (a.walk) rows.add(name, "period", "walk_confirmed", "", a.walk->confirmed() ? 1 : 0);
  if (a.values) {
    const quality::ValueScan& v = *a.values;
    rows.add(name, "values", "states", "", v.states);
    rows.add(name, "values", "distinct", "", v.distinct_values);
    rows.add(name, "values", "smallest", "", exact_text(v.smallest));
    rows.add(name, "values", "smallest_state", "", v.smallest_state);
    rows.add(name, "values", "largest", "", exact_text(v.largest));
    rows.add(name, "values", "largest_state", "", v.largest_state);
    rows.add(name, "values", "smallest_states", "", v.smallest_states);
    rows.add(name, "values", "largest_states", "", v.largest_states);
    rows.add(name, "values", "zero_occurs", "", v.zero_occurs ? 1 : 0);
    rows.add(name, "values", "one_occurs", "", v.one_occurs ? 1 : 0);
    rows.add(name, "values", "largest_gap", "", exact_text(v.largest_gap));
    rows.add(name, "values", "most_states_per_value", "", v.most_states_per_value);
    rows.add(name, "values", "complete", "", v.complete() ? 1 : 0);
  }
  if (a.low_bits.sequence_period != 0) {
    for (std::size_t k = 0; k < a.low_bits.period.size(); ++k) {
      rows.add(name, "low_bits", "period", fmt::format("{}", k), a.low_bits.period[k]);
    }
  }
  rows.add(name, "spectral", "lattice_modulus", "", a.spectral.modulus);
  for (const quality::LatticeDimension& d : a.spectral.dimensions) {
    const std::string t = fmt::format("{}", d.dimension);
    rows.add(name, "spectral", "nu_squared", t, d.nu_squared);
    rows.add(name, "spectral", "hyperplanes", t, d.hyperplanes);
    rows.add(name, "spectral", "distance", t, figure_text(d.distance, 6));
    rows.add(name, "spectral", "figure_of_merit", t, figure_text(d.figure_of_merit, 6));
    rows.add(name, "spectral", "mu", t, figure_text(d.mu, 6));
  }
  rows.add(name, "spectral", "worst_figure_of_merit", fmt::format("{}", a.spectral.worst_dimension),
           figure_text(a.spectral.worst_figure_of_merit, 6));
  rows.add(name, "spectral", "rating", "",
           quality::spectral_rating(a.spectral.worst_figure_of_merit));
  rows.add(name, "verdict", "too_small", "", quality::judged_by_size(a) ? 1 : 0);
}

}  // namespace

std::string quality_csv(const QualityReport& report) {
  Rows rows;
  for (const QualityEntry& entry : report.entries) {
    if (entry.analysis) {
      add_analysis(rows, entry.subject, *entry.analysis);
    } else if (!entry.subject.known_period.empty() && report.plan.exact) {
      rows.add(entry.subject, "period", "known", "", entry.subject.known_period);
    } else if (entry.subject.input) {
      rows.add(entry.subject, "input", "numbers_read", "", std::to_string(report.input_words));
      rows.add(entry.subject, "input", "ended", "", report.input_ended ? "true" : "false");
      if (report.plan.exact) rows.add(entry.subject, "exact", "analysis", "", "not applicable");
    }
  }
  if (report.battery) {
    const battery::BatteryReport& battery = *report.battery;
    for (std::size_t row = 0; row < battery.rows.size(); ++row) {
      const std::string label = test_label(battery, row);
      for (std::size_t g = 0; g < battery.generators.size(); ++g) {
        const auto& result = battery.results[row][g];
        if (!result) continue;
        const QualitySubject& name = report.entries[g].subject;
        rows.add(name, "battery", "statistic", label, result->statistic);
        rows.add(name, "battery", "p_value", label, figure_text(result->p_value, 4));
        rows.add(name, "battery", "p_left", label, figure_text(result->p_left, 4));
        rows.add(name, "battery", "verdict", label, battery::verdict_name(result->verdict));
      }
    }
  }
  // The thresholds the spectral test's ratings come from, beside them.
  bool analysed = false;
  for (const QualityEntry& entry : report.entries) analysed |= entry.analysis.has_value();
  if (analysed) {
    rows.add(QualitySubject{}, "ratings", "good_from", "", quality::good_figure_of_merit);
    rows.add(QualitySubject{}, "ratings", "fair_from", "", quality::fair_figure_of_merit);
    rows.add(QualitySubject{}, "ratings", "poor_from", "", quality::poor_figure_of_merit);
    rows.add(QualitySubject{}, "ratings", "too_small_below_period", "",
             quality::smallest_judged_period);
  }
  if (report.interrupted) rows.add(QualitySubject{}, "status", "interrupted", "", 1);
  return rows.text_;
}

}  // namespace cli
