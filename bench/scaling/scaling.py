#!/usr/bin/env python3
"""Whole-process scaling benchmark of vxhost convert.

For each size it generates a drawing (make_drawing.py), then runs in turn, REPEAT
rounds of one run each:
  vxhost convert (SVG only), vxhost convert --json, the pugixml parse+write floor,
  and where installed inkscape --query-all and rsvg-convert to PNG (above 100 000
  objects these two run in the first round only);
and prints wall time and peak memory (/usr/bin/time -v; medians over the rounds)
and the ratios the goals are set in, each the median of the ratios of one round,
so that a machine whose speed drifts during the run moves both sides alike. With the Go Live benchmark built, it also prints one Go Live
through main against the stub-host floor.

Usage: scaling.py --build BUILD_DIR [--repeat N] [--work DIR] SIZE [SIZE ...]
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
TIME = "/usr/bin/time"


def measure_once(command):
    """(seconds, peak KiB) of one run of command, or None when it failed."""
    start = time.perf_counter()
    run = subprocess.run([TIME, "-v"] + command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    took = time.perf_counter() - start
    if run.returncode != 0:
        sys.stderr.write("scaling: %s failed:\n%s" % (" ".join(command), run.stderr[-2000:]))
        return None
    fields = {}
    for line in run.stderr.splitlines():
        key, _, value = line.strip().rpartition(": ")
        fields[key] = value
    return took, int(fields["Maximum resident set size (kbytes)"])


def measure_rounds(commands, rounds, once):
    """{name: [(seconds, peak KiB) per round]} of commands run in turn, round after round; a
    name in once runs in the first round only, and one that failed maps to None."""
    runs = {name: [] for name in commands}
    for round_ in range(rounds):
        for name, command in commands.items():
            if runs[name] is None or (round_ > 0 and name in once):
                continue
            result = measure_once(command)
            runs[name] = None if result is None else runs[name] + [result]
    return runs


def medians(results):
    """(median seconds, median peak KiB) of one command's rounds, or None."""
    if not results:
        return None
    return statistics.median(r[0] for r in results), statistics.median(r[1] for r in results)


def verdict(value, goal, below=True):
    if value is None:
        return "not measured"
    return "met" if (value <= goal if below else value >= goal) else "NOT met"


