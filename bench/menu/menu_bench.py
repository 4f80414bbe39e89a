#!/usr/bin/env python3
"""Benchmarks of the game program at its main menu.

  startup  process start to the first presented frame of the main menu
  idle     CPU use and frames per second of the idle main menu, with
           "Immediate Mode" off and on

The game is started from <build>/dist with SKIMMERDASH_MENU_FRAMES set, which
makes the main menu name on stderr when its first frame has been presented
and, when it ends, how many frames it drew since. CPU time is the process's
user and system time from /proc (every thread of the game; the X server's own
time is given apart). The game is ended with SIGTERM, which it takes as a
request to quit.

Display: a virtual X server of its own (Xvfb) when installed, otherwise SDL's
offscreen driver; --smoke always uses the offscreen driver and runs briefly.

Figures go to stdout as one JSON object per line (see bench/README.md).
Usage: menu_bench.py --build DIR [--smoke] [--display auto|xvfb|offscreen] startup|idle
"""
import argparse
import json
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

FIRST_FRAME = re.compile(r"main menu: first frame shown at (\d+) ms")
MORE_FRAMES = re.compile(r"main menu: (\d+) more frames in (\d+) ms")


class BenchError(Exception):
    pass


def figure(name, value, unit, note=""):
    print(json.dumps({"figure": name, "value": value, "unit": unit, "note": note}), flush=True)


def log(text):
    print(text, file=sys.stderr, flush=True)


def cpu_seconds(pid):
    """User plus system time of a process and all its threads."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


class Display:
    """A virtual X server of our own, or SDL's offscreen driver."""

    def __init__(self, kind):
        self.kind = kind
        self.server = None
        self.name = None
        if kind == "xvfb":
            self.start_xvfb()

    def start_xvfb(self):
        read_fd, write_fd = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        number = b""
        end = time.monotonic() + 15
        os.set_blocking(read_fd, False)
        while time.monotonic() < end and not number.endswith(b"\n"):
            try:
                chunk = os.read(read_fd, 16)
                if not chunk:
                    break
                number += chunk
            except BlockingIOError:
                if self.server.poll() is not None:
                    break
                time.sleep(0.05)
        os.close(read_fd)
        if not number.strip().isdigit():
            self.close()
            raise BenchError("Xvfb did not start")
        self.name = ":" + number.strip().decode()

    def environment(self):
        if self.kind == "xvfb":
            return {"DISPLAY": self.name, "SDL_VIDEODRIVER": "x11"}
        return {"SDL_VIDEODRIVER": "offscreen"}

    def label(self):
        return "Xvfb 1280x1024" if self.kind == "xvfb" else "offscreen driver"

    def close(self):
        if self.server and self.server.poll() is None:
            self.server.terminate()
            try:
                self.server.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.server.kill()
                self.server.wait()


class Game:
    """One run of the game with its own settings folder."""

    def __init__(self, program, display, immediate):
        self.work = tempfile.mkdtemp(prefix="sd-bench-")
        config = os.path.join(self.work, "config")
        os.makedirs(os.path.join(config, "skimmerdash"))
        with open(os.path.join(config, "skimmerdash", "settings.ini"), "w") as f:
            f.write("[General]\nImmediate Mode = byte:%d\n" % (1 if immediate else 0))
        env = dict(os.environ)
        env.update(display.environment())
        env.update(SDL_AUDIODRIVER="dummy", ALSOFT_DRIVERS="null", SKIMMERDASH_NO_DIALOGS="1",
                   SKIMMERDASH_MENU_FRAMES="1", XDG_CONFIG_HOME=config)
        self.lines = []
        self.first_frame = threading.Event()
        self.first_frame_wall = None
        self.started = time.monotonic()
        self.proc = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                     text=True, errors="replace")
        self.reader = threading.Thread(target=self.read, daemon=True)
        self.reader.start()

    def read(self):
        for line in self.proc.stderr:
            if not self.first_frame.is_set() and FIRST_FRAME.search(line):
                self.first_frame_wall = time.monotonic()
                self.first_frame.set()
            self.lines.append(line.rstrip("\n"))

    def wait_first_frame(self, seconds=60):
        end = time.monotonic() + seconds
        while not self.first_frame.wait(0.1):
            if self.proc.poll() is not None or time.monotonic() > end:
                raise BenchError("the main menu did not show a frame\n" + "\n".join(self.lines[-20:]))
        return (self.first_frame_wall - self.started) * 1000.0

    def program_first_frame_ms(self):
        for line in self.lines:
            m = FIRST_FRAME.search(line)
            if m:
                return int(m.group(1))
        return None

    def stop(self):
        """Ends the game as a quit request; its exit status must be 0."""
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
        try:
            code = self.proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
            raise BenchError("the game did not end on SIGTERM")
        self.reader.join(timeout=10)
        if code != 0:
            raise BenchError("the game ended with status %d\n%s" % (code, "\n".join(self.lines[-20:])))

    def frames(self):
        for line in self.lines:
            m = MORE_FRAMES.search(line)
            if m:
                return int(m.group(1)), int(m.group(2))
        return None

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        shutil.rmtree(self.work, ignore_errors=True)


