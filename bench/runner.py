#!/usr/bin/env python3
"""Runs every benchmark that is built, prints one table and writes the same
figures as JSON (with the machine's core count, CPU model and the commit).

A benchmark is a program under <build>/bench/ or a script in bench/; each
prints its figures on stdout, one JSON object per line:
    {"figure": "...", "value": 12.5, "unit": "ms", "note": "..."}
Any other output is a log. A benchmark that is not built yet gets a row that
says so; one that fails gets a row that says so and makes the run fail.

Usage: runner.py --build DIR [--out FILE] [--smoke] [--callgrind] [--only NAME ...]
"""
import argparse
import json
import os
import platform
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

# Steps of the physics benchmark under callgrind, and the function whose
# instructions are counted: its loop of measured steps.
CALLGRIND_STEPS = 500
CALLGRIND_FUNCTION = "*runMeasuredSteps*"
# The race under callgrind: this many aircraft.
CALLGRIND_AIRCRAFT = 6


class Benchmark:
    def __init__(self, name, group, what, program=None, script=None, args=(), timeout=600):
        self.name = name          # short name for --only and the JSON
        self.group = group        # the table's first column
        self.what = what          # what it measures, shown while it has no figures
        self.program = program    # built program, relative to <build>/bench
        self.script = script      # script, relative to bench/
        self.args = list(args)
        self.timeout = timeout

    def command(self, build, smoke):
        if self.script:
            cmd = [sys.executable, os.path.join(HERE, self.script), "--build", build]
        else:
            cmd = [self.path(build)]
        if smoke:
            cmd.append("--smoke")
        return cmd + self.args

    def path(self, build):
        return os.path.join(build, "bench", self.program) if self.program else os.path.join(HERE, self.script)

    def present(self, build):
        return os.access(self.path(build), os.X_OK if self.program else os.R_OK)


BENCHMARKS = [
    Benchmark("physics", "Physics", "headless race of computer pilots, per 20 ms step",
              program="physics/bench_physics"),
    Benchmark("rendering", "Rendering", "race screen flown by the computer pilot at 1024x768",
              script="render/render_bench.py", timeout=3600),
    Benchmark("startup", "Loading", "process start to the first main-menu frame",
              script="menu/menu_bench.py", args=["startup"]),
    Benchmark("race_loading", "Loading", "landscape, six aircraft, race screen ready, peak memory",
              program="raceload/bench_raceload"),
    Benchmark("menu_idle", "Idle main menu", "CPU use and frames per second",
              script="menu/menu_bench.py", args=["idle"]),
]


def machine():
    model = platform.processor() or "unknown"
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    model = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    cores = len(os.sched_getaffinity(0)) if hasattr(os, "sched_getaffinity") else os.cpu_count()
    return {"cores": cores, "cpu": model, "system": platform.platform()}


def commit():
    def git(*args):
        r = subprocess.run(["git", "-C", ROOT, *args], capture_output=True, text=True)
        return r.stdout.strip() if r.returncode == 0 else ""
    sha = git("rev-parse", "HEAD") or "unknown"
    dirty = bool(git("status", "--porcelain", "--untracked-files=no"))
    return sha + ("+changes" if dirty else "")


def parse_figures(text):
    figures = []
    for line in text.splitlines():
        line = line.strip()
        if not line.startswith("{"):
            continue
        try:
            item = json.loads(line)
        except ValueError:
            continue
        if isinstance(item, dict) and "figure" in item and "value" in item:
            figures.append({"figure": str(item["figure"]), "value": item["value"], "unit": str(item.get("unit", "")),
                            "note": str(item.get("note", ""))})
    return figures


def run_one(bench, build, smoke):
    started = time.monotonic()
    try:
        r = subprocess.run(bench.command(build, smoke), capture_output=True, text=True, timeout=bench.timeout)
    except subprocess.TimeoutExpired:
        return "failed", [], "timed out after %d s" % bench.timeout
    seconds = time.monotonic() - started
    if r.returncode != 0:
        return "failed", parse_figures(r.stdout), (r.stderr.strip().splitlines() or ["exit %d" % r.returncode])[-1]
    return "ok", parse_figures(r.stdout), "%.1f s" % seconds


