#!/usr/bin/env python3
"""The benchmark chart: what it shows, and that it renders.

    python3 tests/chart_test.py RSVG_CONVERT

Runs bench/chart.py on small result files made here, where the standard
library's peers are a hundred times slower than selection 1 as with clang,
and on the committed results; each chart must render with rsvg-convert.
"""

import json
import os
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CHART = os.path.join(SOURCE, "bench", "chart.py")
SVG = "{http://www.w3.org/2000/svg}"
RSVG_CONVERT = "rsvg-convert"


def benchmark_json(ns_by_name):
    """Google Benchmark's JSON with one repetition of each run, plus an
    aggregate that the chart must ignore."""
    entries = [{"name": name, "run_name": name, "run_type": "iteration",
                "items_per_second": 1e9 / ns} for name, ns in ns_by_name.items()]
    entries.append({"name": "timed_run/selection:1_mean", "run_name": "timed_run/selection:1",
                    "run_type": "aggregate", "items_per_second": 1.0})
    return {"context": {"host_name": "test"}, "benchmarks": entries}


def runs(scale):
    values = {}
    for selection, ns in ((1, 0.8), (2, 5.8), (3, 5.9), (4, 6.4)):
        values[f"timed_run/selection:{selection}"] = ns * scale
        values[f"bare_loop/selection:{selection}"] = ns * scale * 1.01
    values["bare_loop_packed/selection:3"] = 5.7 * scale
    values["std_minstd_rand0_generate_canonical"] = 76.7 * scale
    values["std_mt19937_uniform_real_distribution"] = 84.8 * scale
    return values


def chart(arguments, directory):
    svg = subprocess.run([sys.executable, CHART] + arguments, check=True, capture_output=True,
                         text=True).stdout
    path = os.path.join(directory, "chart.svg")
    with open(path, "w", encoding="utf-8") as stream:
        stream.write(svg)
    subprocess.run([RSVG_CONVERT, "--output", os.path.join(directory, "chart.png"), path],
                   check=True)
    return ElementTree.fromstring(svg)


def bars(root):
    """{title: width} of every bar."""
    return {rect.find(f"{SVG}title").text: float(rect.get("width"))
            for rect in root.iter(f"{SVG}rect") if rect.find(f"{SVG}title") is not None}


def texts(root):
    return [element.text for element in root.iter(f"{SVG}text")]


class Chart(unittest.TestCase):
    def setUp(self):
        self.directory = tempfile.TemporaryDirectory()
        self.addCleanup(self.directory.cleanup)
        self.paths = []
        for label, scale in (("g++ 12.2.0", 1.0), ("clang 14.0.6", 1.1)):
            path = os.path.join(self.directory.name, f"{len(self.paths)}.json")
            with open(path, "w", encoding="utf-8") as stream:
                json.dump(benchmark_json(runs(scale)), stream)
            self.paths.append(f"{label}={path}")
        self.root = chart(["--machine", "Test machine, 4 cores"] + self.paths,
                          self.directory.name)

    def test_each_selection_beside_its_baseline_for_both_compilers(self):
        drawn = bars(self.root)
        for compiler, selection_1 in (("g++ 12.2.0", "0.80"), ("clang 14.0.6", "0.88")):
            self.assertIn(f"{compiler}, timed run: {selection_1} ns", drawn)
            timed = [title for title in drawn if title.startswith(f"{compiler}, timed run")]
            baselines = [title for title in drawn if title.startswith(f"{compiler}, baseline")]
            self.assertEqual((len(timed), len(baselines)), (4, 4), drawn)
        # Selection 3's baseline is the faster of its two bare loops.
        self.assertIn("g++ 12.2.0, baseline: 5.70 ns", drawn)

    def test_the_fastest_selection_is_readable_beside_slow_peers(self):
        # On one axis to 100 ns, 0.8 ns would be 3 pixels wide.
        self.assertGreater(bars(self.root)["g++ 12.2.0, timed run: 0.80 ns"], 40)

    def test_names_the_machine_and_the_compilers(self):
        subtitle = " ".join(texts(self.root))
        for name in ("Test machine, 4 cores", "g++ 12.2.0", "clang 14.0.6"):
            self.assertIn(name, subtitle)

    def test_a_panel_of_wide_range_is_logarithmic(self):
        # The committed peers run from 1.13 ns (pcg32) to 303 ns (ranlux48):
        # on a logarithmic axis from 0.1, the short bar keeps a third of the
        # longest's length (log 11.3 / log 3030 = 0.30), where a linear one
        # would give it under 0.4 %.
        committed = os.path.join(SOURCE, "bench", "results")
        root = chart(["--machine", "committed", f"g++={committed}/gcc.json",
                      f"clang={committed}/clang.json"], self.directory.name)
        drawn = bars(root)
        self.assertIn("ns per number, logarithmic scale", texts(root))
        self.assertIn("ns per number", texts(root))  # the selections' panel stays linear
        shortest = drawn["clang: 1.13 ns"]
        longest = drawn["g++: 303.07 ns"]
        self.assertAlmostEqual(shortest / longest, 0.30, delta=0.01)
        for tick in ("0.1", "1", "10", "100", "1000"):
            self.assertIn(tick, texts(root))

    def test_the_committed_results_render(self):
        committed = os.path.join(SOURCE, "bench", "results")
        chart(["--machine", "committed", f"g++={committed}/gcc.json",
               f"clang={committed}/clang.json"], self.directory.name)


if __name__ == "__main__":
    if len(sys.argv) > 1:
        RSVG_CONVERT = sys.argv.pop(1)
    unittest.main()
