"""Reads the JSON that rngcmp_bench writes: nanoseconds per number by run.

Shared by ratio_table.py and chart.py. A run is named as the benchmark
registers it, e.g. "timed_run/selection:2". Each run is shown by its fastest
repetition: the loops do the same work every time, so a slower repetition
only measures what else the machine was doing meanwhile.
"""

import json

SELECTIONS = (1, 2, 3, 4)


def selection_label(selection, context):
    """"2 (RANPI)": the selection's number and its routine, as the benchmark
    wrote it into the context from the program's table of selections
    ("selection 2 routine"); the number alone for results without it."""
    routine = context.get(f"selection {selection} routine")
    return f"{selection} ({routine})" if routine else str(selection)

# The standard library's peers, as registered, with the label they are shown by.
STANDARD_PEERS = (
    ("std_minstd_rand0_generate_canonical",
     "std::minstd_rand0, generate_canonical<double, 53>"),
    ("std_mt19937_uniform_real_distribution",
     "std::mt19937, uniform_real_distribution<double>"),
)


def reference_peers(runs):
    """[(run name, label)] of the reference generators measured in `runs`, in
    the order of their names: "reference/pcg32" -> "pcg32, in the timed run's loop"."""
    names = sorted(name for name in runs if name.startswith("reference/"))
    return [(name, f"{name.removeprefix('reference/')}, in the timed run's loop") for name in names]


def canonical_engines(runs):
    """The standard engines of the canonical/ benchmarks in `runs`, in the
    order of their names: "canonical/std-mt19937/exact" -> "std-mt19937"."""
    return sorted({name.split("/")[1] for name in runs if name.startswith("canonical/")})


def canonical(engine, form):
    """One engine's double: form "exact" (the program's), "standard"
    (std::generate_canonical) or "native" (the outputs it takes, alone)."""
    return f"canonical/{engine}/{form}"


def timed_run(selection):
    return f"timed_run/selection:{selection}"


def blocked_run(selection):
    """rngcmp compare's loop: the timed run in blocks with the progress check."""
    return f"blocked_run/selection:{selection}"


def bare_loop(selection):
    return f"bare_loop/selection:{selection}"


# Selection 3's bare loop in its second form: the state in a vector register.
BARE_LOOP_PACKED = "bare_loop_packed/selection:3"
# Selection 4's bare loop without the range check: not the same work.
BARE_LOOP_UNCHECKED = "bare_loop_unchecked/selection:4"


def baseline(runs, selection):
    """The name and ns per number of the selection's baseline in `runs`: the
    fastest bare loop that does the same work, or None if there is none."""
    candidates = [bare_loop(selection)] + ([BARE_LOOP_PACKED] if selection == 3 else [])
    present = [(runs[name], name) for name in candidates if name in runs]
    if not present:
        return None
    value, name = min(present)
    return name, value


def load(path):
    """Returns {run name: ns per number} and the benchmark context of `path`.

    ns per number is 1e9 / items_per_second: every benchmark reports each
    number it draws as one item. Aggregates (mean, median) are skipped, as
    the fastest repetition is taken from the repetitions themselves.
    """
    with open(path, encoding="utf-8") as stream:
        document = json.load(stream)
    fastest = {}
    for entry in document["benchmarks"]:
        if entry.get("run_type") == "aggregate" or "items_per_second" not in entry:
            continue
        name = entry.get("run_name", entry["name"])
        ns_per_number = 1e9 / entry["items_per_second"]
        fastest[name] = min(ns_per_number, fastest.get(name, ns_per_number))
    return fastest, document.get("context", {})


def load_labelled(arguments):
    """Parses LABEL=PATH arguments into [(label, runs, context)], in order."""
    loaded = []
    for argument in arguments:
        label, separator, path = argument.partition("=")
        if not separator:
            raise SystemExit(f"expected LABEL=PATH, got {argument!r}")
        runs, context = load(path)
        loaded.append((label, runs, context))
    return loaded
