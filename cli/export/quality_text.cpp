#include <fmt/format.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "cli/export/quality_exports.hpp"
#include "cli/export/quality_figures.hpp"
#include "quality/verdict.hpp"

namespace cli {

namespace {

// "Read 37748732 numbers." or "The input ended after 3000000 numbers,
// before the battery had all it needs: the tests it did not reach have no
// result."
std::string input_note(const QualityReport& report) {
  std::string note =
      report.input_ended
          ? fmt::format(
                "The input ended after {} numbers, before the battery had all it needs: "
                "the tests it did not reach have no result.",
                report.input_words)
          : fmt::format("Read {} numbers.", report.input_words);
  // 01 02 03 at the end: 3 bytes, too few for a word.
  if (report.input_leftover_bytes > 0) {
    note += fmt::format(" The last {} bytes, too few for a word, were not read.",
                        report.input_leftover_bytes);
  }
  return note;
}

constexpr std::size_t columns = 80;
// Generators side by side in a battery table: 30 + 4 x 12 = 78 columns.
constexpr std::size_t test_column = 30;
constexpr std::size_t generator_column = 12;
constexpr std::size_t generators_per_table = 4;
// A p-value and its mark: 10 columns, a space and the mark.
constexpr std::size_t name_piece = generator_column - 2;

// `text` in lines of at most 80 columns, the first after `first`, the others
// after `rest` (both of the same width, as a hanging label):
//   ("Period", "1073741824 = 2^30 ...") -> "Period      1073741824 = 2^30 ..."
// A word longer than a line stands alone on its line.
std::string wrapped(std::string_view first, std::string_view rest, std::string_view text) {
  std::string out(first);
  std::size_t line_length = first.size();
  bool line_empty = true;
  std::size_t position = 0;
  while (position < text.size()) {
    const std::size_t end = std::min(text.find(' ', position), text.size());
    const std::string_view word = text.substr(position, end - position);
    position = end + 1;
    if (word.empty()) continue;
    if (!line_empty && line_length + 1 + word.size() > columns) {
      out += "\n";
      out += rest;
      line_length = rest.size();
      line_empty = true;
    }
    if (!line_empty) {
      out += ' ';
      ++line_length;
    }
    out += word;
    line_length += word.size();
    line_empty = false;
  }
  return out + "\n";
}

// A generator's name over lines of at most `width` columns, broken after a
// "-" or a ":" where the name has one, so that no word is cut:
//   ("std-minstd-rand0", 10) -> "std-" "minstd-" "rand0" -> "std-" / "minstd-" / "rand0";
//   pieces that fit together share a line: ("std-mt19937", 10) -> "std-" / "mt19937".
// A piece longer than a line is cut at the line's end.
std::vector<std::string> name_lines(std::string_view name, std::size_t width) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  while (start < name.size()) {
    std::size_t end = name.find_first_of("-:", start);
    end = end == std::string_view::npos ? name.size() : end + 1;
    for (std::size_t from = start; from < end; from += width) {
      pieces.emplace_back(name.substr(from, std::min(width, end - from)));
    }
    start = end;
  }
  std::vector<std::string> lines;
  for (const std::string& piece : pieces) {
    if (!lines.empty() && lines.back().size() + piece.size() <= width) {
      lines.back() += piece;
    } else {
      lines.push_back(piece);
    }
  }
  if (lines.empty()) lines.emplace_back();
  return lines;
}

// A labelled paragraph: "Period      ..." with the label in 12 columns.
std::string labelled(std::string_view label, std::string_view text) {
  return wrapped(fmt::format("{:<12}", label), std::string(12, ' '), text);
}

std::string period_paragraph(const quality::GeneratorAnalysis& a) {
  std::string text =
      fmt::format("{}, {}, from the start {}.", factored(a.period.length, a.period.length_factors),
                  period_rule_text(a), a.parameters.start);
  text += a.period.is_largest()
              ? " The longest any multiplier and start reach."
              : fmt::format(" The longest any multiplier and start reach is {}.", a.period.largest);
  if (a.walk) {
    if (a.walk->confirmed()) {
      text += fmt::format(" Confirmed by walking {} on {} threads.", steps_text(a.walk->steps),
                          a.walk->threads);
    } else if (a.walk->stopped) {
      text += fmt::format(" The walk stopped after {}.", steps_text(a.walk->steps));
    } else {
      text += " NOT confirmed by the walk";
      if (a.walk->early_return)
        text += fmt::format(": the start came back after {}", steps_text(*a.walk->early_return));
      if (!a.walk->pieces_joined) text += ": its pieces did not join";
      text += ".";
    }
  }
  return labelled("Period", text);
}

std::string values_paragraph(const quality::ValueScan& scan) {
  if (scan.stopped) {
    return labelled("Values", fmt::format("the scan stopped after {} states.", scan.states));
  }
  std::string text = fmt::format(
      "{} distinct numbers over the {} states of the period ({:.1f}%); smallest {} ({}), "
      "largest {} ({}); 0 {}, 1 {}; the largest gap between adjacent values is {} (above "
      "{}).",
      scan.distinct_values, scan.states,
      100.0 * static_cast<double>(scan.distinct_values) / static_cast<double>(scan.states),
      exact_text(scan.smallest), states_text(scan, scan.smallest_state, scan.smallest_states),
      exact_text(scan.largest), states_text(scan, scan.largest_state, scan.largest_states),
      scan.zero_occurs ? "occurs" : "never occurs", scan.one_occurs ? "occurs" : "never occurs",
      exact_text(scan.largest_gap), exact_text(scan.gap_from));
  if (scan.most_states_per_value > 1) {
    text += fmt::format(" Up to {} states give one number (e.g. {}).", scan.most_states_per_value,
                        exact_text(scan.most_shared_value));
  }
  if (!scan.monotone) text += " The values do NOT rise with the state: the counts are unsound.";
  if (!scan.steps_matched) text += " A step did NOT give the state expected.";
  return labelled("Values", text);
}

std::string low_bits_paragraph(const quality::GeneratorAnalysis& a) {
  const quality::LowBitPeriods& bits = a.low_bits;
  if (bits.stopped) return labelled("Low bits", "stopped before every bit was done.");
  const bool all_full = std::all_of(bits.period.begin(), bits.period.end(),
                                    [&](std::uint64_t p) { return p == bits.sequence_period; });
  if (all_full) {
    const std::string zeros = quality::zero_bits_note(a);
    return labelled("Low bits",
                    fmt::format("each of the 32 bits of floor(u 2^32) has the full period {}{}.",
                                bits.sequence_period, zeros.empty() ? "" : "; but " + zeros));
  }
  std::string text = labelled("Low bits",
                              "the period of each bit k of floor(u 2^32), bit 0 the "
                              "lowest:");
  for (int k = 0; k < 32; k += 4) {
    text += std::string(12, ' ');
    for (int j = k; j < k + 4; ++j) {
      // A period of 1 step: the bit never changes.
      const std::uint64_t period = bits.period[static_cast<std::size_t>(j)];
      text += period == 1 ? fmt::format("{:>3}: {:<12}", j, "constant")
                          : fmt::format("{:>3}: {:<12}", j, period);
    }
    while (text.back() == ' ') text.pop_back();
    text += "\n";
  }
  return text;
}

std::string spectral_paragraph(const quality::SpectralTest& test) {
  std::string text = labelled("Spectral", "test of " + lattice_text(test) + ":");
  text += fmt::format("{:12}{:>3}{:>16}{:>14}{:>13}{:>9}{:>11}\n", "", "t", "nu_t^2", "1/nu_t",
                      "hyperplanes", "S_t", "mu_t");
  for (const quality::LatticeDimension& d : test.dimensions) {
    text += fmt::format("{:12}{:>3}{:>16}{:>14}{:>13}{:>9}{:>11}\n", "", d.dimension, d.nu_squared,
                        figure_text(d.distance, 4), d.hyperplanes,
                        fmt::format("{:.4f}", rounded(d.figure_of_merit, 4)), figure_text(d.mu, 4));
  }
  text += wrapped(std::string(12, ' '), std::string(12, ' '),
                  fmt::format("worst S_{} = {:.4f}: {} ({}).", test.worst_dimension,
                              rounded(test.worst_figure_of_merit, 4),
                              quality::spectral_rating(test.worst_figure_of_merit),
                              quality::rating_range(test.worst_figure_of_merit)));
  return text;
}

std::string battery_section(const QualityReport& report) {
  const battery::BatteryReport& battery = *report.battery;
  const std::vector<battery::BatteryRow>& rows = battery.rows;
  const bool input = !report.entries.empty() && report.entries[0].subject.input;
  std::string text =
      input ? wrapped("", "",
                      fmt::format("Battery {}: {} numbers of the input, each test on its own "
                                  "segment of the words, read once in order.",
                                  battery::level_name(*report.plan.tests),
                                  battery::battery_numbers(rows)))
            : wrapped("", "",
                      fmt::format("Battery {}: {} numbers of each generator, each test on its "
                                  "own segment of the sequence, placed by jump-ahead.",
                                  battery::level_name(*report.plan.tests),
                                  battery::battery_numbers(rows)));
  if (input) text += wrapped("", "", input_note(report));
  text += wrapped("", "", thresholds_note());
  for (std::size_t first = 0; first < battery.generators.size(); first += generators_per_table) {
    const std::size_t last = std::min(first + generators_per_table, battery.generators.size());
    // The generators' labels (RANMC, pcg32) over as many header lines as
    // the longest needs, 10 columns a line above the p-values, broken
    // between words: "std-" / "minstd-" / "rand0", bottom-aligned.
    std::vector<std::vector<std::string>> names;
    std::size_t header_lines = 1;
    for (std::size_t g = first; g < last; ++g) {
      names.push_back(name_lines(report.entries[g].subject.label, name_piece));
      header_lines = std::max(header_lines, names.back().size());
    }
    text += '\n';
    for (std::size_t line = 0; line < header_lines; ++line) {
      std::string header = fmt::format(
          "{:<{}}", line + 1 == header_lines ? "test / law, statistic" : "", test_column);
      for (const std::vector<std::string>& lines : names) {
        const std::size_t blank = header_lines - lines.size();
        header += fmt::format("{:>{}}  ", line < blank ? "" : lines[line - blank], name_piece);
      }
      while (!header.empty() && header.back() == ' ') header.pop_back();
      text += header + '\n';
    }
    for (std::size_t row = 0; row < rows.size(); ++row) {
      // A label too long for its column stands on a line of its own.
      const std::string label = test_label(battery, row);
      if (label.size() >= test_column) text += label + '\n';
      std::string p_line =
          fmt::format("{:<{}}", label.size() < test_column ? label : "", test_column);
      std::string law;
      std::string statistic_line;
      for (std::size_t g = first; g < last; ++g) {
        const auto& result = battery.results[row][g];
        if (!result) {
          p_line += fmt::format("{:>{}}  ", "-", generator_column - 2);
          statistic_line += fmt::format("{:>{}}  ", "-", generator_column - 2);
          continue;
        }
        const std::string mark = verdict_mark(result->verdict);
        p_line += fmt::format("{:>{}} {}", p_text(*result), generator_column - 2,
                              mark.empty() ? " " : mark);
        statistic_line +=
            fmt::format("{:>{}}  ", figure_text(result->statistic, 6), generator_column - 2);
        law = battery::describe(result->distribution);
      }
      while (p_line.back() == ' ') p_line.pop_back();
      std::string statistics = fmt::format("  {:<{}}", law, test_column - 2) + statistic_line;
      while (statistics.back() == ' ') statistics.pop_back();
      text += p_line + '\n' + statistics + '\n';
    }
  }
  text += "\n";
  for (std::size_t g = 0; g < battery.generators.size(); ++g) {
    const VerdictCounts counts = verdict_counts(battery, g);
    std::string line =
        fmt::format("{}: {} pass, {} suspect, {} fail", report.entries[g].subject.shown_name(),
                    counts.pass, counts.suspect, counts.fail);
    if (counts.missing > 0) line += fmt::format(", {} not finished", counts.missing);
    text += wrapped("", "  ", line + ".");
  }
  return text;
}

}  // namespace

