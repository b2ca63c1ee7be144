#!/usr/bin/env python3
"""A bar chart (plain SVG on standard output) of ns per number.

    python3 bench/chart.py --machine "AMD EPYC, 15 cores" \\
        "g++ 12.2.0=bench/results/gcc.json" "clang 14.0.6=bench/results/clang.json" > chart.svg

Two panels, each on a scale of its own: the first puts each selection's
timed run beside its baseline (the bare loop that does the same work) for
every compiler; the second shows the standard library's generators and the
reference engines, which take up to a hundred times as long and would squeeze
the selections to a few pixels on a shared axis. A panel whose slowest bar is
more than 20 times its fastest is drawn on a logarithmic axis, so labelled,
where a 1 ns bar is still seen beside 300 ns. The labels of the PATHs name the
compilers in the legend; --machine names the machine in the subtitle.
"""

import argparse
import math
from xml.sax.saxutils import escape

import benchmark_results as results

# One pair of colours per compiler: the timed run dark, its baseline light.
COLOURS = (("#2b5c8a", "#9dc3e6"), ("#c55a11", "#f7c59f"), ("#38761d", "#b6d7a8"),
           ("#7f3f98", "#d5a6e6"))

WIDTH = 860
LABEL_WIDTH = 350  # the row labels on the left
VALUE_WIDTH = 60  # room for the value behind the longest bar
PLOT_WIDTH = WIDTH - LABEL_WIDTH - VALUE_WIDTH - 10
BAR_HEIGHT = 12
BAR_GAP = 2
GROUP_GAP = 12
PANEL_TITLE = 26  # the line above each panel
AXIS_HEIGHT = 40  # the ticks and the caption below each panel
PANEL_GAP = 16


def text(x, y, content, anchor="start", size=12, weight="normal", colour="#222222"):
    return (f'<text x="{x:.1f}" y="{y:.1f}" font-size="{size}" font-weight="{weight}" '
            f'fill="{colour}" text-anchor="{anchor}">{escape(content)}</text>')


def tick_step(largest):
    """A step of 1, 2 or 5 times a power of ten giving three to ten ticks."""
    raw = largest / 5
    power = 10 ** math.floor(math.log10(raw))
    for factor in (1, 2, 5, 10):
        if raw <= factor * power:
            return factor * power
    return 10 * power


# A panel whose slowest bar is more than this many times its fastest is drawn
# on a logarithmic axis.
LOGARITHMIC_RANGE = 20


def log_axis(smallest, largest):
    """(low, high, ticks) of a logarithmic axis: powers of ten around the
    values, a decade lower where the smallest lies close above one (so that
    its bar is seen), ticks at 1, 2 and 5 times each power over at most
    three and a half decades, at the powers alone beyond."""
    low = 10.0 ** math.floor(math.log10(smallest))
    if smallest < 2 * low:
        low /= 10
    high = 10.0 ** math.ceil(math.log10(largest))
    if high <= low:
        high = low * 10
    decades = math.log10(high / low)
    multiples = (1, 2, 5) if decades <= 3.5 else (1,)
    ticks = []
    power = low
    while power <= high * 1.0001:
        ticks.extend(m * power for m in multiples if m * power <= high * 1.0001)
        power *= 10
    return low, high, ticks


def selection_rows(loaded):
    """[(label, [(value, colour, what)])] of the first panel, top to bottom."""
    rows = []
    for selection in results.SELECTIONS:
        bars = []
        for index, (compiler, runs, _) in enumerate(loaded):
            timed_colour, baseline_colour = COLOURS[index % len(COLOURS)]
            timed = runs.get(results.timed_run(selection))
            base = results.baseline(runs, selection)
            if timed is not None:
                bars.append((timed, timed_colour, f"{compiler}, timed run"))
            if base is not None:
                bars.append((base[1], baseline_colour, f"{compiler}, baseline"))
        rows.append((f"selection {results.selection_label(selection, loaded[0][2])}", bars))
    return rows


def peer_rows(loaded):
    """[(label, [(value, colour, what)])] of the second panel."""
    rows = []
    measured = {name for _, runs, _ in loaded for name in runs}
    for name, label in list(results.STANDARD_PEERS) + results.reference_peers(measured):
        bars = [(runs[name], COLOURS[index % len(COLOURS)][0], compiler)
                for index, (compiler, runs, _) in enumerate(loaded) if name in runs]
        rows.append((label, bars))
    return rows


