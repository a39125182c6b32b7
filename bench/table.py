#!/usr/bin/env python3
"""Runs the benchmarks in passes and prints each figure beside its goal and its baseline.

Each pass runs the benchmark binary once (every benchmark once, in their order, so a figure and
the baseline registered next to it are measured one after the other), then starts the game's
first launch to the menu and a bare process of the same binary, in turns. A ratio is taken
within a pass (or within a pair of processes) and the median of those ratios is quoted, so a
machine that speeds up or slows down between passes moves both sides alike. Times are wall
times (the benchmarks' real time).
"""
import argparse
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

UNITS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
BENCH_UNITS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
MIB = 1024 * 1024


def read_rows(path):
    rows = []
    with open(path) as f:
        for n, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            parts = [p.strip() for p in line.split("|")]
            if len(parts) != 3:
                sys.exit(f"{path}:{n}: expected 'figure | goal | baseline'")
            rows.append(parts)
    return rows


def parse_goal(text):
    """'<= 50 ms' -> ('<=', 0.05, 'ms'); '<= 1.5 x' -> ('<=', 1.5, 'x'); '-' -> None."""
    if text == "-":
        return None
    m = re.fullmatch(r"(<=|>=|<|>)\s*([0-9.]+)\s*(ns|us|ms|s|MiB|x)?", text)
    if not m:
        sys.exit(f"cannot read the goal '{text}'")
    op, number, unit = m.group(1), float(m.group(2)), m.group(3) or ""
    scale = UNITS.get(unit, MIB if unit == "MiB" else 1.0)
    return op, number * scale, unit


def meets(op, value, bound):
    return {"<=": value <= bound, "<": value < bound, ">=": value >= bound, ">": value > bound}[op]


class Samples:
    """Values of each figure by slot (a pass, or a pair of processes)."""

    def __init__(self):
        self.values = {}  # figure -> {slot: value}
        self.kind = {}  # figure -> "time", "bytes" or "count"
        self.benchmarks = []  # the benchmarks' own names, without counters, in their run order

    def add(self, figure, slot, value, kind):
        self.values.setdefault(figure, {})[slot] = value
        self.kind[figure] = kind


def bench_figures(runs):
    """The figures of one pass: time of each benchmark, and each counter as NAME:counter."""
    out = {}
    for run in runs:
        if run.get("run_type", "iteration") != "iteration" or run.get("error_occurred"):
            continue
        name = run["name"]
        out[name] = (run["real_time"] * BENCH_UNITS[run.get("time_unit", "ns")], "time")
        known = {"name", "run_name", "run_type", "repetitions", "repetition_index", "threads", "iterations",
                 "real_time", "cpu_time", "time_unit", "family_index", "per_family_instance_index", "label",
                 "error_occurred", "error_message", "aggregate_name", "aggregate_unit"}
        for key, value in run.items():
            if key not in known and isinstance(value, (int, float)):
                # A counter named per_* is seconds per item (an inverted rate).
                out[f"{name}:{key}"] = (float(value), "time" if key.startswith("per_") else "count")
    return out


def matching(figure, samples):
    """The measured figures a name fits, in run order: NAME[:counter] where NAME is a benchmark's
    name or the part of one before a further "/"."""
    splits = [(figure, "")]
    if ":" in figure:
        head, tail = figure.rsplit(":", 1)
        splits.append((head, ":" + tail))
    found = []
    for b in samples.benchmarks:
        for base, counter in splits:
            if (b == base or b.startswith(base + "/")) and b + counter in samples.values and b + counter not in found:
                found.append(b + counter)
    return found


def resolve(figure, samples):
    """The measured figure a row means: by its whole name, or the one figure it fits; else None."""
    if figure in samples.values:
        return figure
    found = matching(figure, samples)
    return found[0] if len(found) == 1 else None


def shown_name(figure):
    """A figure's name without the benchmark library's own parts (how its time was taken)."""
    return re.sub(r"/(process_time|real_time|manual_time)(?=/|:|$)", "", figure)


def run_bench(binary, extra, slot, samples, keep):
    with tempfile.NamedTemporaryFile(suffix=".json", delete=False) as f:
        out = f.name
    try:
        subprocess.run([binary, f"--benchmark_out={out}", "--benchmark_out_format=json", *extra],
                       check=True, stdout=subprocess.DEVNULL if not keep else None)
        with open(out) as f:
            runs = json.load(f)["benchmarks"]
    finally:
        os.unlink(out)
    for name, (value, kind) in bench_figures(runs).items():
        samples.add(name, slot, value, kind)
    for r in runs:
        if r.get("run_type", "iteration") == "iteration" and r["name"] not in samples.benchmarks:
            samples.benchmarks.append(r["name"])


def whole_process(command):
    """Wall seconds from start to reap, peak resident bytes, exit status and output. The peak is
    read through /usr/bin/time, a small process: a child's peak counts the memory of the process
    it was started from (this interpreter's would hide the figure)."""
    with tempfile.NamedTemporaryFile(mode="r", suffix=".peak") as peak_file:
        started = time.perf_counter()
        proc = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", peak_file.name, *command],
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        wall = time.perf_counter() - started
        peak = int(peak_file.read().split()[-1]) * 1024
    return wall, peak, proc.returncode, proc.stdout.decode(errors="replace")


