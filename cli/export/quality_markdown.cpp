#include <fmt/format.h>

#include <algorithm>

#include "cli/export/quality_exports.hpp"
#include "cli/export/quality_figures.hpp"
#include "quality/verdict.hpp"

namespace cli {

namespace {

// A table cell: the pipes of the text escaped.
std::string cell(const std::string& text) {
  std::string escaped;
  for (const char c : text) {
    if (c == '|') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

std::string summary_table(const QualityReport& report) {
  std::string text =
      "| Generator | Period | Longest | Distinct values | Worst S_t | Spectral test | Low bits "
      "|\n|---|---:|---:|---:|---:|---|---|\n";
  for (const QualityEntry& entry : report.entries) {
    if (!entry.analysis) {
      // The period its construction gives, where it is known: " 2^64 ..., known".
      const std::string period =
          entry.subject.known_period.empty()
              ? std::string()
              : fmt::format(" {}, known", cell(std::string(entry.subject.known_period)));
      text += fmt::format("| {} |{} | | | | {} | |\n", cell(entry.subject.shown_name()), period,
                          entry.subject.input        ? "not applicable: words read from an input"
                          : entry.subject.parameters ? "not analysed"
                                                     : "not a congruential generator");
      continue;
    }
    const quality::GeneratorAnalysis& a = *entry.analysis;
    const std::string distinct = a.values ? fmt::format("{}", a.values->distinct_values) : "";
    const std::uint64_t shortest_bit =
        a.low_bits.sequence_period == 0
            ? 0
            : *std::min_element(a.low_bits.period.begin(), a.low_bits.period.end());
    std::string bits;
    if (a.low_bits.sequence_period != 0) {
      bits = shortest_bit == a.low_bits.sequence_period ? "all full"
             : shortest_bit == 1                        ? std::string("a constant bit")
                                 : fmt::format("shortest period {}", shortest_bit);
    }
    text += fmt::format("| {} | {} | {} | {} | S_{} = {:.4f} | {} | {} |\n", cell(a.name),
                        a.period.length, a.period.largest, distinct, a.spectral.worst_dimension,
                        rounded(a.spectral.worst_figure_of_merit, 4),
                        quality::spectral_rating(a.spectral.worst_figure_of_merit), bits);
  }
  return text + "\n" + quality::rating_thresholds_note() + "\n";
}

std::string spectral_table(const quality::GeneratorAnalysis& a) {
  std::string text = fmt::format("Spectral test of {}:\n\n", lattice_text(a.spectral));
  text +=
      "| t | nu_t^2 | shortest vector | 1/nu_t | hyperplanes | S_t | mu_t |\n"
      "|---:|---:|---|---:|---:|---:|---:|\n";
  for (const quality::LatticeDimension& d : a.spectral.dimensions) {
    std::string vector;
    for (const std::int64_t s : d.shortest_vector) {
      if (!vector.empty()) vector += ", ";
      vector += fmt::format("{}", s);
    }
    text += fmt::format("| {} | {} | ({}) | {} | {} | {:.4f} | {} |\n", d.dimension, d.nu_squared,
                        vector, figure_text(d.distance, 4), d.hyperplanes,
                        rounded(d.figure_of_merit, 4), figure_text(d.mu, 4));
  }
  return text;
}

std::string values_list(const quality::ValueScan& v) {
  return fmt::format(
      "- {} distinct numbers over {} states; smallest {} ({}), largest {} ({}); "
      "0 {}, 1 {}; largest gap {} (above {}); at most {} states per number\n",
      v.distinct_values, v.states, exact_text(v.smallest),
      states_text(v, v.smallest_state, v.smallest_states), exact_text(v.largest),
      states_text(v, v.largest_state, v.largest_states), v.zero_occurs ? "occurs" : "never occurs",
      v.one_occurs ? "occurs" : "never occurs", exact_text(v.largest_gap), exact_text(v.gap_from),
      v.most_states_per_value);
}

std::string battery_table_text(const QualityReport& report) {
  const battery::BatteryReport& battery = *report.battery;
  std::string text =
      fmt::format("## Battery {}\n\n{} numbers of each generator. {}\n\n| Test | Law |",
                  battery::level_name(*report.plan.tests), battery::battery_numbers(battery.rows),
                  thresholds_note());
  for (std::size_t g = 0; g < battery.generators.size(); ++g) {
    text += fmt::format(" {} |", cell(report.entries[g].subject.shown_name()));
  }
  text += "\n|---|---|";
  for (std::size_t g = 0; g < battery.generators.size(); ++g) text += "---:|";
  text += "\n";
  for (std::size_t row = 0; row < battery.rows.size(); ++row) {
    std::string law;
    std::string cells;
    for (std::size_t g = 0; g < battery.generators.size(); ++g) {
      const auto& result = battery.results[row][g];
      if (!result) {
        cells += " - |";
        continue;
      }
      law = battery::describe(result->distribution);
      cells += fmt::format(" {} (p {}){} |", figure_text(result->statistic, 6), p_text(*result),
                           result->verdict == battery::Verdict::pass
                               ? ""
                               : fmt::format(" **{}**", verdict_mark(result->verdict)));
    }
    text += fmt::format("| {} | {} |{}\n", cell(test_label(battery, row)), law, cells);
  }
  text += "| **pass / suspect / fail** | |";
  for (std::size_t g = 0; g < battery.generators.size(); ++g) {
    const VerdictCounts counts = verdict_counts(battery, g);
    text += fmt::format(" {} / {} / {} |", counts.pass, counts.suspect, counts.fail);
  }
  return text + "\n";
}

}  // namespace

std::string quality_markdown(const QualityReport& report) {
  std::string text = fmt::format("# {}\n\n", quality_heading(report));
  if (report.interrupted) text += fmt::format("**{}**\n\n", interrupted_note(report));
  if (report.plan.exact) {
    text += summary_table(report) + "\n";
    for (const QualityEntry& entry : report.entries) {
      if (!entry.analysis) continue;
      const quality::GeneratorAnalysis& a = *entry.analysis;
      text += fmt::format("## {}\n\n{}\n\n", cell(entry.subject.shown_name()),
                          entry.subject.description);
      text += fmt::format("Verdict: {}\n\n", a.verdict);
      text += fmt::format("- period {}, {}\n", factored(a.period.length, a.period.length_factors),
                          period_rule_text(a));
      if (a.walk) {
        text += fmt::format("- the walk of the period: {}\n",
                            a.walk->confirmed() ? "confirmed" : "NOT confirmed");
      }
      if (a.values) text += values_list(*a.values);
      const bool bits_full =
          std::all_of(a.low_bits.period.begin(), a.low_bits.period.end(),
                      [&](std::uint64_t p) { return p == a.low_bits.sequence_period; });
      if (a.low_bits.sequence_period != 0 && bits_full) {
        const std::string zeros = quality::zero_bits_note(a);
        text += fmt::format("- every bit of floor(u 2^32) has the full period {}{}\n",
                            a.low_bits.sequence_period, zeros.empty() ? "" : "; but " + zeros);
      } else if (a.low_bits.sequence_period != 0) {
        std::string periods;
        for (std::size_t k = 0; k < a.low_bits.period.size(); ++k) {
          // A period of 1 step: the bit never changes.
          periods += a.low_bits.period[k] == 1
                         ? fmt::format("{}{}: constant", k == 0 ? "" : ", ", k)
                         : fmt::format("{}{}: {}", k == 0 ? "" : ", ", k, a.low_bits.period[k]);
        }
        text += fmt::format("- periods of bits 0 (lowest) to 31 of floor(u 2^32): {}\n", periods);
      }
      text += '\n';
      text += spectral_table(a);
      text += '\n';
    }
  }
  if (report.battery) text += battery_table_text(report);
  return text;
}

}  // namespace cli