def panel(parts, top, title, rows):
    """Draws one panel from `top` down and returns the y below it."""
    values = [value for _, bars in rows for value, _, _ in bars]
    parts.append(text(10, top + 16, title, size=13, weight="bold"))
    top += PANEL_TITLE
    if not values:
        parts.append(text(LABEL_WIDTH, top + 14, "no measurements in the input"))
        return top + 30
    left = LABEL_WIDTH
    positive = [value for value in values if value > 0]
    logarithmic = bool(positive) and max(values) > LOGARITHMIC_RANGE * min(positive)
    if logarithmic:
        low, high, ticks = log_axis(min(positive), max(values))

        def length_of(value):
            return PLOT_WIDTH * math.log10(max(value, low) / low) / math.log10(high / low)
    else:
        step = tick_step(max(values))
        axis_end = step * math.ceil(max(values) / step)
        ticks = [step * i for i in range(int(round(axis_end / step)) + 1)]

        def length_of(value):
            return value * PLOT_WIDTH / axis_end

    y = top
    bars_drawn = []
    for label, bars in rows:
        group_height = max(len(bars), 1) * (BAR_HEIGHT + BAR_GAP) - BAR_GAP
        parts.append(text(left - 8, y + group_height / 2 + 4, label, anchor="end"))
        for index, bar in enumerate(bars):
            bars_drawn.append((y + index * (BAR_HEIGHT + BAR_GAP), bar))
        y += group_height + GROUP_GAP
    bottom = y - GROUP_GAP + 4

    # Grid lines behind the bars, then the bars with their values.
    for tick in ticks:
        x = left + length_of(tick)
        parts.append(f'<line x1="{x:.1f}" y1="{top - 4}" x2="{x:.1f}" y2="{bottom}" '
                     'stroke="#dddddd"/>')
        parts.append(text(x, bottom + 15, f"{tick:g}", anchor="middle", size=11))
    for bar_y, (value, colour, what) in bars_drawn:
        length = max(length_of(value), 1)
        parts.append(f'<rect x="{left}" y="{bar_y:.1f}" width="{length:.1f}" '
                     f'height="{BAR_HEIGHT}" fill="{colour}"><title>{escape(what)}: '
                     f'{value:.2f} ns</title></rect>')
        parts.append(text(left + length + 4, bar_y + BAR_HEIGHT - 2, f"{value:.2f}", size=10))
    parts.append(f'<line x1="{left}" y1="{top - 4}" x2="{left}" y2="{bottom}" stroke="#333333"/>')
    caption = "ns per number, logarithmic scale" if logarithmic else "ns per number"
    parts.append(text(left + PLOT_WIDTH / 2, bottom + 31, caption, anchor="middle", size=11))
    return bottom + AXIS_HEIGHT


def legend(parts, y, loaded):
    x = 10
    for index, (compiler, _, _) in enumerate(loaded):
        for colour, what in zip(COLOURS[index % len(COLOURS)], ("timed run", "baseline")):
            label = f"{compiler}: {what}"
            parts.append(f'<rect x="{x}" y="{y - 10}" width="12" height="12" fill="{colour}"/>')
            parts.append(text(x + 17, y, label, size=11))
            x += 30 + 6.5 * len(label)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--machine", default="", help="the machine, named in the subtitle")
    parser.add_argument("runs", nargs="+", metavar="LABEL=PATH",
                        help="a compiler's label and its benchmark JSON")
    arguments = parser.parse_args()
    loaded = results.load_labelled(arguments.runs)

    parts = []
    parts.append(text(10, 24, "rngcmp: nanoseconds per number (lower is faster)", size=16,
                      weight="bold"))
    compilers = ", ".join(label for label, _, _ in loaded)
    if arguments.machine:
        parts.append(text(10, 44, arguments.machine, size=12, colour="#555555"))
    parts.append(text(10, 60, f"{compilers}; each the fastest of its repetitions", size=12,
                      colour="#555555"))
    legend(parts, 84, loaded)
    y = panel(parts, 96, "Each selection's timed run beside its baseline, the same work "
              "as a bare loop", selection_rows(loaded))
    y = panel(parts, y + PANEL_GAP, "The standard library's generators, on a scale of their own",
              peer_rows(loaded))
    height = math.ceil(y)

    print(f'<svg xmlns="http://www.w3.org/2000/svg" width="{WIDTH}" height="{height}" '
          f'viewBox="0 0 {WIDTH} {height}" font-family="sans-serif">')
    print(f'<rect width="{WIDTH}" height="{height}" fill="white"/>')
    print("\n".join(parts))
    print("</svg>")


if __name__ == "__main__":
    main()
