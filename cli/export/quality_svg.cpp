#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "cli/export/quality_exports.hpp"
#include "cli/export/quality_figures.hpp"
#include "cli/export/svg_text.hpp"

namespace cli {

namespace {

// Every text is in one monospaced face, whose advance is 0.602 of the font
// size (DejaVu Sans Mono; other monospaced faces are narrower), so that the
// width of a text is known here and the canvas is made wide enough for it.
constexpr std::string_view font_family = "DejaVu Sans Mono, monospace";
constexpr double advance = 0.62;
constexpr double margin = 20;

double text_width(std::string_view text, double size) {
  return static_cast<double>(text.size()) * advance * size;
}

// The drawing so far and the extent it needs: every text widens the canvas
// to hold it.
class Canvas {
 public:
  void text(double x, double y, double size, std::string_view content,
            std::string_view anchor = "start", std::string_view extra = "") {
    const double width = text_width(content, size);
    const double left = anchor == "end" ? x - width : anchor == "middle" ? x - width / 2 : x;
    right_ = std::max(right_, left + width);
    bottom_ = std::max(bottom_, y + size * 0.3);
    body_ += fmt::format(
        "<text x=\"{:.1f}\" y=\"{:.1f}\" font-size=\"{}\" text-anchor=\"{}\"{}>{}</text>\n", x, y,
        size, anchor, extra, svg_escaped(content));
  }
  void element(const std::string& svg, double right, double bottom) {
    right_ = std::max(right_, right);
    bottom_ = std::max(bottom_, bottom);
    body_ += svg;
  }
  void raw(const std::string& svg) { body_ += svg; }
  double bottom() const { return bottom_; }
  double right() const { return right_; }

  std::string finish() const {
    const double width = std::ceil(right_ + margin);
    const double height = std::ceil(bottom_ + margin);
    return fmt::format(
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{0}\" height=\"{1}\" viewBox=\"0 "
               "0 {0} {1}\" font-family=\"{2}\">\n<rect width=\"{0}\" height=\"{1}\" "
               "fill=\"white\"/>\n",
               width, height, font_family) +
           body_ + "</svg>\n";
  }

 private:
  std::string body_;
  double right_ = 0;
  double bottom_ = 0;
};

// `text` in lines of at most `columns` characters.
std::vector<std::string> lines_of(std::string_view text, std::size_t columns) {
  std::vector<std::string> lines(1);
  std::size_t position = 0;
  while (position < text.size()) {
    const std::size_t end = std::min(text.find(' ', position), text.size());
    const std::string_view word = text.substr(position, end - position);
    position = end + 1;
    if (word.empty()) continue;
    if (!lines.back().empty() && lines.back().size() + 1 + word.size() > columns)
      lines.emplace_back();
    if (!lines.back().empty()) lines.back() += ' ';
    lines.back() += word;
  }
  return lines;
}

// A paragraph from (x, y) down, at most `width` pixels wide; returns the y
// below it.
double paragraph(Canvas& canvas, double x, double y, double size, std::string_view text,
                 double width) {
  const auto columns = static_cast<std::size_t>(std::max(10.0, width / (advance * size)));
  for (const std::string& line : lines_of(text, columns)) {
    canvas.text(x, y, size, line);
    y += size * 1.35;
  }
  return y;
}

// The colour of a dimension's bar, t = 2 .. 8.
constexpr std::string_view dimension_colours[] = {"#1b9e77", "#d95f02", "#7570b3", "#e7298a",
                                                  "#66a61e", "#e6ab02", "#a6761d"};

constexpr double content_width = 820;

// The figures of merit as bars, a group per generator, against the line at 1.
double merit_chart(Canvas& canvas, const QualityReport& report, double top) {
  std::vector<const QualityEntry*> analysed;
  for (const QualityEntry& entry : report.entries) {
    if (entry.analysis) analysed.push_back(&entry);
  }
  if (analysed.empty()) return top;
  canvas.text(margin, top + 16, 15,
              "Figures of merit S_t of the spectral test (1: the best any lattice reaches)",
              "start", " font-weight=\"bold\"");
  const int dimensions = report.plan.dimensions - 1;
  constexpr double bar = 14;
  constexpr double plot_height = 180;
  const double plot_top = top + 40;
  const double plot_left = margin + 50;
  double x = plot_left + 10;
  // The groups: as wide as their bars or their names.
  std::vector<double> group_left;
  for (const QualityEntry* entry : analysed) {
    const double width = std::max(dimensions * bar + 16, text_width(entry->subject.name, 11) + 12);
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
    canvas.text(plot_left - 6, y + 4, 11, fmt::format("{:.2f}", q / 4.0), "end");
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
          dimension_colours[i % 7], svg_escaped(analysed[g]->subject.name),
          test.dimensions[i].dimension, rounded(test.dimensions[i].figure_of_merit, 4)));
    }
    canvas.text(group_left[g] + 6, plot_top + plot_height + 16, 11, analysed[g]->subject.name);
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

// One generator's pairs in its small square, with the lattice lines and the
// spacing 1 / nu_2 between two of them marked.
void square_picture(Canvas& canvas, const QualityEntry& entry, double left, double top, double size,
                    int index) {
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
  canvas.element(svg, left + size, top + size);
  canvas.text(left, top - 8, 12, entry.subject.name, "start", " font-weight=\"bold\"");
  double y = top + size + 16;
  canvas.text(left, y, 10,
              fmt::format("{} pairs{} in [{}, {}] x [{}, {}]", square.pairs.size(),
                          square.truncated ? " (the first)" : "", figure_text(area.left, 6),
                          figure_text(area.left + area.side, 6), figure_text(area.bottom, 6),
                          figure_text(area.bottom + area.side, 6)));
  y += 14;
  if (lines_drawn) {
    canvas.text(left, y, 10, fmt::format("lines {} u + {} v = k,", s[0], s[1]), "start");
    y += 14;
    canvas.text(left, y, 10, fmt::format("red: 1/nu_2 = {}", figure_text(square.line_spacing, 4)),
                "start", " fill=\"#cb181d\"");
  } else {
    canvas.text(left, y, 10,
                fmt::format("lines 1/nu_2 = {} apart:", figure_text(square.line_spacing, 4)));
    y += 14;
    canvas.text(left, y, 10, "too many to draw here");
  }
}

double squares(Canvas& canvas, const QualityReport& report, double top) {
  std::vector<const QualityEntry*> drawn;
  for (const QualityEntry& entry : report.entries) {
    if (entry.square) drawn.push_back(&entry);
  }
  if (drawn.empty()) return top;
  canvas.text(margin, top + 16, 15, "Overlapping pairs (u_n, u_n+1) in a small square", "start",
              " font-weight=\"bold\"");
  constexpr double size = 200;
  constexpr double pitch = 250;  // the captions are at most 40 characters of 10 pixels
  constexpr std::size_t per_line = 4;
  double y = top + 56;
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    if (i > 0 && i % per_line == 0) y += size + 90;
    const double x = margin + static_cast<double>(i % per_line) * pitch;
    square_picture(canvas, *drawn[i], x, y, size, static_cast<int>(i));
  }
  return y + size + 70;
}

