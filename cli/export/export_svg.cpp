#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "cli/export/exports.hpp"
#include "cli/export/svg_canvas.hpp"
#include "cli/result_texts.hpp"
#include "cli/warnings.hpp"
#include "support/arithmetic.hpp"

namespace cli {

namespace {

using support::store_double;

// A round step for an axis to `maximum` (above 0) with about four to eight
// ticks: 1, 2 or 5 times a power of ten, and the decimals its ticks need.
// 6.4 -> 1 (0), 0.9 -> 0.2 (1), 130 -> 50 (0). Plain multiplications and
// divisions by ten, so every host finds the same step.
struct TickStep {
  double step;
  int decimals;
};
TickStep tick_step(double maximum) {
  const double rough = store_double(maximum / 5);
  double power = 1;
  int decimals = 0;
  while (store_double(power * 10) <= rough) power = store_double(power * 10);
  while (power > rough) {
    power = store_double(power / 10);
    ++decimals;
  }
  for (const double step : {1.0, 2.0, 5.0}) {
    if (store_double(step * power) >= rough) {
      return {store_double(step * power), decimals};
    }
  }
  return {store_double(10 * power), std::max(0, decimals - 1)};
}

// The power of ten at or below `value` (above 0), and at or above it.
double power_of_ten_below(double value) {
  double power = 1;
  while (power > value) power = store_double(power / 10);
  while (store_double(power * 10) <= value) power = store_double(power * 10);
  return power;
}
double power_of_ten_above(double value) {
  double power = power_of_ten_below(value);
  if (power < value) power = store_double(power * 10);
  return power;
}

// Bars of means whose slowest is more than this many times the fastest
// share a logarithmic axis, where the short bar is still seen: on a linear
// one, 2.8 ns beside 140 ns is a few pixels.
constexpr double logarithmic_range = 20;

// The horizontal axis: ns per number to x, and its ticks.
class Axis {
 public:
  // From 0 to `largest` (above 0), or logarithmic from a power of ten at or
  // below `smallest` (above 0) to one at or above `largest`.
  Axis(bool logarithmic, double smallest, double largest, double left, double width)
      : left_(left), width_(width), logarithmic_(logarithmic) {
    if (logarithmic_) {
      // A decade lower where the fastest lies close above a power of ten,
      // so that its bar is seen: 1.02 ns from 0.1, 2.8 ns from 1.
      low_ = power_of_ten_below(smallest);
      if (smallest < 2 * low_) low_ = store_double(low_ / 10);
      high_ = power_of_ten_above(largest);
      if (!(high_ > low_)) high_ = store_double(low_ * 10);
      decades_ = std::log10(high_ / low_);
    } else {
      const TickStep step = tick_step(largest);
      step_ = step.step;
      decimals_ = step.decimals;
      ticks_ = std::ceil(store_double(store_double(largest / step_) - 1e-9));
      high_ = store_double(ticks_ * step_);
    }
  }

  bool logarithmic() const { return logarithmic_; }

  double x_of(double ns) const {
    if (logarithmic_) {
      // Below the axis's start (a run too short for the clock): at its start.
      const double share = ns > low_ ? std::log10(ns / low_) / decades_ : 0;
      return store_double(left_ + store_double(share * width_));
    }
    return store_double(left_ + store_double(store_double(ns / high_) * width_));
  }

  // The ticks' values and texts: 0, 1, 2, .. on a linear axis; 1, 2, 5, 10,
  // .. on a logarithmic one, the powers of ten alone over more than three
  // decades.
  std::vector<std::pair<double, std::string>> ticks() const {
    std::vector<std::pair<double, std::string>> ticks;
    if (!logarithmic_) {
      for (int tick = 0; tick <= static_cast<int>(ticks_); ++tick) {
        const double ns = store_double(step_ * tick);
        ticks.emplace_back(ns, fmt::format("{:.{}f}", ns, decimals_));
      }
      return ticks;
    }
    const bool steps = decades_ <= 3.5;
    for (double power = low_; power <= high_; power = store_double(power * 10)) {
      for (const double multiple : {1.0, 2.0, 5.0}) {
        if (multiple > 1 && !steps) continue;
        const double ns = store_double(multiple * power);
        if (ns > high_) break;
        ticks.emplace_back(ns, fmt::format("{}", ns));
      }
    }
    return ticks;
  }

