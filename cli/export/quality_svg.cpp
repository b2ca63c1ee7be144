#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "cli/export/quality_exports.hpp"
#include "cli/export/quality_figures.hpp"
#include "cli/export/svg_canvas.hpp"
#include "quality/verdict.hpp"

namespace cli {

namespace {

constexpr int margin = 20;
constexpr int content_width = 820;

using Anchor = SvgCanvas::Anchor;

double text_width(std::string_view text, int size) {
  return static_cast<double>(svg_text_width(text, size)) / 20;
}

// The colour of a dimension's bar, t = 2 .. 8.
constexpr std::string_view dimension_colours[] = {"#1b9e77", "#d95f02", "#7570b3", "#e7298a",
                                                  "#66a61e", "#e6ab02", "#a6761d"};

// The figures of merit as bars, a group per generator, against the line at 1.
double merit_chart(SvgCanvas& canvas, const QualityReport& report, double top) {
  std::vector<const QualityEntry*> analysed;
  for (const QualityEntry& entry : report.entries) {
    if (entry.analysis) analysed.push_back(&entry);
  }
  if (analysed.empty()) return top;
  canvas.text(margin, top + 16, 15,
              "Figures of merit S_t of the spectral test (1: the best any lattice reaches)",
              Anchor::start, " font-weight=\"bold\"");
  // The verdict's thresholds, which the scale's lines at 0.75, 0.5 and 0.1 mark.
  const double note_bottom =
      canvas.paragraph(margin, top + 36, 11, quality::rating_thresholds_note(), content_width);
  const int dimensions = report.plan.dimensions - 1;
  constexpr double bar = 14;
  constexpr double plot_height = 180;
  const double plot_top = note_bottom + 8;
  const double plot_left = margin + 50;
  double x = plot_left + 10;
  // The groups: as wide as their bars or their names.
  std::vector<double> group_left;
  for (const QualityEntry* entry : analysed) {
    const double width = std::max(dimensions * bar + 16, text_width(entry->subject.label, 11) + 12);
    group_left.push_back(x);
    x += width;
  }
  const double plot_right = x;
  const auto y_of = [&](double s) { return plot_top + plot_height * (1 - s); };
  // The scale, 0 to 1 by quarters, and the line at 1.
  for (int q = 0; q <= 4; ++q) {
    const double y = y_of(q / 4.0);
    canvas.raw(fmt::format(
        "<line x1=\"{:.1f}\" y1=\"{:.1f}\" x2=\"{:.1f}\" y2=\"{:.1f}\" stroke=\"{}\" {}/>\n",
        plot_left, y, plot_right, y, q == 4 ? "#000" : "#ccc",
        q == 4 ? "stroke-dasharray=\"6 3\"" : ""));
    canvas.text(plot_left - 6, y + 4, 11, fmt::format("{:.2f}", q / 4.0), Anchor::end);
  }
  // The ratings' thresholds: good from 0.75, fair from 0.5, poor from 0.1.
  for (const auto& [threshold, rating] : {std::pair{quality::good_figure_of_merit, "good"},
                                          std::pair{quality::fair_figure_of_merit, "fair"},
                                          std::pair{quality::poor_figure_of_merit, "poor"}}) {
    const double y = y_of(threshold);
    canvas.raw(
        fmt::format("<line x1=\"{:.1f}\" y1=\"{:.1f}\" x2=\"{:.1f}\" y2=\"{:.1f}\" "
                    "stroke=\"#555\" stroke-dasharray=\"2 3\"/>\n",
                    plot_left, y, plot_right, y));
    canvas.text(plot_right + 4, y + 4, 10, fmt::format("{} from {}", rating, threshold),
                Anchor::start, " fill=\"#555\"");
  }
  for (std::size_t g = 0; g < analysed.size(); ++g) {
    const quality::SpectralTest& test = analysed[g]->analysis->spectral;
    const double left = group_left[g] + 8;
    for (std::size_t i = 0; i < test.dimensions.size(); ++i) {
      const double s = std::clamp(test.dimensions[i].figure_of_merit, 0.0, 1.0);
      canvas.raw(fmt::format(
          "<rect x=\"{:.1f}\" y=\"{:.1f}\" width=\"{:.1f}\" height=\"{:.1f}\" "
          "fill=\"{}\"><title>{} "
          "S_{} = {:.4f}</title></rect>\n",
          left + static_cast<double>(i) * bar, y_of(s), bar - 2, plot_height * s,
          dimension_colours[i % 7], svg_escaped(analysed[g]->subject.shown_name()),
          test.dimensions[i].dimension, rounded(test.dimensions[i].figure_of_merit, 4)));
    }
    canvas.text(group_left[g] + 6, plot_top + plot_height + 16, 11, analysed[g]->subject.label);
  }
  // The legend of the dimensions.
  double legend_x = plot_left;
  const double legend_y = plot_top + plot_height + 36;
  for (int t = 2; t <= report.plan.dimensions; ++t) {
    canvas.raw(
        fmt::format("<rect x=\"{:.1f}\" y=\"{:.1f}\" width=\"10\" height=\"10\" fill=\"{}\"/>\n",
                    legend_x, legend_y - 9, dimension_colours[(t - 2) % 7]));
    const std::string label = fmt::format("t = {}", t);
    canvas.text(legend_x + 14, legend_y, 11, label);
    legend_x += 14 + text_width(label, 11) + 14;
  }
  canvas.element("", plot_right, legend_y);
  return legend_y + 20;
}

// The lines s1 u + s2 v = k as an equation is written, with a true minus
// sign and no unit coefficient: (-3399, -44488) -> "−3399u − 44488v = k",
// (-16807, 1) -> "−16807u + v = k".
std::string line_equation(std::int64_t s1, std::int64_t s2) {
  const auto magnitude = [](std::int64_t c) {
    return c == 1 || c == -1 ? std::string() : fmt::format("{}", c < 0 ? -c : c);
  };
  std::string text;
  if (s1 != 0) text = (s1 < 0 ? "\u2212" : "") + magnitude(s1) + "u";
  if (s2 != 0) {
    if (text.empty()) {
      text = (s2 < 0 ? "\u2212" : "") + magnitude(s2) + "v";
    } else {
      text += (s2 < 0 ? " \u2212 " : " + ") + magnitude(s2) + "v";
    }
  }
  return text + " = k";
}

// One generator's pairs in its small square, with the lattice lines and the
// spacing 1 / nu_2 between two of them marked.
void square_picture(SvgCanvas& canvas, const QualityEntry& entry, double left, double top,
                    double size, int index) {
  const quality::LatticeSquare& square = *entry.square;
  const quality::Square& area = square.square;
  const auto px = [&](double u) { return left + (u - area.left) / area.side * size; };
  const auto py = [&](double v) { return top + size - (v - area.bottom) / area.side * size; };
  std::string svg = fmt::format(
      "<clipPath id=\"square{0}\"><rect x=\"{1:.1f}\" y=\"{2:.1f}\" width=\"{3:.1f}\" "
      "height=\"{3:.1f}\"/></clipPath>\n<rect x=\"{1:.1f}\" y=\"{2:.1f}\" width=\"{3:.1f}\" "
      "height=\"{3:.1f}\" fill=\"#fafafa\" stroke=\"#000\"/>\n<g clip-path=\"url(#square{0})\">\n",
      index, left, top, size);
  const std::vector<std::int64_t>& s = square.line_normal;
  bool lines_drawn = false;
  if (s.size() == 2 && (s[0] != 0 || s[1] != 0)) {
    const double s1 = static_cast<double>(s[0]);
    const double s2 = static_cast<double>(s[1]);
    // The lines s1 u + s2 v = k that cross the square, when few enough to see.
    double low = HUGE_VAL, high = -HUGE_VAL;
    for (const double u : {area.left, area.left + area.side}) {
      for (const double v : {area.bottom, area.bottom + area.side}) {
        low = std::min(low, s1 * u + s2 * v);
        high = std::max(high, s1 * u + s2 * v);
      }
    }
    const double first = std::ceil(low), last = std::floor(high);
    if (last - first < 150) {
      lines_drawn = true;
      for (double k = first; k <= last; ++k) {
        double u1, v1, u2, v2;
        if (std::abs(s2) >= std::abs(s1)) {
          u1 = area.left - area.side;
          u2 = area.left + 2 * area.side;
          v1 = (k - s1 * u1) / s2;
          v2 = (k - s1 * u2) / s2;
        } else {
          v1 = area.bottom - area.side;
          v2 = area.bottom + 2 * area.side;
          u1 = (k - s2 * v1) / s1;
          u2 = (k - s2 * v2) / s1;
        }
        svg += fmt::format(
            "<line x1=\"{:.2f}\" y1=\"{:.2f}\" x2=\"{:.2f}\" y2=\"{:.2f}\" "
            "stroke=\"#9ecae1\" stroke-width=\"0.8\"/>\n",
            px(u1), py(v1), px(u2), py(v2));
      }
    }
    for (const quality::SquarePair& pair : square.pairs) {
      svg += fmt::format("<circle cx=\"{:.2f}\" cy=\"{:.2f}\" r=\"1.3\" fill=\"#08306b\"/>\n",
                         px(pair.u), py(pair.next));
    }
    if (lines_drawn) {
      // From the line nearest the centre to the next one, along the normal.
      const double cu = area.left + area.side / 2, cv = area.bottom + area.side / 2;
      const double norm = s1 * s1 + s2 * s2;
      const double k0 = std::floor(s1 * cu + s2 * cv);
      const double f = (s1 * cu + s2 * cv - k0) / norm;
      const double u0 = cu - f * s1, v0 = cv - f * s2;
      const double u1 = u0 + s1 / norm, v1 = v0 + s2 / norm;
      svg += fmt::format(
          "<line x1=\"{:.2f}\" y1=\"{:.2f}\" x2=\"{:.2f}\" y2=\"{:.2f}\" "
          "stroke=\"#cb181d\" stroke-width=\"2.5\"/>\n",
          px(u0), py(v0), px(u1), py(v1));
    }
  } else {
    for (const quality::SquarePair& pair : square.pairs) {
      svg += fmt::format("<circle cx=\"{:.2f}\" cy=\"{:.2f}\" r=\"1.3\" fill=\"#08306b\"/>\n",
                         px(pair.u), py(pair.next));
    }
  }
  svg += "</g>\n";
  // Ticks at the square's edges and middle, u below it and v left of it.
  for (int i = 0; i <= 2; ++i) {
    const double at = area.side * i / 2;
    svg += fmt::format("<path d=\"M{0:.2f} {1:.2f}v4M{2:.2f} {3:.2f}h-4\" stroke=\"#000\"/>\n",
                       px(area.left + at), top + size, left, py(area.bottom + at));
  }
  canvas.element(svg, left + size, top + size);
  for (int i = 0; i <= 2; ++i) {
    const double at = area.side * i / 2;
    const Anchor anchor = i == 0 ? Anchor::start : i == 1 ? Anchor::middle : Anchor::end;
    canvas.text(px(area.left + at), top + size + 14, 9, figure_text(area.left + at, 6), anchor);
    canvas.text(left - 6,
                py(area.bottom + at) + (i == 0   ? 0
                                        : i == 1 ? 3
                                                 : 7),
                9, figure_text(area.bottom + at, 6), Anchor::end);
  }
  canvas.text(left + size / 2, top + size + 26, 9, "u_n", Anchor::middle, " fill=\"#555\"");
  canvas.text(left + size + 4, top + 8, 9, "u_n+1", Anchor::start, " fill=\"#555\"");
  canvas.text(left, top - 8, 12, entry.subject.shown_name(), Anchor::start,
              " font-weight=\"bold\"");
  double y = top + size + 42;
  canvas.text(left, y, 10,
              fmt::format("{} pairs{} in [{}, {}] x [{}, {}]", square.pairs.size(),
                          square.truncated ? " (the first)" : "", figure_text(area.left, 6),
                          figure_text(area.left + area.side, 6), figure_text(area.bottom, 6),
                          figure_text(area.bottom + area.side, 6)));
  y += 14;
  if (lines_drawn) {
    canvas.text(left, y, 10, "lines " + line_equation(s[0], s[1]) + ",");
    y += 14;
    canvas.text(left, y, 10, fmt::format("red: 1/nu_2 = {}", figure_text(square.line_spacing, 4)),
                Anchor::start, " fill=\"#cb181d\"");
  } else {
    canvas.text(left, y, 10,
                fmt::format("lines 1/nu_2 = {} apart:", figure_text(square.line_spacing, 4)));
    y += 14;
    canvas.text(left, y, 10, "too many to draw here");
  }
}

double squares(SvgCanvas& canvas, const QualityReport& report, double top) {
  std::vector<const QualityEntry*> drawn;
  for (const QualityEntry& entry : report.entries) {
    if (entry.square) drawn.push_back(&entry);
  }
  if (drawn.empty()) return top;
  canvas.text(margin, top + 16, 15, "Overlapping pairs (u_n, u_n+1) in a small square",
              Anchor::start, " font-weight=\"bold\"");
  constexpr double size = 200;
  // Room for the v ticks left of a square and its captions below it, at
  // most 40 characters of 10 pixels.
  constexpr double tick_room = 50;
  constexpr double pitch = 300;
  constexpr std::size_t per_line = 4;
  double y = top + 56;
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    if (i > 0 && i % per_line == 0) y += size + 110;
    const double x = margin + tick_room + static_cast<double>(i % per_line) * pitch;
    square_picture(canvas, *drawn[i], x, y, size, static_cast<int>(i));
  }
  return y + size + 90;
}

// A verdict's fill, symbol and text colour: pale blue, light orange and dark
// orange, told apart by lightness and hue by every kind of colour vision
// (and in grey), and a symbol besides, so that the colour is never the only
// sign.
struct VerdictStyle {
  const char* fill;
  const char* symbol;
  const char* text;
};
VerdictStyle verdict_style(battery::Verdict verdict) {
  switch (verdict) {
    case battery::Verdict::fail:
      return {"#b35806", "\u2717", "#ffffff"};  // ✗
    case battery::Verdict::suspect:
      return {"#fdb863", "?", "#000000"};
    case battery::Verdict::pass:
      break;
  }
  return {"#d1e5f0", "\u2713", "#000000"};  // ✓
}

double battery_grid(SvgCanvas& canvas, const QualityReport& report, double top) {
  const battery::BatteryReport& battery = *report.battery;
  canvas.text(margin, top + 16, 15,
              fmt::format("Battery {}: p-values of each test and generator",
                          battery::level_name(*report.plan.tests)),
              Anchor::start, " font-weight=\"bold\"");
  double y =
      canvas.paragraph(margin, top + 38, 11, thresholds_note("\u2717", "?"), content_width) + 6;
  // The legend: each verdict's colour with its symbol.
  double legend_x = margin;
  for (const auto& [verdict, name] :
       {std::pair{battery::Verdict::pass, "pass"}, std::pair{battery::Verdict::suspect, "suspect"},
        std::pair{battery::Verdict::fail, "fail"}}) {
    const VerdictStyle style = verdict_style(verdict);
    canvas.element(fmt::format("<rect x=\"{:.1f}\" y=\"{:.1f}\" width=\"22\" height=\"14\" "
                               "fill=\"{}\"/>\n",
                               legend_x, y - 11, style.fill),
                   legend_x + 22, y + 3);
    canvas.text(legend_x + 11, y, 11, style.symbol, Anchor::middle,
                fmt::format(" fill=\"{}\"", style.text));
    canvas.text(legend_x + 28, y, 11, name);
    legend_x += 28 + text_width(name, 11) + 18;
  }
  y += 8;
  constexpr std::string_view counts_label = "pass / suspect / fail";
  double label_width = text_width(counts_label, 11);
  for (std::size_t row = 0; row < battery.rows.size(); ++row) {
    label_width = std::max(label_width, text_width(test_label(battery, row), 11));
  }
  double cell = 100;
  for (std::size_t g = 0; g < battery.generators.size(); ++g) {
    cell = std::max(cell, text_width(report.entries[g].subject.label, 11) + 10);
  }
  constexpr double row_height = 20;
  const double grid_left = margin + label_width + 12;
  y += 10;
  for (std::size_t g = 0; g < battery.generators.size(); ++g) {
    canvas.text(grid_left + (static_cast<double>(g) + 0.5) * cell, y + 10, 11,
                report.entries[g].subject.label, Anchor::middle);
  }
  y += 18;
  for (std::size_t row = 0; row < battery.rows.size(); ++row) {
    canvas.text(margin, y + 14, 11, test_label(battery, row));
    for (std::size_t g = 0; g < battery.generators.size(); ++g) {
      const double x = grid_left + static_cast<double>(g) * cell;
      const auto& result = battery.results[row][g];
      const VerdictStyle style =
          result ? verdict_style(result->verdict) : VerdictStyle{"#eeeeee", "", "#000000"};
      canvas.element(
          fmt::format("<rect x=\"{:.1f}\" y=\"{:.1f}\" width=\"{:.1f}\" height=\"{:.1f}\" "
                      "fill=\"{}\" stroke=\"#fff\"/>\n",
                      x, y, cell, row_height, style.fill),
          x + cell, y + row_height);
      const std::string label =
          result ? fmt::format("{} {}", style.symbol, p_text(*result)) : std::string("-");
      canvas.text(x + cell / 2, y + 14, 11, label, Anchor::middle,
                  fmt::format(" fill=\"{}\"", style.text));
    }
    y += row_height;
  }
  // Each generator's counts under its column.
  canvas.text(margin, y + 14, 11, counts_label, Anchor::start, " font-weight=\"bold\"");
  for (std::size_t g = 0; g < battery.generators.size(); ++g) {
    const VerdictCounts counts = verdict_counts(battery, g);
    std::string text = fmt::format("{} / {} / {}", counts.pass, counts.suspect, counts.fail);
    if (counts.missing > 0) text += fmt::format(" (+{})", counts.missing);
    canvas.text(grid_left + (static_cast<double>(g) + 0.5) * cell, y + 14, 11, text, Anchor::middle,
                " font-weight=\"bold\"");
  }
  y += row_height;
  return y + 10;
}

}  // namespace

std::string quality_svg(const QualityReport& report) {
  SvgCanvas canvas;
  double y = canvas.paragraph(margin, margin + 14, 13, quality_heading(report), content_width);
  if (report.interrupted) {
    canvas.text(margin, y, 13, interrupted_note(report), Anchor::start, " fill=\"#cb181d\"");
    y += 18;
  }
  y = merit_chart(canvas, report, y + 6);
  y = squares(canvas, report, y + 6);
  if (report.battery) y = battery_grid(canvas, report, y + 6);
  bool congruential = false;
  for (const QualityEntry& entry : report.entries) congruential |= entry.analysis.has_value();
  if (!congruential && !report.battery) {
    canvas.paragraph(margin, y + 16, 12,
                     "Nothing to draw: no congruential generator to analyse, and no battery.",
                     content_width);
  }
  return canvas.finish_grown(margin);
}

}  // namespace cli