def run_startup(program, display, smoke):
    runs = 1 if smoke else 5
    walls, inside = [], []
    # One start before the measured ones fills the file cache.
    for i in range(runs if smoke else runs + 1):
        game = Game(program, display, immediate=False)
        try:
            wall = game.wait_first_frame()
            game.stop()
            if smoke or i > 0:
                walls.append(wall)
                inside.append(game.program_first_frame_ms())
        finally:
            game.close()
    note = "median of %d, %s" % (len(walls), display.label())
    figure("start to first main-menu frame", round(statistics.median(walls), 1), "ms", note)
    if all(v is not None for v in inside):
        figure("program timer to first main-menu frame", statistics.median(inside), "ms", note)


def run_idle(program, display, smoke):
    settle, seconds = (0.3, 0.7) if smoke else (1.0, 5.0)
    for immediate in (False, True):
        mode = "Immediate Mode " + ("on" if immediate else "off")
        game = Game(program, display, immediate)
        try:
            game.wait_first_frame()
            time.sleep(settle)
            c0, x0, t0 = cpu_seconds(game.proc.pid), server_cpu(display), time.monotonic()
            time.sleep(seconds)
            c1, x1, t1 = cpu_seconds(game.proc.pid), server_cpu(display), time.monotonic()
            game.stop()
            frames = game.frames()
        finally:
            game.close()
        if not frames or frames[1] <= 0:
            raise BenchError("the main menu did not report its frames")
        note = "%s, %s, %g s" % (mode, display.label(), seconds)
        figure("CPU seconds in %g s, %s" % (seconds, mode), round(c1 - c0, 2), "s", note)
        figure("CPU use, %s" % mode, round((c1 - c0) / (t1 - t0), 2), "cores", note)
        if x0 is not None:
            figure("X server CPU use, %s" % mode, round((x1 - x0) / (t1 - t0), 2), "cores", note)
        figure("frames per second, %s" % mode, round(frames[0] * 1000.0 / frames[1], 1), "fps", note)


def server_cpu(display):
    return cpu_seconds(display.server.pid) if display.server else None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--smoke", action="store_true")
    parser.add_argument("--display", choices=("auto", "xvfb", "offscreen"), default="auto")
    parser.add_argument("what", choices=("startup", "idle"))
    args = parser.parse_args()
    program = os.path.join(args.build, "dist", "skimmerdash")
    if not os.access(program, os.X_OK):
        log("no game program at " + program)
        return 1
    kind = args.display
    if kind == "auto":
        kind = "offscreen" if args.smoke or not shutil.which("Xvfb") else "xvfb"
    display = None
    try:
        display = Display(kind)
        (run_startup if args.what == "startup" else run_idle)(program, display, args.smoke)
    except BenchError as e:
        log("FAILED: %s" % e)
        return 1
    finally:
        if display:
            display.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
