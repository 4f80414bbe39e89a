#!/usr/bin/env python3
"""Two game instances on one machine race each other through
skimmerdash-server, under a virtual X server.

The server lists each host by the address its request came from, so both
instances meet on 127.0.0.1. Each instance has its own settings folder
("Server Host" 127.0.0.1 with the server's port, the same free "Game Port")
and a stub xdg-open on its path. The first to click Network Race hosts
("I am number 1."), the second joins it ("I am number 2."); both reach the
race (the window no longer shows the lobby), the client's key 1 sends its
first stock phrase, which the host logs, Retire on both leads back to the
main menu, and both end with exit 0.

Usage: run_two_instances.py <program folder> <language file> [screenshot folder]
Exits 77 (skipped) when Xvfb, xdotool or xwd is missing or the X server
cannot start.
"""
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "shell_e2e"))
sys.path.insert(0, os.path.join(HERE, "..", "menu_e2e"))
import run_game_window as shell  # noqa: E402
import run_menu_tour as tour  # noqa: E402

SCREEN_WIDTH, SCREEN_HEIGHT = 2200, 1000
WINDOW_WIDTH, WINDOW_HEIGHT = 1000, 750


def start_wide_xvfb():
    """An X server wide enough for two game windows side by side."""
    if not shutil.which("Xvfb"):
        shell.skip("Xvfb is not installed")
    if not shutil.which("xdotool"):
        shell.skip("xdotool is not installed")
    read_fd, write_fd = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "%dx%dx24" % (SCREEN_WIDTH, SCREEN_HEIGHT),
         "-nolisten", "tcp"], pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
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
        shell.skip("Xvfb did not start")
    return server, ":" + number.strip().decode()


def free_port():
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


def start_game_server(program_folder, work):
    """skimmerdash-server on a free port of 127.0.0.1: (process, port, log)."""
    program = os.path.join(program_folder, "skimmerdash-server")
    if not os.access(program, os.X_OK):
        shell.fail("no program at " + program)
    log = open(os.path.join(work, "server.log"), "w+")
    proc = subprocess.Popen([program, "--port", "0", "--bind", "127.0.0.1", "--use-peer-address"],
                            stdout=log, stderr=subprocess.STDOUT)

    def port():
        log.seek(0)
        m = re.search(r"listening on [0-9.]+:(\d+)", log.read())
        return int(m.group(1)) if m else (proc.poll() is not None and -1)
    found = shell.wait_until(port, 15)
    if not found or found < 0:
        log.seek(0)
        shell.fail("skimmerdash-server did not start\n" + log.read())
    return proc, found, log


