#!/usr/bin/env python3
"""A bar chart (plain SVG on standard output) of ns per number.

    python3 bench/chart.py g++=bench/results/gcc.json clang=bench/results/clang.json > chart.svg

One group of bars for each selection's timed run and for each of the
standard library's two generators, one bar in each group per compiler.
"""

import math
import sys
from xml.sax.saxutils import escape

import benchmark_results as results

COLOURS = ("#4e79a7", "#f28e2b", "#59a14f", "#e15759")

LABEL_WIDTH = 350  # the group labels on the left
PLOT_WIDTH = 380
VALUE_WIDTH = 60  # room for the value behind the longest bar
BAR_HEIGHT = 14
BAR_GAP = 3
GROUP_GAP = 14
TOP = 58  # title and legend
BOTTOM = 36  # the axis and its caption


def groups():
    """[(label, run name)] in the order they are drawn, top to bottom."""
    drawn = [(f"selection {selection} ({results.GENERATOR_NAMES[selection]}), timed run",
              results.timed_run(selection)) for selection in results.SELECTIONS]
    return drawn + [(text, name) for name, text in results.STANDARD_PEERS]


def tick_step(largest):
    """A step of 1, 2 or 5 times a power of ten giving four to ten ticks."""
    raw = largest / 5
    power = 10 ** math.floor(math.log10(raw))
    for factor in (1, 2, 5, 10):
        if raw <= factor * power:
            return factor * power
    return 10 * power


def text(x, y, content, anchor="start", size=12, weight="normal"):
    return (f'<text x="{x:.1f}" y="{y:.1f}" font-size="{size}" font-weight="{weight}" '
            f'text-anchor="{anchor}">{escape(content)}</text>')


def main(arguments):
    loaded = results.load_labelled(arguments)
    drawn = groups()
    values = [runs[name] for _, runs, _ in loaded for _, name in drawn if name in runs]
    if not values:
        raise SystemExit("no timed runs or standard peers in the input")
    step = tick_step(max(values))
    axis_end = step * math.ceil(max(values) / step)
    scale = PLOT_WIDTH / axis_end

    group_height = len(loaded) * (BAR_HEIGHT + BAR_GAP) - BAR_GAP
    plot_height = len(drawn) * (group_height + GROUP_GAP) - GROUP_GAP
    width = LABEL_WIDTH + PLOT_WIDTH + VALUE_WIDTH
    height = TOP + plot_height + BOTTOM
    left, bottom = LABEL_WIDTH, TOP + plot_height

    parts = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
             f'viewBox="0 0 {width} {height}" font-family="sans-serif">',
             f'<rect width="{width}" height="{height}" fill="white"/>',
             text(10, 22, "rngcmp: nanoseconds per number (lower is faster)", size=15,
                  weight="bold")]

    # Legend: one swatch per compiler.
    x = 10
    for index, (label, _, _) in enumerate(loaded):
        colour = COLOURS[index % len(COLOURS)]
        parts.append(f'<rect x="{x}" y="34" width="12" height="12" fill="{colour}"/>')
        parts.append(text(x + 18, 45, label))
        x += 30 + 8 * len(label)

    # Grid lines and the axis.
    tick = 0.0
    while tick <= axis_end + step / 2:
        x = left + tick * scale
        parts.append(f'<line x1="{x:.1f}" y1="{TOP - 4}" x2="{x:.1f}" y2="{bottom}" '
                     'stroke="#dddddd"/>')
        parts.append(text(x, bottom + 15, f"{tick:g}", anchor="middle", size=11))
        tick += step
    parts.append(f'<line x1="{left}" y1="{TOP - 4}" x2="{left}" y2="{bottom}" stroke="#333333"/>')
    parts.append(text(left + PLOT_WIDTH / 2, bottom + 31, "ns per number", anchor="middle",
                      size=11))

    # The bars, a group per loop.
    for row, (label, name) in enumerate(drawn):
        y = TOP + row * (group_height + GROUP_GAP)
        parts.append(text(left - 8, y + group_height / 2 + 4, label, anchor="end"))
        for index, (_, runs, _) in enumerate(loaded):
            if name not in runs:
                continue
            bar_y = y + index * (BAR_HEIGHT + BAR_GAP)
            length = runs[name] * scale
            colour = COLOURS[index % len(COLOURS)]
            parts.append(f'<rect x="{left}" y="{bar_y:.1f}" width="{max(length, 1):.1f}" '
                         f'height="{BAR_HEIGHT}" fill="{colour}"/>')
            parts.append(text(left + length + 4, bar_y + BAR_HEIGHT - 3, f"{runs[name]:.2f}",
                              size=11))

    parts.append("</svg>")
    print("\n".join(parts))


if __name__ == "__main__":
    main(sys.argv[1:])