def run_launches(game, scenario, data_root, pairs, first_slot, samples):
    for i in range(pairs):
        slot = first_slot + i
        data = tempfile.mkdtemp(prefix="launch-", dir=data_root)
        wall, peak, code, output = whole_process([game, "--data", data, "run", scenario])
        if code != 0 or not re.search(r"^\d+ passed, 0 failed$", output, re.M):
            sys.exit(f"the first launch failed:\n{output}")
        samples.add("launch:wall", slot, wall, "time")
        samples.add("launch:peak", slot, peak, "bytes")
        subprocess.run(["rm", "-rf", data], check=True)
        wall, peak, code, _ = whole_process([game, "--help"])
        samples.add("bare process:wall", slot, wall, "time")
        samples.add("bare process:peak", slot, peak, "bytes")


def show(value, kind, unit):
    if value is None:
        return "-"
    if kind == "bytes":
        return f"{value / MIB:.1f} MiB"
    if kind == "time":
        if unit not in UNITS:
            unit = next(u for u in ("s", "ms", "us", "ns") if value >= UNITS[u] or u == "ns")
        return f"{value / UNITS[unit]:.3g} {unit}"
    return f"{value:.4g}"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--bench", required=True, help="the benchmark binary")
    parser.add_argument("--game", required=True, help="the game binary")
    parser.add_argument("--scenario", required=True, help="the first launch to the menu, as a scenario")
    parser.add_argument("--rows", required=True, help="the table's rows: figure | goal | baseline")
    parser.add_argument("--data-root", required=True, help="where the launches' fresh data folders go")
    parser.add_argument("--passes", type=int, default=5)
    parser.add_argument("--launch-pairs", type=int, default=10, help="launch and bare process pairs per pass")
    parser.add_argument("--show-runs", action="store_true", help="print the benchmarks' own output too")
    parser.add_argument("bench_args", nargs="*", help="more arguments for the benchmark binary (after --)")
    args = parser.parse_args()

    rows = read_rows(args.rows)
    samples = Samples()
    for p in range(args.passes):
        print(f"pass {p + 1} of {args.passes}", file=sys.stderr)
        run_bench(args.bench, args.bench_args, p, samples, args.show_runs)
        run_launches(args.game, args.scenario, args.data_root, args.launch_pairs, 1000 * (p + 1), samples)

    fs = subprocess.run(["findmnt", "-n", "-o", "FSTYPE", "--target", args.data_root], capture_output=True,
                        text=True).stdout.strip() or "unknown"
    print(f"\n{args.passes} passes; times are wall time; launches on a {fs} data folder; "
          f"ratio: median of the ratios within each pass or pair\n")
    header = ("figure", "measured", "goal", "baseline", "ratio", "meets goal")
    table = []
    for figure, goal_text, baseline in rows:
        goal = parse_goal(goal_text)
        unit = goal[2] if goal else ""
        many = re.fullmatch(r"(each|min|median) (.+)", figure)
        if many:
            # A family of figures (the levels of a mode, say): a row for each, or the least or the
            # median of their medians over the passes.
            how, family = many.groups()
            if baseline != "-" or unit == "x":
                sys.exit(f"'{figure}': a family's row takes no baseline")
            names = matching(family, samples)
            if not names:
                table.append((figure, "not measured", goal_text, baseline, "-", "-"))
                continue
            medians = [(shown_name(n), statistics.median(samples.values[n].values()), samples.kind[n]) for n in names]
            if how == "min":
                medians = [(figure, min(m for _, m, _ in medians), medians[0][2])]
            elif how == "median":
                medians = [(figure, statistics.median(m for _, m, _ in medians), medians[0][2])]
            for shown, measured, kind in medians:
                verdict = "-" if not goal else ("yes" if meets(goal[0], measured, goal[1]) else "NO")
                table.append((shown, show(measured, kind, unit), goal_text, "-", "-", verdict))
            continue
        name = resolve(figure, samples)
        if name is None:
            table.append((figure, "not measured", goal_text, baseline, "-", "-"))
            continue
        values = samples.values[name]
        measured = statistics.median(values.values())
        base_text, ratio = baseline, None
        base_name = resolve(baseline, samples) if baseline != "-" else None
        if base_name is not None:
            base = samples.values[base_name]
            base_text += " " + show(statistics.median(base.values()), samples.kind[base_name], unit)
            ratios = [values[s] / base[s] for s in values if s in base and base[s] > 0]
            ratio = statistics.median(ratios) if ratios else None
        elif baseline != "-":
            base_text += " not measured"
        verdict = "-"
        if goal:
            value = ratio if goal[2] == "x" else measured
            verdict = "-" if value is None else ("yes" if meets(goal[0], value, goal[1]) else "NO")
        table.append((figure, show(measured, samples.kind[name], unit), goal_text, base_text,
                      "-" if ratio is None else f"{ratio:.2f} x", verdict))
    widths = [max(len(str(r[i])) for r in [header, *table]) for i in range(len(header))]
    line = lambda r: "| " + " | ".join(str(c).ljust(w) for c, w in zip(r, widths)) + " |"
    print(line(header))
    print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
    for r in table:
        print(line(r))
    return 0 if all(r[5] != "NO" for r in table) else 1


if __name__ == "__main__":
    sys.exit(main())
