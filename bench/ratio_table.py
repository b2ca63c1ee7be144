#!/usr/bin/env python3
"""Markdown tables of ns per number from rngcmp_bench's JSON output.

    python3 bench/ratio_table.py g++=bench/results/gcc.json clang=bench/results/clang.json

The first table puts each selection's timed run (driver::draw_numbers, the
program's own loop) beside its baseline, the fastest bare loop that does the
same work, with the ratio of the two; the goal is a ratio of at most 1.05.
A ratio below 0.95 is marked too: the baseline is then slower than the
program's loop and no longer shows the floor of the algorithm.
The second shows every bare loop variant and the standard library's
generators. The fourth puts each standard engine's exact canonical double
beside std::generate_canonical<double, 53> and beside the engine's own
outputs that one double takes; the goal is a ratio of at most 1.5 to the
standard library's.
"""

import sys

import benchmark_results as results

GOAL = 1.05
# The exact canonical double against the standard library's.
CANONICAL_GOAL = 1.5
# Below this the baseline itself is at fault.
BASELINE_FLOOR = 0.95

VARIANTS = (
    (results.bare_loop(3), "selection 3, bare loop, plain casts"),
    (results.BARE_LOOP_PACKED, "selection 3, bare loop, state in a vector register"),
    (results.BARE_LOOP_UNCHECKED, "selection 4, bare loop without the range check"),
)


def cell(runs, name):
    return f"{runs[name]:.2f}" if name in runs else "–"


def main(arguments):
    loaded = results.load_labelled(arguments)
    labels = [label for label, _, _ in loaded]

    header = ["Selection"]
    for label in labels:
        header += [f"{label}: timed run", f"{label}: baseline", f"{label}: ratio"]
    lines = ["| " + " | ".join(header) + " |", "|" + "---|" * len(header)]
    for selection in results.SELECTIONS:
        row = [results.selection_label(selection, loaded[0][2])]
        for _, runs, _ in loaded:
            timed = results.timed_run(selection)
            base = results.baseline(runs, selection)
            if timed not in runs or base is None:
                row += [cell(runs, timed), "–", "–"]
                continue
            ratio = runs[timed] / base[1]
            mark = (" (over the goal)" if ratio > GOAL
                    else " (baseline slower)" if ratio < BASELINE_FLOOR else "")
            row += [cell(runs, timed), f"{base[1]:.2f}", f"{ratio:.3f}{mark}"]
        lines.append("| " + " | ".join(row) + " |")

    lines += ["", "| Loop | " + " | ".join(labels) + " |", "|" + "---|" * (len(labels) + 1)]
    measured = {name for _, runs, _ in loaded for name in runs}
    for name, text in list(VARIANTS) + list(results.STANDARD_PEERS) + results.reference_peers(measured):
        lines.append(f"| {text} | " + " | ".join(cell(runs, name) for _, runs, _ in loaded) + " |")

    # rngcmp compare's blocked loop against the timed run: within 1 %.
    lines += ["", "| Selection | " + " | ".join(f"{label}: blocked run, ratio to timed run"
                                               for label in labels) + " |",
              "|" + "---|" * (len(labels) + 1)]
    for selection in results.SELECTIONS:
        row = [results.selection_label(selection, loaded[0][2])]
        for _, runs, _ in loaded:
            blocked, timed = results.blocked_run(selection), results.timed_run(selection)
            if blocked not in runs or timed not in runs:
                row.append("–")
                continue
            ratio = runs[blocked] / runs[timed]
            row.append(f"{runs[blocked]:.2f}, {ratio:.3f}" + ("" if ratio <= 1.01 else " (over 1 %)"))
        lines.append("| " + " | ".join(row) + " |")

    # Each standard engine's exact double against generate_canonical.
    engines = results.canonical_engines({name for _, runs, _ in loaded for name in runs})
    if engines:
        lines += ["", "| Engine | " + " | ".join(
            f"{label}: exact double, generate_canonical, its outputs alone, ratio"
            for label in labels) + " |", "|" + "---|" * (len(labels) + 1)]
        for engine in engines:
            row = [engine]
            for _, runs, _ in loaded:
                exact, standard, native = (results.canonical(engine, form)
                                           for form in ("exact", "standard", "native"))
                if exact not in runs or standard not in runs:
                    row.append("–")
                    continue
                ratio = runs[exact] / runs[standard]
                row.append(f"{runs[exact]:.2f}, {runs[standard]:.2f}, {cell(runs, native)}, "
                           f"{ratio:.3f}" + (" (over the goal)" if ratio > CANONICAL_GOAL else ""))
            lines.append("| " + " | ".join(row) + " |")

    print("ns per number, the fastest of the repetitions.\n")
    print("\n".join(lines))


if __name__ == "__main__":
    main(sys.argv[1:])