def run_callgrind(build, smoke):
    """Instructions per physics step under callgrind: stable on a noisy machine."""
    bench = next(b for b in BENCHMARKS if b.name == "physics")
    if not bench.present(build):
        return "not built yet", [], ""
    if not shutil.which("valgrind"):
        return "failed", [], "valgrind is not installed"
    steps = 20 if smoke else CALLGRIND_STEPS
    out = os.path.join(build, "bench", "callgrind.physics.out")
    cmd = ["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out,
           "--toggle-collect=" + CALLGRIND_FUNCTION, bench.path(build), "--steps", str(steps),
           "--aircraft", str(CALLGRIND_AIRCRAFT)]
    r = subprocess.run(cmd, capture_output=True, text=True, timeout=3600)
    if r.returncode != 0:
        return "failed", [], (r.stderr.strip().splitlines() or ["exit %d" % r.returncode])[-1]
    total = None
    with open(out) as f:
        for line in f:
            if line.startswith("summary:") or line.startswith("totals:"):
                total = int(line.split()[1])
    if not total:
        return "failed", [], "no instruction count in " + out
    return "ok", [{"figure": "instructions per step", "value": round(total / steps),
                   "unit": "instructions",
                   "note": "callgrind, %d aircraft, %d steps" % (CALLGRIND_AIRCRAFT, steps)}], ""


def print_table(results, info):
    rows = [("Benchmark", "Figure", "Value", "Unit", "Note")]
    for res in results:
        if res["status"] == "ok" and res["figures"]:
            for f in res["figures"]:
                value = f["value"]
                text = ("%g" % value) if isinstance(value, (int, float)) else str(value)
                rows.append((res["group"], f["figure"], text, f["unit"], f["note"]))
        else:
            label = res["status"] if res["status"] != "ok" else "no figures"
            rows.append((res["group"], res.get("what", res["name"]), label, "", res.get("detail", "")))
    widths = [max(len(r[i]) for r in rows) for i in range(4)]
    print("%d cores, %s; commit %s" % (info["machine"]["cores"], info["machine"]["cpu"], info["commit"]))
    for i, r in enumerate(rows):
        print("  ".join([r[0].ljust(widths[0]), r[1].ljust(widths[1]), r[2].rjust(widths[2]),
                         r[3].ljust(widths[3]), r[4]]).rstrip())
        if i == 0:
            print("  ".join("-" * w for w in widths) + "  ----")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--out")
    parser.add_argument("--smoke", action="store_true", help="a short run of each benchmark, for the tests")
    parser.add_argument("--callgrind", action="store_true", help="also count instructions per physics step")
    parser.add_argument("--only", nargs="*", help="run only these benchmarks")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    out = args.out or os.path.join(build, "bench", "results.json")
    if not os.path.isdir(build):
        print("no build folder at %s: run ./test.sh or scripts/setup.sh first" % build, file=sys.stderr)
        return 1

    results = []
    for bench in BENCHMARKS:
        if args.only and bench.name not in args.only:
            continue
        entry = {"name": bench.name, "group": bench.group, "what": bench.what, "figures": []}
        if not bench.present(build):
            entry.update(status="not built yet", detail="")
        else:
            print("running %s ..." % bench.name, file=sys.stderr, flush=True)
            status, figures, detail = run_one(bench, build, args.smoke)
            entry.update(status=status, figures=figures, detail=detail)
        results.append(entry)
    if args.callgrind:
        status, figures, detail = run_callgrind(build, args.smoke)
        results.append({"name": "physics_instructions", "group": "Physics (callgrind)",
                        "what": "instructions per 20 ms step", "status": status,
                        "figures": figures, "detail": detail})

    info = {"machine": machine(), "commit": commit(), "date": time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime()),
            "smoke": args.smoke, "benchmarks": results}
    print_table(results, info)
    os.makedirs(os.path.dirname(out), exist_ok=True)
    with open(out + ".tmp", "w") as f:
        json.dump(info, f, indent=2)
        f.write("\n")
    os.replace(out + ".tmp", out)
    print("figures written to " + out)
    failed = [r["name"] for r in results if r["status"] == "failed"]
    if failed:
        print("failed: " + ", ".join(failed), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
