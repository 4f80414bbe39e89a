#!/usr/bin/env python3
"""The game program under a virtual X server: it opens its window titled with
language text 0, a second copy with the same settings ends at once, a window
made smaller than 480 x 360 grows back, closing the window ends the game and
saves the settings, the next start uses the saved size and ends on Escape, and
a program folder without aircraft ends with exit 1.

A web server of the test's own announces a newer version at an address that
is not valid, so the start-up screen stays up (waiting for "Skip") for the
whole test instead of going on.

Usage: run_game_window.py <program folder> <language file>
Exits 77 (skipped) when Xvfb or xdotool is missing or the server cannot start.
"""
import ctypes
import ctypes.util
import http.server
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

SKIP = 77


def skip(why):
    print("SKIPPED: " + why)
    sys.exit(SKIP)


def fail(why):
    print("FAILED: " + why)
    sys.exit(1)


def wait_until(what, seconds, step=0.1):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        value = what()
        if value:
            return value
        time.sleep(step)
    return None


def start_xvfb():
    if not shutil.which("Xvfb"):
        skip("Xvfb is not installed")
    if not shutil.which("xdotool"):
        skip("xdotool is not installed")
    read_fd, write_fd = os.pipe()
    server = subprocess.Popen(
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
            if server.poll() is not None:
                break
            time.sleep(0.05)
    os.close(read_fd)
    if not number.strip().isdigit():
        server.kill()
        server.wait()
        skip("Xvfb did not start")
    return server, ":" + number.strip().decode()


def xdotool(env, *args):
    r = subprocess.run(["xdotool", *args], env=env, capture_output=True, text=True, timeout=10)
    return r.stdout.strip() if r.returncode == 0 else ""


def xdotool_ok(env, *args):
    return subprocess.run(["xdotool", *args], env=env, capture_output=True, timeout=10).returncode == 0


def window_size(env, window):
    out = xdotool(env, "getwindowgeometry", window)
    m = re.search(r"Geometry:\s*(\d+)x(\d+)", out)
    return (int(m.group(1)), int(m.group(2))) if m else None


class XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("xclient", XClientMessageEvent), ("pad", ctypes.c_long * 24)]


def close_window(display_name, window):
    """What a window manager's close button sends: WM_DELETE_WINDOW."""
    lib = ctypes.util.find_library("X11")
    if not lib:
        fail("libX11 not found")
    x = ctypes.CDLL(lib)
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(XEvent)]
    x.XFlush.argtypes = [ctypes.c_void_p]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    d = x.XOpenDisplay(display_name.encode())
    if not d:
        fail("cannot open the display " + display_name)
    event = XEvent()
    event.xclient.type = 33  # ClientMessage
    event.xclient.window = window
    event.xclient.message_type = x.XInternAtom(d, b"WM_PROTOCOLS", 0)
    event.xclient.format = 32
    event.xclient.data[0] = x.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
    event.xclient.data[1] = 0  # CurrentTime
    x.XSendEvent(d, window, 0, 0, ctypes.byref(event))
    x.XFlush(d)
    x.XCloseDisplay(d)


class VersionHandler(http.server.BaseHTTPRequestHandler):
    """Every request: a newer version whose installer address has no "//"."""

    def do_GET(self):
        body = b"ok\n999\nno-installer-here\n"
        self.send_response(200)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


def start_version_server():
    web = http.server.ThreadingHTTPServer(("127.0.0.1", 0), VersionHandler)
    threading.Thread(target=web.serve_forever, daemon=True).start()
    return web


def write_server_settings(config_home, port):
    folder = os.path.join(config_home, "skimmerdash")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "settings.ini"), "w") as f:
        f.write("[General]\nServer Host = text:127.0.0.1\nServer Port = dword:%d\n" % port)