class Instance:
    """One game: its settings folder, log, window and input."""

    def __init__(self, name, program_folder, work, display, title, server_port, game_port, stub_path, x):
        self.name = name
        self.title = title
        self.x = x
        config = os.path.join(work, name, "config")
        folder = os.path.join(config, "skimmerdash")
        os.makedirs(folder)
        with open(os.path.join(folder, "settings.ini"), "w") as f:
            f.write("[General]\nServer Host = text:127.0.0.1\nServer Port = dword:%d\nGame Port = dword:%d\n"
                    % (server_port, game_port))
        self.env = dict(os.environ)
        self.env.update(DISPLAY=display, SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER="dummy", ALSOFT_DRIVERS="null",
                        SKIMMERDASH_NO_DIALOGS="1", XDG_CONFIG_HOME=config,
                        PATH=stub_path + os.pathsep + os.environ.get("PATH", ""))
        self.log = open(os.path.join(work, name, "game.log"), "w+")
        self.proc = subprocess.Popen([os.path.join(program_folder, "skimmerdash")], env=self.env,
                                     stdout=self.log, stderr=subprocess.STDOUT)
        self.window = None

    def output(self):
        self.log.seek(0)
        return self.log.read()

    def find_window(self):
        def search():
            ids = shell.xdotool(self.env, "search", "--all", "--pid", str(self.proc.pid), "--name",
                                "^" + re.escape(self.title) + "$").split("\n")
            return ids[0] or (self.proc.poll() is not None and "gone")
        self.window = shell.wait_until(search, 30)
        if not self.window or self.window == "gone":
            shell.fail("%s: no game window\n%s" % (self.name, self.output()))
        shell.xdotool(self.env, "windowsize", self.window, str(WINDOW_WIDTH), str(WINDOW_HEIGHT))
        shell.xdotool(self.env, "windowmove", self.window, str(self.x), "0")

    def shot(self):
        return shell.wait_until(lambda: tour.screenshot(self.env, self.window), 10)

    def focus(self):
        # Only the window with the focus reads input and draws; the other
        # keeps running its frames unseen.
        shell.xdotool(self.env, "windowfocus", self.window)
        time.sleep(0.5)

    def click(self, fx, fy, w, h):
        self.focus()
        size = shell.window_size(self.env, self.window)
        cx, cy = fx + w / 2, fy + h / 2
        shell.xdotool(self.env, "mousemove", "--window", self.window, str(int(cx * size[0])), str(int(cy * size[1])))
        time.sleep(0.2)
        shell.xdotool(self.env, "mousedown", "1")
        time.sleep(0.2)
        shell.xdotool(self.env, "mouseup", "1")

    def key(self, name):
        shell.xdotool(self.env, "windowfocus", self.window)
        shell.xdotool(self.env, "keydown", name)
        time.sleep(0.3)
        shell.xdotool(self.env, "keyup", name)

    def wait_log(self, text, seconds):
        if not shell.wait_until(lambda: text in self.output() or self.proc.poll() is not None, seconds, 0.2) \
                or text not in self.output():
            shell.fail("%s: %r did not appear\n%s" % (self.name, text, self.output()))

    def wait_main_menu(self, seconds=60):
        def menu():
            s = tour.screenshot(self.env, self.window)
            return s if s and tour.sharp_steps(s, (0.3, 0.05, 0.7, 0.16), 1) > 150 and \
                tour.sharp_steps(s, (0.82, 0.74, 0.94, 0.8), 1) > 20 else None
        shot = shell.wait_until(menu, seconds, 0.5)
        if not shot:
            shell.fail("%s: the main menu did not appear\n%s" % (self.name, self.output()))
        return shot

    def stop(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()


NETWORK_RACE = (0.222, 0.339, 0.057, 0.07)
EXIT_BUTTON = (0.849, 0.671, 0.057, 0.07)
RETIRE = (0.4, 0.49, 0.2, 0.06)
CHAT_AREA = (0.0, 0.03, 0.3, 0.2)


def main():
    program_folder, language_file = sys.argv[1], sys.argv[2]
    shots_folder = sys.argv[3] if len(sys.argv) > 3 else None
    if not shutil.which("xwd"):
        shell.skip("xwd is not installed")
    if not os.access(os.path.join(program_folder, "skimmerdash"), os.X_OK):
        shell.fail("no game program in " + program_folder)
    with open(language_file, "rb") as f:
        title = re.search(rb'"([^"]*)"', f.read()).group(1).decode("latin-1")

    xserver, display = start_wide_xvfb()
    work = tempfile.mkdtemp(prefix="sd-lobby-e2e-")
    games = []
    server = None
    try:
        stub = os.path.join(work, "bin")
        os.makedirs(stub)
        with open(os.path.join(stub, "xdg-open"), "w") as f:
            f.write("#!/bin/sh\necho \"xdg-open $*\" >> \"%s\"\nexit 0\n" % os.path.join(work, "opened.txt"))
        os.chmod(os.path.join(stub, "xdg-open"), 0o755)
        server, server_port, server_log = start_game_server(program_folder, work)
        game_port = free_port()

        def save(instance, name, shot):
            if shots_folder and shot:
                tour.save_png(shot, os.path.join(shots_folder, "lobby_e2e_%s_%s.png" % (instance.name, name)))

        host = Instance("host", program_folder, work, display, title, server_port, game_port, stub, 0)
        games.append(host)
        host.find_window()
        host.wait_main_menu()
        host.click(*NETWORK_RACE)
        host.wait_log("\nYou are host", 20)
        host.wait_log("Listening for clients", 10)
        time.sleep(1)
        host_lobby = host.shot()
        save(host, "lobby", host_lobby)
        print("host is listening")

        client = Instance("client", program_folder, work, display, title, server_port, game_port, stub,
                          WINDOW_WIDTH + 100)
        games.append(client)
        client.find_window()
        client.wait_main_menu()
        client.click(*NETWORK_RACE)
        client.wait_log("\nYou are client", 20)
        client.wait_log("Waiting for start game signal from host...", 10)
        time.sleep(1)
        client_lobby = client.shot()
        save(client, "lobby", client_lobby)
        print("client joined")

        # The host waits out its 30 s for more players, then both start.
        host.wait_log("I am number 1.", 45)
        client.wait_log("I am number 2.", 15)
        print("numbered: host 1, client 2")

        for game, lobby in ((host, host_lobby), (client, client_lobby)):
            game.focus()
            raced = shell.wait_until(lambda: (lambda s: s if s and tour.difference(s, lobby) > 0.2 else None)(
                game.shot()), 60, 0.5)
            if not raced:
                shell.fail("%s: the race did not appear\n%s" % (game.name, game.output()))
            save(game, "race", raced)
            if game.proc.poll() is not None:
                shell.fail("%s ended in the race\n%s" % (game.name, game.output()))
        print("both in the race")

        # After the countdown, the client's key 1 sends its first phrase.
        time.sleep(8)
        host.focus()
        before = host.shot()
        save(host, "before_chat", before)
        client.key("1")
        host.focus()
        time.sleep(1)
        after = host.shot()
        save(host, "after_chat", after)
        steps_before, steps_after = tour.sharp_steps(before, CHAT_AREA, 1), tour.sharp_steps(after, CHAT_AREA, 1)
        if steps_after < steps_before + 50:
            shell.fail("no chat line on the host (text steps %d before, %d after)\n%s"
                       % (steps_before, steps_after, host.output()))
        print("the client's chat line shows on the host")

        for game in (host, client):
            game.focus()
            game.key("Escape")
            time.sleep(1)
            save(game, "exitmenu", game.shot())
            game.click(*RETIRE)
        for game in (host, client):
            game.focus()
            game.wait_main_menu(60)
        print("both back in the main menu")

        for game in (host, client):
            game.click(*EXIT_BUTTON)
        for game in (host, client):
            try:
                code = game.proc.wait(timeout=30)
            except subprocess.TimeoutExpired:
                shell.fail("%s: the exit button did not end the game" % game.name)
            if code != 0:
                shell.fail("%s: exit status %d\n%s" % (game.name, code, game.output()))
        server_log.seek(0)
        requests = server_log.read().count("gameconnect.cgi")
        if requests != 2:
            shell.fail("the server saw %d game-list requests\n" % requests)
        print("both ended with exit 0")
    finally:
        for game in games:
            game.stop()
        if server and server.poll() is None:
            server.terminate()
            server.wait()
        xserver.kill()
        xserver.wait()
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
