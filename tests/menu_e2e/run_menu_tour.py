#!/usr/bin/env python3
"""The game under a virtual X server: the start-up screen goes on to the main
menu, and the options, sound, graphics (both pages), statistics and credits
screens are opened with the mouse and left again (a click and a key among
them tapped, press and release sent at once). A screenshot of every
screen must show its painted words, and each screen must differ from the
menu it was opened from.

Usage: run_menu_tour.py <program folder> <language file> [screenshot folder]
Exits 77 (skipped) when Xvfb, xdotool or xwd is missing or the server cannot
start.
"""
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "shell_e2e"))
import run_game_window as shell  # noqa: E402


def screenshot(env, window):
    """The window's pixels as (width, height, brightness rows) from xwd."""
    r = subprocess.run(["xwd", "-silent", "-id", window], env=env, capture_output=True, timeout=20)
    if r.returncode != 0 or len(r.stdout) < 100:
        return None
    data = r.stdout
    header = struct.unpack(">25I", data[:100])
    header_size, _, _, depth, width, height = header[0], header[1], header[2], header[3], header[4], header[5]
    byte_order, bits_per_pixel, bytes_per_line, ncolors = header[7], header[11], header[12], header[19]
    if bits_per_pixel != 32 or depth < 24:
        return None
    offset = header_size + ncolors * 12
    rows = []
    for y in range(height):
        line = data[offset + y * bytes_per_line: offset + y * bytes_per_line + width * 4]
        if len(line) < width * 4:
            return None
        fmt = ("<" if byte_order == 0 else ">") + "%dI" % width
        rows.append([((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) for p in struct.unpack(fmt, line)])
    return width, height, rows


def sharp_steps(shot, box=(0.0, 0.0, 1.0, 1.0), step=3):
    """Sharp brightness steps inside a box of fractions (every `step`-th row)."""
    width, height, rows = shot
    x0, y0, x1, y1 = int(box[0] * width), int(box[1] * height), int(box[2] * width), int(box[3] * height)
    count = 0
    for y in range(max(y0, 0), min(y1, height), step):
        row = rows[y]
        for x in range(max(x0, 1), min(x1, width)):
            if abs(row[x] - row[x - 1]) > 240:
                count += 1
    return count


def difference(a, b):
    """Share of sampled pixels whose brightness differs clearly."""
    width, height, rows = a
    if (b[0], b[1]) != (width, height):
        return 1.0
    changed = total = 0
    for y in range(0, height, 8):
        for x in range(0, width, 8):
            total += 1
            if abs(rows[y][x] - b[2][y][x]) > 60:
                changed += 1
    return changed / max(total, 1)


def save_png(shot, path):
    """A grey PNG of the shot, for a person to look at."""
    import zlib
    width, height, rows = shot
    raw = b"".join(b"\x00" + bytes(min(v // 3, 255) for v in row) for row in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 0, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def main():
    program_folder, language_file = sys.argv[1], sys.argv[2]
    shots_folder = sys.argv[3] if len(sys.argv) > 3 else None
    if not shutil.which("xwd"):
        shell.skip("xwd is not installed")
    game = os.path.join(program_folder, "skimmerdash")
    if not os.access(game, os.X_OK):
        shell.fail("no program at " + game)
    with open(language_file, "rb") as f:
        title = re.search(rb'"([^"]*)"', f.read()).group(1).decode("latin-1")

    server, display = shell.start_xvfb()
    work = tempfile.mkdtemp(prefix="sd-menu-e2e-")
    game_proc = None
    try:
        env = dict(os.environ)
        env.update(DISPLAY=display, SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER="dummy", ALSOFT_DRIVERS="null",
                   SKIMMERDASH_NO_DIALOGS="1", XDG_CONFIG_HOME=os.path.join(work, "config"))
        log = open(os.path.join(work, "game.log"), "w+")
        game_proc = subprocess.Popen([game], env=env, stdout=log, stderr=subprocess.STDOUT)

        def output():
            log.seek(0)
            return log.read()

        window = shell.wait_until(
            lambda: shell.xdotool(env, "search", "--name", "^" + re.escape(title) + "$").split("\n")[0]
            or (game_proc.poll() is not None and "gone"), 30)
        if not window or window == "gone":
            shell.fail("no game window\n" + output())

        def shot(name):
            s = shell.wait_until(lambda: screenshot(env, window), 10)
            if not s:
                shell.fail("no screenshot of " + name)
            if shots_folder:
                save_png(s, os.path.join(shots_folder, "e2e_" + name + ".png"))
            return s

        # The main menu: its title and the word under the exit button.
        def is_main_menu(s):
            return sharp_steps(s, (0.3, 0.05, 0.7, 0.16), 1) > 150 and sharp_steps(s, (0.82, 0.74, 0.94, 0.8), 1) > 20

        menu = shell.wait_until(lambda: (lambda s: s if s and is_main_menu(s) else None)(screenshot(env, window)),
                                60, 0.5)
        if not menu:
            shell.fail("the main menu did not appear\n" + output())
        menu = shot("mainmenu")
        print("main menu reached")

        def click(fx, fy):
            w, h = shell.window_size(env, window)
            shell.xdotool(env, "mousemove", "--window", window, str(int(fx * w)), str(int(fy * h)))
            time.sleep(0.2)
            shell.xdotool(env, "mousedown", "1")
            time.sleep(0.2)
            shell.xdotool(env, "mouseup", "1")

        # Press and release sent together, as a touchpad tap or a tool sends
        # them: both can fall within one frame.
        def tap(fx, fy):
            w, h = shell.window_size(env, window)
            shell.xdotool(env, "mousemove", "--window", window, str(int(fx * w)), str(int(fy * h)))
            time.sleep(0.2)
            shell.xdotool(env, "click", "1")

        def tap_key(name):
            shell.xdotool(env, "windowfocus", window)
            shell.xdotool(env, "key", name)

        def key(name):
            shell.xdotool(env, "windowfocus", window)
            shell.xdotool(env, "keydown", name)
            time.sleep(0.2)
            shell.xdotool(env, "keyup", name)

        def centre(x, y, w, h):
            return x + w / 2, y + h / 2

        def visit(name, action, before, words_box=(0.0, 0.0, 1.0, 1.0)):
            action()
            s = shell.wait_until(lambda: (lambda s: s if s and difference(s, before) > 0.05 else None)(
                screenshot(env, window)), 15, 0.3)
            if not s:
                shell.fail("%s did not open\n%s" % (name, output()))
            time.sleep(0.5)
            s = shot(name)
            if sharp_steps(s, words_box) < 100:
                shell.fail("no painted words on the %s screen" % name)
            if game_proc.poll() is not None:
                shell.fail("the game ended on the %s screen\n%s" % (name, output()))
            print(name + " shown")
            return s

        def back_to(name, action, expected):
            action()
            s = shell.wait_until(lambda: (lambda s: s if s and difference(s, expected) < 0.03 else None)(
                screenshot(env, window)), 15, 0.3)
            if not s:
                shell.fail("did not return to the %s\n%s" % (name, output()))

        options = visit("options", lambda: tap(*centre(0.723, 0.590, 0.057, 0.07)), menu)
        visit("sound", lambda: click(*centre(0.576, 0.428, 0.16, 0.064)), options)
        back_to("options", lambda: click(*centre(0.373, 0.578, 0.117, 0.05)), options)
        display_page = visit("graphics", lambda: click(*centre(0.264, 0.428, 0.16, 0.064)), options)
        visit("performance", lambda: click(*centre(0.525, 0.223, 0.2, 0.04)), display_page)
        back_to("options", lambda: tap_key("Escape"), options)
        back_to("main menu", lambda: click(*centre(0.419, 0.554, 0.16, 0.064)), menu)
        visit("statistics", lambda: click(*centre(0.098, 0.671, 0.057, 0.07)), menu)
        back_to("main menu", lambda: key("Escape"), menu)
        visit("credits", lambda: (click(*centre(0.223, 0.590, 0.057, 0.07)), time.sleep(5)), menu)
        back_to("main menu", lambda: key("Return"), menu)

        click(*centre(0.849, 0.671, 0.057, 0.07))
        try:
            code = game_proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            shell.fail("the exit button did not end the game")
        if code != 0:
            shell.fail("exit status %d\n%s" % (code, output()))
        print("the exit button ended the game with exit 0")
    finally:
        if game_proc and game_proc.poll() is None:
            game_proc.kill()
            game_proc.wait()
        server.kill()
        server.wait()
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