// The colour of a result: green near p = 1/2, through yellow at the
// suspect threshold, to red at the failing one, on the scale of log10 of
// the nearer tail.
std::string p_colour(const battery::TestResult& result) {
  const double tail = std::max(std::min(result.p_value, result.p_left), 1e-300);
  const double depth =
      std::clamp(-std::log10(tail) / -std::log10(battery::fail_threshold), 0.0, 1.0);
  const double hue = 120 * (1 - depth);
  return fmt::format("hsl({:.0f}, 70%, {:.0f}%)", hue,
                     result.verdict == battery::Verdict::fail ? 50.0 : 62.0);
}

double battery_grid(Canvas& canvas, const QualityReport& report, double top) {
  const battery::BatteryReport& battery = *report.battery;
  canvas.text(margin, top + 16, 15,
              fmt::format("Battery {}: p-values of each test and generator",
                          battery::level_name(*report.plan.tests)),
              "start", " font-weight=\"bold\"");
  double y = paragraph(canvas, margin, top + 38, 11, thresholds_note(), content_width);
  double label_width = 0;
  for (std::size_t row = 0; row < battery.rows.size(); ++row) {
    label_width = std::max(label_width, text_width(test_label(battery, row), 11));
  }
  double cell = 90;
  for (const std::string& name : battery.generators)
    cell = std::max(cell, text_width(name, 11) + 10);
  constexpr double row_height = 20;
  const double grid_left = margin + label_width + 12;
  y += 10;
  for (std::size_t g = 0; g < battery.generators.size(); ++g) {
    canvas.text(grid_left + (static_cast<double>(g) + 0.5) * cell, y + 10, 11,
                battery.generators[g], "middle");
  }
  y += 18;
  for (std::size_t row = 0; row < battery.rows.size(); ++row) {
    canvas.text(margin, y + 14, 11, test_label(battery, row));
    for (std::size_t g = 0; g < battery.generators.size(); ++g) {
      const double x = grid_left + static_cast<double>(g) * cell;
      const auto& result = battery.results[row][g];
      const std::string fill = result ? p_colour(*result) : "#eee";
      canvas.element(
          fmt::format("<rect x=\"{:.1f}\" y=\"{:.1f}\" width=\"{:.1f}\" height=\"{:.1f}\" "
                      "fill=\"{}\" stroke=\"#fff\"/>\n",
                      x, y, cell, row_height, fill),
          x + cell, y + row_height);
      const std::string label =
          result ? p_text(*result) + (result->verdict == battery::Verdict::pass
                                          ? std::string()
                                          : std::string(" ") + verdict_mark(result->verdict))
                 : "-";
      canvas.text(x + cell / 2, y + 14, 11, label, "middle");
    }
    y += row_height;
  }
  return y + 10;
}

}  // namespace

std::string quality_svg(const QualityReport& report) {
  Canvas canvas;
  double y = paragraph(canvas, margin, margin + 14, 13, quality_heading(report), content_width);
  if (report.interrupted) {
    canvas.text(margin, y, 13, interrupted_note(report), "start", " fill=\"#cb181d\"");
    y += 18;
  }
  y = merit_chart(canvas, report, y + 6);
  y = squares(canvas, report, y + 6);
  if (report.battery) y = battery_grid(canvas, report, y + 6);
  bool congruential = false;
  for (const QualityEntry& entry : report.entries) congruential |= entry.analysis.has_value();
  if (!congruential && !report.battery) {
    paragraph(canvas, margin, y + 16, 12,
              "Nothing to draw: no congruential generator to analyse, and no battery.",
              content_width);
  }
  return canvas.finish();
}

}  // namespace cli
