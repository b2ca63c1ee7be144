#!/usr/bin/env python3
"""Puts the benchmark tables and the machine line into the README.

    python3 bench/readme_tables.py README.md build/bench-results/table.md "Measured on ..."

Replaces everything between the two marker lines (HTML comments, which
GitHub does not show) with the tables of table.md and the machine line.
"""

import sys

BEGIN = "<!-- benchmark tables: written by bench/run --update -->"
END = "<!-- end of the benchmark tables -->"


def main(readme_path, table_path, machine_line):
    with open(readme_path, encoding="utf-8") as stream:
        readme = stream.read()
    with open(table_path, encoding="utf-8") as stream:
        table = stream.read()
    start = readme.find(BEGIN)
    end = readme.find(END)
    if start < 0 or end < start:
        raise SystemExit(f"{readme_path}: no '{BEGIN}' ... '{END}' lines")
    # table.md opens with a sentence of its own; the README says it in prose.
    tables = table[table.index("|"):].strip()
    block = f"{BEGIN}\n{tables}\n\n{machine_line}\n"
    with open(readme_path, "w", encoding="utf-8") as stream:
        stream.write(readme[:start] + block + readme[end:])


if __name__ == "__main__":
    if len(sys.argv) != 4:
        raise SystemExit("usage: readme_tables.py README TABLE MACHINE_LINE")
    main(*sys.argv[1:])