 private:
  double left_;
  double width_;
  bool logarithmic_;
  double low_ = 0, high_ = 1, decades_ = 1;  // logarithmic
  double step_ = 1, ticks_ = 1;              // linear
  int decimals_ = 0;
};

// The chart's geometry, in pixels.
constexpr int width = 760;
constexpr int margin = 16;
constexpr int title_size = 17;
constexpr int text_size = 13;
constexpr int line_height = 19;
constexpr int row_height = 44;
constexpr int bar_height = 18;     // the wall time's mean
constexpr int cpu_bar_height = 6;  // the CPU time's mean, under it
constexpr int axis_height = 48;
constexpr const char* wall_colour = "#4878a8";  // blue and orange: told apart by every eye
constexpr const char* cpu_colour = "#e69f00";
constexpr const char* warning_colour = "#b00000";

}  // namespace

// Horizontal bars of the mean ns per number, one per row, the CPU time's
// mean under each, with a whisker from the fastest to the slowest run and
// grid lines at round ticks (on a logarithmic axis where the slowest mean is
// over 20 times the fastest), under a title and lines that name the count,
// the runs, the machine and the compiler, and over the warnings. Every text
// is measured (svg_text_width) and wrapped or cut so that none leaves the
// canvas.
std::string export_svg(const Results& results) {
  constexpr int text_room = width - 2 * margin;
  SvgCanvas canvas;
  double y = 12;
  const auto lines = [&](const std::string& text, int size, std::string_view attributes) {
    for (const std::string& line : svg_wrapped(text, size, text_room)) {
      y += line_height;
      canvas.text(margin, y, size, line, SvgCanvas::Anchor::start, attributes);
    }
  };

  // The heading: the title, what was run, an interruption, the machine.
  lines("Nanoseconds per number, lower is faster", title_size, " font-weight=\"bold\"");
  lines(describe_plan(results.version, results.command, results.plan) +
            "; bars: the mean of the runs, wall time (steady clock) in blue, CPU time of the "
            "process in orange; whiskers: the fastest to the slowest run",
        text_size, "");
  if (results.result.interrupted) {
    lines("Interrupted by Ctrl-C: only the runs finished before it are shown", text_size,
          fmt::format(" font-weight=\"bold\" fill=\"{}\"", warning_colour));
  }
  const MachineDescription& machine = results.machine;
  std::string where = machine.cpu.empty() ? "unknown processor" : machine.cpu;
  if (!machine.os.empty()) where += ", " + machine.os;
  if (!machine.kernel.empty()) where += ", " + machine.kernel;
  lines("Machine: " + where, text_size, " fill=\"#404040\"");
  lines("Compiler: " + machine.compiler + " " + machine.flags, text_size, " fill=\"#404040\"");
  if (!results.date.empty()) lines("Date: " + results.date, text_size, " fill=\"#404040\"");

  // The rows' names left of the plot, as wide as the widest needs, within a
  // third of the canvas.
  long names_room = twentieths(60);
  for (const SelectionSummary& summary : results.summaries) {
    names_room =
        std::max(names_room, svg_text_width(row_name(summary.selection, summary.label), text_size));
  }
  names_room = std::min(names_room, twentieths(text_room) / 3);
  const double plot_left = store_double(margin + 12 + static_cast<double>(names_room) / 20);

  // The values right of each whisker: the wall time's mean, then the CPU's.
  std::vector<std::string> values;
  long values_room = svg_text_width("no finished run", text_size);
  for (const SelectionSummary& summary : results.summaries) {
    values.push_back(summary.wall.count == 0 ? ""
                                             : fmt::format("{:.3f} ns, CPU {:.3f}",
                                                           summary.wall.mean, summary.cpu.mean));
    values_room = std::max(values_room, svg_text_width(values.back(), text_size));
  }
  const double plot_width = store_double(store_double(width - margin - 8 - plot_left) -
                                         static_cast<double>(values_room) / 20);

  // The axis: from 0, or from a power of ten below the fastest mean and run.
  double slowest = 0;
  double fastest_mean = HUGE_VAL;
  double fastest = HUGE_VAL;
  double slowest_mean = 0;
  for (const SelectionSummary& summary : results.summaries) {
    if (summary.wall.count == 0) continue;
    slowest = std::max(slowest, summary.wall.maximum);
    slowest_mean = std::max(slowest_mean, summary.wall.mean);
    if (summary.wall.mean > 0) fastest_mean = std::min(fastest_mean, summary.wall.mean);
    if (summary.wall.minimum > 0) fastest = std::min(fastest, summary.wall.minimum);
    if (summary.cpu.mean > 0) fastest = std::min(fastest, summary.cpu.mean);
  }
  if (!(slowest > 0)) slowest = 1;
  const bool logarithmic =
      fastest_mean < HUGE_VAL && slowest_mean > logarithmic_range * fastest_mean;
  const Axis axis(logarithmic, std::min(fastest, fastest_mean), slowest, plot_left, plot_width);

  const int rows = static_cast<int>(results.summaries.size());
  const int plot_top = static_cast<int>(y) + 26;
  const int axis_y = plot_top + rows * row_height;

  // Grid lines and tick values at round numbers.
  for (const auto& [ns, label] : axis.ticks()) {
    const double x = axis.x_of(ns);
    canvas.raw(
        fmt::format("<path d=\"M{0:.1f} {1}V{2}\" stroke=\"#e0e0e0\"/>\n", x, plot_top, axis_y));
    canvas.text(x, axis_y + 18, text_size, label, SvgCanvas::Anchor::middle, " fill=\"#606060\"");
  }

  for (int row = 0; row < rows; ++row) {
    const SelectionSummary& summary = results.summaries[static_cast<std::size_t>(row)];
    const int top = plot_top + row * row_height + (row_height - bar_height - cpu_bar_height) / 2;
    const int middle = top + bar_height / 2;
    canvas.text(margin, middle + 5, text_size,
                svg_fitted(row_name(summary.selection, summary.label), text_size, names_room));
    if (summary.wall.count == 0) {
      canvas.text(plot_left + 4, middle + 5, text_size, "no finished run");
      continue;
    }
    canvas.raw(fmt::format(
        "<rect x=\"{:.1f}\" y=\"{}\" width=\"{:.1f}\" height=\"{}\" fill=\"{}\"/>\n", plot_left,
        top, store_double(axis.x_of(summary.wall.mean) - plot_left), bar_height, wall_colour));
    canvas.raw(fmt::format(
        "<rect x=\"{:.1f}\" y=\"{}\" width=\"{:.1f}\" height=\"{}\" fill=\"{}\"/>\n", plot_left,
        top + bar_height + 1, store_double(axis.x_of(summary.cpu.mean) - plot_left), cpu_bar_height,
        cpu_colour));
    canvas.raw(fmt::format(
        "<path d=\"M{0:.1f} {1}H{2:.1f}M{0:.1f} {3}V{4}M{2:.1f} {3}V{4}\" stroke=\"black\" "
        "stroke-width=\"1.5\" fill=\"none\"/>\n",
        axis.x_of(summary.wall.minimum), middle, axis.x_of(summary.wall.maximum), middle - 6,
        middle + 6));
    canvas.text(store_double(axis.x_of(summary.wall.maximum) + 8), middle + 5, text_size,
                values[static_cast<std::size_t>(row)]);
  }

  canvas.raw(fmt::format("<path d=\"M{:.1f} {}H{:.1f}\" stroke=\"#808080\"/>\n", plot_left, axis_y,
                         store_double(plot_left + plot_width)));
  canvas.text(store_double(plot_left + store_double(plot_width / 2)), axis_y + 38, text_size,
              axis.logarithmic() ? "ns per number, logarithmic scale (lower is faster)"
                                 : "ns per number (lower is faster)",
              SvgCanvas::Anchor::middle, " fill=\"#606060\"");

  // The warnings, as standard error gave them.
  y = axis_y + axis_height;
  const std::vector<std::string> warnings = result_warnings(results);
  if (!warnings.empty()) {
    y += 4;
    const std::string colour = fmt::format(" fill=\"{}\"", warning_colour);
    lines("Warnings:", text_size, " font-weight=\"bold\"" + colour);
    for (const std::string& warning : warnings) lines(warning, text_size, colour);
    y += 12;
  }
  return canvas.finish(width, static_cast<int>(y));
}

}  // namespace cli
