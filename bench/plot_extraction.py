#!/usr/bin/env python3
"""Plots the figures of bench_extraction (its --csv file): time and peak memory of the
bridge's first run, its floor and the next day's run against the number of students.

  python3 bench/plot_extraction.py FIGURES.csv OUT.png [--before BEFORE.csv]

With --before, the first runs of an earlier build are drawn as well (dotted), so that a
change shows against the same floor. Needs matplotlib (Debian: python3-matplotlib).
"""

import argparse
import csv
import sys

import matplotlib

matplotlib.use("Agg")  # files only, no display
import matplotlib.pyplot as plt  # noqa: E402


def read_rows(path):
    with open(path, newline="", encoding="utf-8") as f:
        rows = [{key: float(value) for key, value in row.items()} for row in csv.DictReader(f)]
    return sorted(rows, key=lambda row: row["students"])


def column(rows, name, scale=1.0):
    return [row[name] * scale for row in rows]


def finish(axes, ylabel, title):
    """Log scale of students, labels, grid and legend of one panel."""
    axes.set_xscale("log")
    axes.set_xlabel("students")
    axes.set_ylabel(ylabel)
    axes.set_title(title)
    axes.grid(True, which="both", alpha=0.3)
    axes.legend(fontsize="small")


def main(argv):
    parser = argparse.ArgumentParser(description="Plots the figures of bench_extraction.")
    parser.add_argument("figures", help="CSV written by bench_extraction --csv")
    parser.add_argument("out", help="PNG to write")
    parser.add_argument("--before", help="CSV of an earlier build, drawn dotted")
    args = parser.parse_args(argv)

    rows = read_rows(args.figures)
    before = read_rows(args.before) if args.before else []
    students = column(rows, "students")
    mib = 1.0 / 1024.0

    figure, (times, memory) = plt.subplots(1, 2, figsize=(11, 4.5))
    times.plot(students, column(rows, "run_wall_s"), "o-", color="tab:blue", label="first run")
    times.plot(students, column(rows, "run_cpu_s"), "o--", color="tab:blue", alpha=0.5, label="first run, CPU")
    times.plot(students, column(rows, "floor_wall_s"), "s-", color="tab:gray", label="floor (same statements)")
    times.plot(students, column(rows, "next_wall_s"), "^-", color="tab:green", label="next day's run")
    times.plot(students, [1.5 * t for t in column(rows, "floor_wall_s")], ":", color="tab:red",
               label="goal: 1.5 x floor")
    if before:
        times.plot(column(before, "students"), column(before, "run_wall_s"), "o:", color="tab:orange",
                   label="first run, before")
    times.set_yscale("log")
    finish(times, "wall time (s)", "Time")

    memory.plot(students, column(rows, "run_rss_kb", mib), "o-", color="tab:blue", label="first run")
    memory.plot(students, column(rows, "floor_rss_kb", mib), "s-", color="tab:gray", label="floor")
    memory.plot(students, column(rows, "next_rss_kb", mib), "^-", color="tab:green", label="next day's run")
    memory.plot(students, column(rows, "memory_bound_kb", mib), ":", color="tab:red",
                label="bound: 2 x largest table + 40 MB")
    if before:
        memory.plot(column(before, "students"), column(before, "run_rss_kb", mib), "o:", color="tab:orange",
                    label="first run, before")
    finish(memory, "peak resident memory (MiB)", "Memory")

    figure.suptitle("ilvane-bridge run against a raw dump of the same rows (one school, a school year)")
    figure.tight_layout()
    figure.savefig(args.out, dpi=100)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