def main():
    program_folder, language_file = sys.argv[1], sys.argv[2]
    game = os.path.join(program_folder, "skimmerdash")
    if not os.access(game, os.X_OK):
        fail("no program at " + game)
    with open(language_file, "rb") as f:
        title = re.search(rb'"([^"]*)"', f.read()).group(1).decode("latin-1")

    server, display = start_xvfb()
    work = tempfile.mkdtemp(prefix="sd-e2e-")
    game_proc = None
    web = start_version_server()
    try:
        env = dict(os.environ)
        env.update(DISPLAY=display, SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER="dummy", ALSOFT_DRIVERS="null",
                   SKIMMERDASH_NO_DIALOGS="1", XDG_CONFIG_HOME=os.path.join(work, "config"))
        write_server_settings(env["XDG_CONFIG_HOME"], web.server_address[1])
        log = open(os.path.join(work, "game.log"), "w+")
        game_proc = subprocess.Popen([game], env=env, stdout=log, stderr=subprocess.STDOUT)

        window = wait_until(lambda: xdotool(env, "search", "--name", "^" + re.escape(title) + "$").split("\n")[0]
                            or (game_proc.poll() is not None and "gone"), 30)
        if not window or window == "gone":
            log.seek(0)
            fail("no window titled %r appeared\n%s" % (title, log.read()))
        if xdotool(env, "getwindowname", window) != title:
            fail("window title is not %r" % title)
        print("window %s titled %r" % (window, title))
        # No stored rectangle: 10/12 of the 1280 x 1024 screen.
        size = wait_until(lambda: window_size(env, window) == (1066, 853), 10)
        if not size:
            fail("first window size %s, not 1066x853" % (window_size(env, window),))

        second = subprocess.run([game], env=env, capture_output=True, text=True, timeout=30)
        if second.returncode != 0 or "already running" not in second.stderr:
            fail("second instance: exit %d, stderr %r" % (second.returncode, second.stderr))
        if game_proc.poll() is not None:
            fail("the first instance ended when the second started")
        print("second instance ended: " + second.stderr.strip())

        xdotool(env, "windowsize", window, "400", "300")
        grown = wait_until(lambda: (lambda s: s and s[0] >= 480 and s[1] >= 360 and s)(window_size(env, window)), 15)
        if not grown:
            fail("window stayed at %s after a resize to 400 x 300" % (window_size(env, window),))
        if game_proc.poll() is not None:
            fail("the game ended after the resize")
        print("window grew back to %dx%d" % grown)

        settings = os.path.join(work, "config", "skimmerdash", "settings.ini")
        if os.path.exists(settings):
            os.remove(settings)
        close_window(display, int(window))
        try:
            code = game_proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            fail("the game did not end after its window was closed")
        log.seek(0)
        output = log.read()
        if code != 0:
            fail("exit status %d after closing\n%s" % (code, output))
        if not os.path.exists(settings):
            fail("closing did not save the settings file\n" + output)
        with open(settings) as f:
            text = f.read()
        width = int(re.search(r"Window W = dword:(-?\d+)", text).group(1))
        if width < 480:
            fail("saved window width %d" % width)
        print("closed with exit 0; settings saved with window width %d" % width)

        # Started again: the saved rectangle is used, and a held Escape ends
        # the first screen and the game.
        game_proc = subprocess.Popen([game], env=env, stdout=log, stderr=subprocess.STDOUT)
        window = wait_until(lambda: xdotool(env, "search", "--name", "^" + re.escape(title) + "$").split("\n")[0], 30)
        if not window:
            fail("no window on the second start")
        if not wait_until(lambda: window_size(env, window) == (480, 360), 10):
            fail("second start at %s, not the saved 480x360" % (window_size(env, window),))
        if not wait_until(lambda: xdotool_ok(env, "windowfocus", window), 10):
            fail("the window cannot take the focus")
        # Held until the game has ended: the game reads the key state once a
        # frame, so a tap shorter than a frame could pass unseen.
        xdotool(env, "keydown", "Escape")
        try:
            code = game_proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            fail("Escape did not end the game")
        finally:
            xdotool(env, "keyup", "Escape")
        if code != 0:
            fail("exit status %d after Escape" % code)
        print("second start at the saved size; Escape ended it with exit 0")

        # A program folder without aircraft: text 217 and exit 1.
        bare = os.path.join(work, "bare")
        os.makedirs(bare)
        shutil.copy2(game, bare)
        for name in ("languages", "pics", "fonts", "sounds", "landscapes"):
            source = os.path.join(program_folder, name)
            if os.path.exists(source):
                shutil.copytree(source, os.path.join(bare, name))
        env["XDG_CONFIG_HOME"] = os.path.join(work, "config-bare")
        r = subprocess.run([os.path.join(bare, "skimmerdash")], env=env, capture_output=True, text=True, timeout=60)
        if r.returncode != 1 or "No aircraft were found" not in r.stderr:
            fail("without aircraft: exit %d, stderr %r" % (r.returncode, r.stderr))
        print("without aircraft: exit 1 with the missing-aircraft text")
    finally:
        web.shutdown()
        if game_proc and game_proc.poll() is None:
            game_proc.kill()
            game_proc.wait()
        server.terminate()
        try:
            server.wait(timeout=10)
        except subprocess.TimeoutExpired:
            server.kill()
        shutil.rmtree(work, ignore_errors=True)
    print("PASSED")


if __name__ == "__main__":
    main()
