#!/usr/bin/env python3
"""The rendering benchmark: bench_render over each landscape, with the
graphics options at their defaults and at their highest, through a window
on a virtual X server of its own (Xvfb) and through SDL's offscreen driver,
on Mesa's software renderer (LP_NUM_THREADS=8 where the machine has eight
cores or more). Each run is a program of its own; a second run of each
landscape and options on the first display waits for the renderer between
the parts of every frame for the time split (world, head-up display,
present).

Figures go to stdout as one JSON object per line (see bench/README.md).
Usage: render_bench.py --build DIR [--smoke] [--frames N] [--display auto|xvfb|offscreen|both]
                       [--landscape NAME ...] [--options default|highest ...] [--no-split]
"""
import argparse
import importlib.util
import json
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
LANDSCAPES = ["Arizona", "Mars", "Siberia", "Wales"]
COURSE = 2
FRAMES = 1000
SPLIT_FRAMES = 500
THREADS = 8


def load_menu_bench():
    spec = importlib.util.spec_from_file_location("menu_bench", os.path.join(HERE, "..", "menu", "menu_bench.py"))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def log(text):
    print(text, file=sys.stderr, flush=True)


def run(program, display, landscape, options, frames, split, smoke):
    env = dict(os.environ)
    env.update(display.environment())
    env.update(SDL_AUDIODRIVER="dummy", ALSOFT_DRIVERS="null", SKIMMERDASH_NO_DIALOGS="1",
               LIBGL_ALWAYS_SOFTWARE="1", GALLIUM_DRIVER="llvmpipe")
    cores = len(os.sched_getaffinity(0))
    if cores >= THREADS:
        env["LP_NUM_THREADS"] = str(THREADS)
    threads = env.get("LP_NUM_THREADS", "one per core")
    cmd = [program, "--landscape", landscape, "--course", str(COURSE), "--options", options,
           "--frames", str(frames), "--label", display.label()]
    if split:
        cmd.append("--split")
    if smoke:
        cmd.append("--smoke")
    r = subprocess.run(cmd, env=env, capture_output=True, text=True, timeout=900)
    if r.returncode != 0:
        raise RuntimeError("%s %s on %s: %s" % (landscape, options, display.label(),
                                                (r.stderr.strip().splitlines() or ["exit %d" % r.returncode])[-1]))
    for line in r.stdout.splitlines():
        line = line.strip()
        if not line.startswith("{"):
            continue
        item = json.loads(line)
        item["note"] = "%s; renderer threads %s" % (item.get("note", ""), threads)
        print(json.dumps(item), flush=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--smoke", action="store_true")
    parser.add_argument("--frames", type=int, default=FRAMES)
    parser.add_argument("--display", choices=("auto", "xvfb", "offscreen", "both"), default="auto")
    parser.add_argument("--landscape", nargs="*", choices=LANDSCAPES)
    parser.add_argument("--options", nargs="*", choices=("default", "highest"))
    parser.add_argument("--no-split", action="store_true", help="leave out the runs that time the parts apart")
    args = parser.parse_args()
    program = os.path.join(args.build, "bench", "render", "bench_render")
    if not os.access(program, os.X_OK):
        log("no benchmark program at " + program)
        return 1
    menu = load_menu_bench()
    if args.smoke:
        kinds = ["offscreen"]
    elif args.display in ("auto", "both"):
        kinds = (["xvfb"] if shutil.which("Xvfb") else []) + ["offscreen"]
    else:
        kinds = [args.display]
    landscapes = ["Siberia"] if args.smoke else (args.landscape or LANDSCAPES)
    option_sets = ["default"] if args.smoke else (args.options or ["default", "highest"])
    try:
        for i, kind in enumerate(kinds):
            display = menu.Display(kind)
            try:
                for landscape in landscapes:
                    for options in option_sets:
                        log("rendering %s %s on %s ..." % (landscape, options, display.label()))
                        run(program, display, landscape, options, args.frames, False, args.smoke)
                        if i == 0 and not args.no_split:
                            run(program, display, landscape, options, min(args.frames, SPLIT_FRAMES), True,
                                args.smoke)
            finally:
                display.close()
    except (RuntimeError, menu.BenchError, subprocess.TimeoutExpired) as e:
        log("FAILED: %s" % e)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