std::string quality_text(const QualityReport& report) {
  std::string text = wrapped("", "  ", quality_heading(report));
  if (report.interrupted) text += interrupted_note(report) + "\n";
  bool any_analysis = false;
  for (const QualityEntry& entry : report.entries) {
    if (!entry.analysis) continue;
    if (!any_analysis) text += "\n";
    any_analysis = true;
    text += wrapped("", "  ", entry.analysis->verdict + ".");
  }
  if (any_analysis) text += wrapped("", "", quality::rating_thresholds_note());
  for (const QualityEntry& entry : report.entries) {
    text += '\n';
    text += wrapped("", "  ",
                    fmt::format("{}: {}", entry.subject.shown_name(), entry.subject.description));
    if (!entry.analysis) {
      if (!report.plan.exact) continue;
      if (entry.subject.input) {
        text += labelled("",
                         "not applicable: words read from an input have no parameters, so no "
                         "exact period, value scan or spectral test; see the battery.");
      } else if (entry.subject.parameters) {
        text += labelled("", "not analysed: stopped before it began.");
      } else if (!entry.subject.known_period.empty()) {
        text += labelled("period", fmt::format("{}, known from the construction, not computed.",
                                               entry.subject.known_period));
        text += labelled("",
                         "not a congruential generator: no value scan or spectral test; see "
                         "the battery.");
      } else {
        text += labelled("",
                         "not a congruential generator: no exact period, value scan or "
                         "spectral test; see the battery.");
      }
      continue;
    }
    const quality::GeneratorAnalysis& a = *entry.analysis;
    text += period_paragraph(a);
    if (a.values) text += values_paragraph(*a.values);
    if (!a.stopped || a.low_bits.sequence_period != 0) text += low_bits_paragraph(a);
    text += spectral_paragraph(a.spectral);
  }
  if (report.battery) {
    text += '\n';
    text += battery_section(report);
  }
  return text;
}

}  // namespace cli
