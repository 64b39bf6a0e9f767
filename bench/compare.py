#!/usr/bin/env python3
"""Runs one benchmark program of two builds side by side and prints the medians.

Absolute times on a shared machine drift over minutes, so the two builds run alternately in the
same session (old, new, old, new, ...), each run with its own repetitions, and the figures are
the medians over every repetition of every round. Usage:

    bench/compare.py OLD_BINARY NEW_BINARY [--rounds 3] [--repetitions 5] [-- BENCHMARK_ARGS...]

For example, Downtown's level against the build before:

    bench/compare.py /work/baseline13/bench/bench_level_frames build/release/bench/bench_level_frames \\
        -- --benchmark_filter=Downtown

Each row names a benchmark and a figure (real time in the benchmark's unit, or a counter), the
old and the new median and new/old. Benchmarks only one build has are listed with one side empty.
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile


def run(binary, repetitions, extra):
    with tempfile.NamedTemporaryFile(suffix=".json", delete=False) as out:
        path = out.name
    try:
        subprocess.run([binary, f"--benchmark_repetitions={repetitions}", "--benchmark_report_aggregates_only=false",
                        f"--benchmark_out={path}", "--benchmark_out_format=json", *extra],
                       check=True, stdout=subprocess.DEVNULL)
        with open(path, encoding="utf-8") as f:
            return json.load(f)["benchmarks"]
    finally:
        os.unlink(path)


# Fields of a benchmark's JSON entry that are not figures.
NOT_FIGURES = {"name", "family_index", "per_family_instance_index", "run_name", "run_type", "repetitions",
               "repetition_index", "threads", "iterations", "time_unit", "aggregate_name", "aggregate_unit",
               "cpu_time", "label", "error_occurred", "error_message"}


def collect(entries, into):
    for entry in entries:
        if entry.get("run_type") != "iteration" or entry.get("error_occurred"):
            continue
        name = entry["run_name"]
        figures = into.setdefault(name, {})
        figures.setdefault(f"real_time ({entry.get('time_unit', 'ns')})", []).append(entry["real_time"])
        for key, value in entry.items():
            if key not in NOT_FIGURES and key != "real_time" and isinstance(value, (int, float)):
                figures.setdefault(key, []).append(value)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("old")
    parser.add_argument("new")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--repetitions", type=int, default=5)
    argv = sys.argv[1:]
    extra = argv[argv.index("--") + 1:] if "--" in argv else []
    args = parser.parse_args(argv[:argv.index("--")] if "--" in argv else argv)
    args.extra = extra
    for binary in (args.old, args.new):
        if not os.access(binary, os.X_OK):
            sys.exit(f"compare.py: {binary} is not a program")
    old, new = {}, {}
    for round_index in range(args.rounds):
        print(f"round {round_index + 1} of {args.rounds}", file=sys.stderr)
        collect(run(args.old, args.repetitions, args.extra), old)
        collect(run(args.new, args.repetitions, args.extra), new)
    print(f"{'benchmark':<60} {'figure':<24} {'old':>12} {'new':>12} {'new/old':>8}")
    for name in list(old) + [n for n in new if n not in old]:
        figures = list(old.get(name, {})) + [f for f in new.get(name, {}) if f not in old.get(name, {})]
        for figure in figures:
            a = old.get(name, {}).get(figure)
            b = new.get(name, {}).get(figure)
            ma = statistics.median(a) if a else None
            mb = statistics.median(b) if b else None
            ratio = f"{mb / ma:8.2f}" if ma and mb is not None else ""
            show = lambda v: f"{v:12.4g}" if v is not None else " " * 12
            print(f"{name:<60} {figure:<24} {show(ma)} {show(mb)} {ratio}")


if __name__ == "__main__":
    main()