def go_live(build):
    bench = os.path.join(build, "bench", "go_live_floor_bench")
    if not os.path.exists(bench):
        return
    run = subprocess.run([bench, "--benchmark_format=json", "--benchmark_repetitions=5",
                          "--benchmark_report_aggregates_only=true",
                          "--benchmark_filter=ThroughMain/|StubHost|PairedWithStub"],
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    if run.returncode != 0:
        return
    medians = {b["run_name"]: b for b in json.loads(run.stdout)["benchmarks"] if b.get("aggregate_name") == "median"}
    # Side by side: the Go Lives through main and the stub host's, batch after batch on one
    # clock (BM_GoLivePairedWithStub), so that a change of the machine's speed between two
    # benchmarks cannot make the ratio; the separate benchmarks' medians are shown beside.
    print("\nOne Go Live through main (Google Benchmark, median of 5, ns):")
    print("  %-6s %8s %10s %7s   %8s %10s %7s" % ("kind", "main", "stub host", "ratio", "main", "stub host",
                                                 "ratio"))
    print("  %-6s %27s   %27s" % ("", "side by side", "separate benchmarks"))
    worst_time, worst_ratio = 0.0, None
    for kind in range(3):
        paired = medians.get("BM_GoLivePairedWithStub/kind:%d" % kind)
        main = medians.get("BM_GoLiveThroughMain/kind:%d" % kind)
        stub = medians.get("BM_GoLiveStubHostFloor/kind:%d" % kind)
        if paired is None or main is None or stub is None:
            continue
        ratio = paired["ratio"]
        worst_time = max(worst_time, main["real_time"], paired["main_ns"])
        worst_ratio = ratio if worst_ratio is None else max(worst_ratio, ratio)
        print("  %-6d %8.0f %10.1f %7.1f   %8.0f %10.1f %7.1f" % (
            kind, paired["main_ns"], paired["stub_ns"], ratio, main["real_time"], stub["real_time"],
            main["real_time"] / stub["real_time"]))
    print("  goal: Go Live <= 2000 ns: %s (%.0f ns)" % (verdict(worst_time, 2000), worst_time))
    print("  goal: <= 8x the stub host, side by side: %s (%s)" % (
        verdict(worst_ratio, 8), "%.1fx" % worst_ratio if worst_ratio is not None else "-"))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True, help="build folder with vxhost, formix.vxp and bench/")
    parser.add_argument("--repeat", type=int, default=3)
    parser.add_argument("--work", default=None, help="folder for drawings and outputs (default BUILD/scaling)")
    parser.add_argument("sizes", type=int, nargs="+")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    work = os.path.abspath(args.work or os.path.join(build, "scaling"))
    os.makedirs(work, exist_ok=True)
    vxhost = os.path.join(build, "vxhost", "vxhost")
    module = os.path.join(build, "formix.vxp")
    floor = os.path.join(build, "bench", "pugixml_floor")
    for tool in (vxhost, module, floor):
        if not os.path.exists(tool):
            sys.exit("scaling: %s is not built (./dev.sh build bench)" % tool)
    inkscape, rsvg = shutil.which("inkscape"), shutil.which("rsvg-convert")
    if not inkscape:
        print("inkscape is not installed: its column stays empty (apt-get install inkscape)")
    if not rsvg:
        print("rsvg-convert is not installed: its column stays empty (apt-get install librsvg2-bin)")

    rows = []
    for size in args.sizes:
        drawing = os.path.join(work, "drawing-%d.svg" % size)
        if not os.path.exists(drawing):
            subprocess.run([sys.executable, os.path.join(HERE, "make_drawing.py"), str(size), drawing], check=True)
        out = os.path.join(work, "out-%d" % size)
        commands = {
            "convert": [vxhost, "convert", module, drawing, "-o", out + ".svg"],
            "json": [vxhost, "convert", module, drawing, "-o", out + ".svg", "--json", out + ".json"],
            "floor": [floor, drawing, out + "-floor.svg"],
        }
        if inkscape:
            commands["inkscape"] = [inkscape, "--query-all", drawing]
        if rsvg:
            commands["rsvg"] = [rsvg, "-o", out + ".png", drawing]
        # The other tools take minutes on the largest drawings, and no goal is set there.
        once = ("inkscape", "rsvg") if size > 100000 else ()
        runs = measure_rounds(commands, args.repeat, once)
        row = {"objects": size, "runs": runs}
        for name in ("convert", "json", "floor", "inkscape", "rsvg"):
            row[name] = medians(runs.get(name))
        rows.append(row)

    def seconds(m):
        return "%8.3f" % m[0] if m else "%8s" % "-"

    def ratio(row, a, b):
        """The median over the rounds of a's time over b's, or None."""
        first, second = row["runs"].get(a), row["runs"].get(b)
        if not first or not second:
            return None
        pairs = [x[0] / y[0] for x, y in zip(first, second) if y[0] > 0]
        return statistics.median(pairs) if pairs else None

    print("\n%9s %8s %8s %8s %8s %8s %8s %8s %8s %8s %8s" %
          ("objects", "convert", "MiB", "KiB/obj", "--json", "json/svg", "floor", "conv/flr", "inkscape", "ink/conv",
           "rsvg"))
    for row in rows:
        c = row["convert"]
        print("%9d %s %8.0f %8.2f %s %8s %s %8s %s %8s %s" % (
            row["objects"], seconds(c), c[1] / 1024 if c else 0, c[1] / row["objects"] if c else 0,
            seconds(row["json"]), "%.2f" % ratio(row, "json", "convert") if ratio(row, "json", "convert") else "-",
            seconds(row["floor"]), "%.1f" % ratio(row, "convert", "floor") if ratio(row, "convert", "floor") else "-",
            seconds(row["inkscape"]),
            "%.1f" % ratio(row, "inkscape", "convert") if ratio(row, "inkscape", "convert") else "-",
            seconds(row["rsvg"])))

    print("\nGoals (medians of %d rounds; time, memory and the other tools are compared at 100 000 objects):"
          % args.repeat)
    for row in rows:
        if row["objects"] != 100000:
            continue
        c = row["convert"]
        if not c:
            print("  %d objects: convert failed" % row["objects"])
            continue
        n = row["objects"]
        print("  %d objects: convert <= 10x the pugixml floor: %s (%.1fx)" %
              (n, verdict(ratio(row, "convert", "floor"), 10), ratio(row, "convert", "floor") or 0))
        print("  %d objects: peak memory <= 1.5 KiB per object: %s (%.2f KiB)" % (n, verdict(c[1] / n, 1.5), c[1] / n))
        print("  %d objects: --json <= 1.5x the SVG-only time: %s (%.2fx)" %
              (n, verdict(ratio(row, "json", "convert"), 1.5), ratio(row, "json", "convert") or 0))
        if row["inkscape"]:
            print("  %d objects: >= 6x faster than inkscape --query-all: %s (%.1fx)" %
                  (n, verdict(ratio(row, "inkscape", "convert"), 6, below=False), ratio(row, "inkscape", "convert")))
    done = [row for row in rows if row["convert"]]
    if len(done) >= 2:
        small, large = min(done, key=lambda r: r["objects"]), max(done, key=lambda r: r["objects"])
        per_time = (large["convert"][0] / large["objects"]) / (small["convert"][0] / small["objects"])
        per_memory = (large["convert"][1] / large["objects"]) / (small["convert"][1] / small["objects"])
        print("  per-object time, %d vs %d objects, ratio <= 1.2: %s (%.2f)" %
              (large["objects"], small["objects"], verdict(per_time, 1.2), per_time))
        print("  per-object memory, %d vs %d objects, ratio <= 1.2: %s (%.2f)" %
              (large["objects"], small["objects"], verdict(per_memory, 1.2), per_memory))
    go_live(build)


if __name__ == "__main__":
    main()
