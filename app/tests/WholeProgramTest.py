#!/usr/bin/env python3
"""The whole program as its user meets it: the real binary on its own X display with a
notification area (trayer, no window manager), in a fresh working directory and a private
TMPDIR, observed only from the outside (files, X windows, screen pixels).

    python3 WholeProgramTest.py --program PATH --archive PATH [--screenshots DIR] [unittest args]

The paths may also come from ALMANAQUIA_PROGRAM, ALMANAQUIA_ARCHIVE and
ALMANAQUIA_SCREENSHOTS. Screenshots for a person to look at are written to the screenshots
directory (by default "screenshots" beside the program's "run" directory).
"""

import configparser
import datetime
import json
import select
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest
import zipfile

PROGRAM = os.environ.get("ALMANAQUIA_PROGRAM", "")
ARCHIVE = os.environ.get("ALMANAQUIA_ARCHIVE", "")
SCREENSHOTS = os.environ.get("ALMANAQUIA_SCREENSHOTS", "")

AGENDA_NAME = "NovaAgenda.za"
LIBRARY_ARCHIVE = "AgBiblioteca.kor"
LIBRARY_DIR = "AgBiblioteca"

# Waits only bound how long we wait for something to happen; a loaded CI machine may be slow.
WAIT = 20.0
SCREEN = (1280, 860)

# Every process and scratch directory still alive, for the last-resort cleanup when the test
# run itself is interrupted (unittest runs no cleanups then).
LIVE_PROCESSES = []
SCRATCH_DIRS = []

TRAYER = ["trayer", "--edge", "top", "--align", "right", "--widthtype", "request", "--height", "32",
          "--transparent", "false", "--tint", "0x303030"]


# ---------------------------------------------------------------------------------------------
# Fixtures: the files a user's working directory holds.

# Colour, label, notice days: white warns on the day itself, blue two days ahead.
LEGEND = [("BRANCA", "Geral", 0), ("AZUL", "Trabalho", 2), ("VERDE", "", 0), ("AMARELA", "", 0),
          ("VERMELHA", "", 0), ("LARANJA", "", 0), ("ROSA", "", 0), ("MARROM", "", 0),
          ("TEAL", "", 0), ("PRETA", "", 0)]


def agenda_buffer(activities):
    """The agenda's text buffer, laid out as the program writes it: Windows-1252, CR LF."""
    lines = ["Almanaquia - Koralis Informatica Importacao e Exportacao LTDA", "-" * 61, "SENHA=;",
             "-" * 61]
    lines += ["%s=%s [%d]" % entry for entry in LEGEND]
    lines.append("-" * 49 + "[24/12/2026]")
    for when, text, priority in activities:
        lines.append("[%s]{%s}%d;" % (when.strftime("%d/%m/%Y %H:%M:%S"), text, priority))
    return ("\r\n".join(lines) + "\r\n").encode("cp1252")


def write_agenda(path, activities):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("AgendaBuffer.txt", agenda_buffer(activities))


def at(day, hour, minute=0):
    return datetime.datetime.combine(day, datetime.time(hour, minute))


def library_entries():
    """File name -> bytes of every file the library archive lists (folders hold no file)."""
    with zipfile.ZipFile(ARCHIVE) as z:
        return {os.path.basename(i.filename): z.read(i) for i in z.infolist() if not i.is_dir()}


# ---------------------------------------------------------------------------------------------
# Looking at the X display from the outside.

TREE_LINE = re.compile(r'^(\s*)(0x[0-9a-f]+) (?:"(.*)"|\(has no name\)): \((.*)\)\s+'
                       r'(\d+)x(\d+)\+(-?\d+)\+(-?\d+)\s+\+(-?\d+)\+(-?\d+)')


class Window:
    def __init__(self, wid, name, wm_class, depth, w, h, x, y):
        self.wid, self.name, self.wm_class, self.depth = wid, name, wm_class, depth
        self.w, self.h, self.x, self.y = w, h, x, y
        self.parent = None

    def contains(self, px, py):
        return self.x <= px < self.x + self.w and self.y <= py < self.y + self.h

    def __repr__(self):
        return "<%s %r %dx%d+%d+%d>" % (self.wid, self.name, self.w, self.h, self.x, self.y)


class Display:
    """One X server with a notification area, private to one test."""

    def __init__(self, test, size=SCREEN):
        read_fd, write_fd = os.pipe()
        self.size = size
        xvfb = test.spawn(["Xvfb", "-displayfd", str(write_fd), "-screen", "0",
                           "%dx%dx24" % size, "-nolisten", "tcp", "-noreset"],
                          pass_fds=(write_fd,), log="xvfb")
        self.xvfb = xvfb
        os.close(write_fd)
        number = b""
        deadline = time.monotonic() + WAIT
        os.set_blocking(read_fd, False)
        while not number.endswith(b"\n"):
            if time.monotonic() > deadline or xvfb.poll() is not None:
                os.close(read_fd)
                test.fail("Xvfb did not start: " + test.log_text("xvfb"))
            try:
                chunk = os.read(read_fd, 64)
            except BlockingIOError:
                chunk = None
            if chunk == b"":
                break
            if chunk:
                number += chunk
            else:
                time.sleep(0.05)
        os.close(read_fd)
        if not number.strip():
            test.fail("Xvfb named no display: " + test.log_text("xvfb"))
        self.name = ":" + number.decode().strip()
        self.env = dict(os.environ, DISPLAY=self.name)
        self.env.pop("WAYLAND_DISPLAY", None)
        self.env.pop("XAUTHORITY", None)

        test.spawn(TRAYER, env=self.env, log="trayer")
        test.wait_for(lambda: self.window_named("panel"), "trayer's panel")

    # -- commands

    def run(self, *args, check=True):
        done = subprocess.run(list(args), env=self.env, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, timeout=WAIT)
        if check and done.returncode != 0:
            raise RuntimeError("%s failed: %s" % (" ".join(args), done.stderr.decode(errors="replace")))
        return done.stdout.decode("utf-8", errors="replace")

    def tree(self):
        """Every window with its absolute geometry and its parent."""
        # xwininfo fails when a window goes away while it walks the tree, which a busy
        # machine makes likely: the walk is made again.
        for _ in range(10):
            done = subprocess.run(["xwininfo", "-root", "-tree"], env=self.env, stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL, timeout=WAIT)
            if done.returncode == 0:
                break
            time.sleep(0.02)
        else:
            raise RuntimeError("xwininfo -root -tree failed ten times")
        out = done.stdout.decode("utf-8", errors="replace")
        windows, stack = [], []
        for line in out.splitlines():
            m = TREE_LINE.match(line)
            if not m:
                continue
            indent, wid, name, wm_class, w, h, _, _, ax, ay = m.groups()
            win = Window(wid, name, wm_class, len(indent), int(w), int(h), int(ax), int(ay))
            while stack and stack[-1].depth >= win.depth:
                stack.pop()
            win.parent = stack[-1] if stack else None
            stack.append(win)
            windows.append(win)
        return windows

    def window_named(self, name):
        for win in self.tree():
            if win.name == name and win.parent is None:
                return win
        return None

    def tray_icons(self):
        """The windows of our program embedded in trayer's panel."""
        icons = []
        for win in self.tree():
            ancestor = win.parent
            while ancestor is not None and ancestor.name != "panel":
                ancestor = ancestor.parent
            if ancestor is not None and "almanaquia" in win.wm_class.lower():
                icons.append(win)
        return icons

    def visible_windows(self, pid):
        """The mapped windows a process shows, by their _NET_WM_PID, with exact names."""
        done = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)], env=self.env,
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=WAIT)
        found = []
        geometry = {w.wid: w for w in self.tree()}
        for token in done.stdout.decode().split():
            wid = "0x%x" % int(token)
            if wid in geometry:
                found.append(geometry[wid])
        return found

    def top_level(self, pid, name):
        """A visible top-level window of the process with exactly this name (xdotool's own
        name search ignores case, and the reminder window "AVISO" and a warning "Aviso" differ
        only in case)."""
        for win in self.visible_windows(pid):
            if win.name == name and win.parent is None:
                return win
        return None

    def window_type(self, win):
        return self.run("xprop", "-id", win.wid, "_NET_WM_WINDOW_TYPE", check=False)

    def override_redirect(self, win):
        out = self.run("xwininfo", "-id", win.wid, check=False)
        return "Override Redirect State: yes" in out

    def grab(self, win):
        """The raw pixels of a window's rectangle on the screen, as the user sees them."""
        done = subprocess.run(["import", "-silent", "-window", "root", "-crop",
                               "%dx%d+%d+%d" % (win.w, win.h, win.x, win.y), "-depth", "8", "rgb:-"],
                              env=self.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                              timeout=WAIT)
        return done.stdout

    def screenshot(self, name):
        os.makedirs(SCREENSHOTS, exist_ok=True)
        path = os.path.join(SCREENSHOTS, name)
        self.run("import", "-silent", "-window", "root", path)
        return path


class MapWatch:
    """Records every window mapped on the screen while it runs (xev on the root window)."""

    def __init__(self, test, display):
        self.display = display
        self.log = os.path.join(test.scratch, "xev-%d.log" % time.monotonic_ns())
        self.proc = test.spawn(["stdbuf", "-oL", "xev", "-root", "-event", "substructure",
                                "-event", "property"], env=display.env, log=self.log, raw_log=True)
        # A property change of our own tells when xev is listening; until it does, the change
        # goes unseen and is made again.
        probe = "_ALMANAQUIA_PROBE_%d" % os.getpid()

        def listening():
            display.run("xprop", "-root", "-f", probe, "8s", "-set", probe, str(time.monotonic_ns()))
            return probe in self.text()
        test.wait_for(listening, "xev to listen on the root window", interval=0.1)

    def text(self):
        with open(self.log, errors="replace") as f:
            return f.read()

    def mapped(self):
        return re.findall(r"MapNotify event.*?\n\s*event 0x[0-9a-f]+, window (0x[0-9a-f]+)", self.text())

    def stop(self):
        self.proc.terminate()
        self.proc.wait(timeout=WAIT)
        return self.mapped()


# ---------------------------------------------------------------------------------------------

def end_process(proc):
    if proc.poll() is None:
        proc.terminate()
        try:
            proc.wait(timeout=5)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait(timeout=5)
    if proc in LIVE_PROCESSES:
        LIVE_PROCESSES.remove(proc)


def remove_scratch(path):
    shutil.rmtree(path, ignore_errors=True)
    if path in SCRATCH_DIRS:
        SCRATCH_DIRS.remove(path)


def end_everything():
    # The newest first: the program before its tray host, the tray host before its display.
    for proc in reversed(list(LIVE_PROCESSES)):
        end_process(proc)
    for path in list(SCRATCH_DIRS):
        remove_scratch(path)


class WholeProgramTest(unittest.TestCase):

    # -- process bookkeeping: everything started here is ended here, also when a test fails

    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="almanaquia-whole-")
        SCRATCH_DIRS.append(self.scratch)
        self.addCleanup(remove_scratch, self.scratch)
        self.logs = {}
        self.workdir = os.path.join(self.scratch, "work")
        self.tmpdir = os.path.join(self.scratch, "tmp")
        self.runtime = os.path.join(self.scratch, "runtime")
        os.mkdir(self.workdir)
        os.mkdir(self.tmpdir)
        os.mkdir(self.runtime, 0o700)
        os.chmod(self.runtime, 0o700)
        self.display = Display(self)
        self.today = datetime.date.today()

    def spawn(self, argv, env=None, cwd=None, pass_fds=(), log=None, raw_log=False):
        path = log if raw_log else os.path.join(self.scratch, "%s.log" % log)
        if not raw_log:
            self.logs[log] = path
        out = open(path, "wb")
        proc = subprocess.Popen(argv, env=env, cwd=cwd, pass_fds=pass_fds, stdin=subprocess.DEVNULL,
                                stdout=out, stderr=subprocess.STDOUT)
        out.close()
        LIVE_PROCESSES.append(proc)
        self.addCleanup(end_process, proc)
        return proc

    def log_text(self, name):
        try:
            with open(self.logs[name], errors="replace") as f:
                return f.read()[-3000:]
        except (KeyError, OSError):
            return ""

    def wait_for(self, probe, what, timeout=WAIT, interval=0.05):
        deadline = time.monotonic() + timeout
        while True:
            value = probe()
            if value:
                return value
            if time.monotonic() > deadline:
                self.fail("timed out after %.0f s waiting for %s" % (timeout, what))
            time.sleep(interval)

    def wait_exit(self, proc, what, timeout=WAIT):
        try:
            return proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.fail("%s still running after %.0f s" % (what, timeout))

    # -- the program

    def program_env(self):
        # No session bus unless the test starts its own: the icon is embedded in the X
        # notification area and the balloon is Qt's own, whatever desktop the test runs on.
        bus = getattr(self, "bus_address", None) or "unix:path=" + os.path.join(self.scratch, "no-bus")
        env = dict(self.display.env, TMPDIR=self.tmpdir, XDG_RUNTIME_DIR=self.runtime,
                   QT_QPA_PLATFORM="xcb", DBUS_SESSION_BUS_ADDRESS=bus)
        env.pop("QT_ACCESSIBILITY", None)
        env.pop("SESSION_MANAGER", None)
        if getattr(self, "home", None):
            env["HOME"] = self.home
        return env

    def start(self, log="program"):
        self.program = self.spawn([PROGRAM], env=self.program_env(), cwd=self.workdir, log=log)
        return self.program

    def put_library(self):
        shutil.copy(ARCHIVE, os.path.join(self.workdir, LIBRARY_ARCHIVE))

    def put_agenda(self, activities):
        path = os.path.join(self.workdir, AGENDA_NAME)
        write_agenda(path, activities)
        with open(path, "rb") as f:
            return f.read()

    def put_settings(self):
        # What a previous run leaves behind that matters here: which agenda opens at start.
        with open(os.path.join(self.workdir, "Roruza.ini"), "wb") as f:
            f.write(b"[AGENDA]\r\nAGENDA_DEFAULT=NovaAgenda.za\r\n")

    def due_today(self):
        return [(at(self.today, 0, 30), "Reunião de orçamento", 4)]

    def nothing_due(self):
        # Each beyond the notice days of its colour (white warns 0 days ahead, blue 2), and
        # the past is never announced; still so if midnight passes while the test runs.
        return [(at(self.today - datetime.timedelta(days=1), 9), "Ontem", 4),
                (at(self.today + datetime.timedelta(days=2), 9), "Depois de amanhã", 4),
                (at(self.today + datetime.timedelta(days=4), 9), "Daqui a quatro dias", 5)]

    def path(self, *names):
        return os.path.join(self.workdir, *names)

    def wait_resident(self, proc):
        """The icon once it is embedded, has settled where the panel puts it and is drawn: the
        panel moves and resizes an icon after embedding it, and a busy machine draws late."""
        seen = []

        def icon():
            self.assertIsNone(proc.poll(), "the program ended: " + self.log_text("program"))
            icons = self.display.tray_icons()
            if not icons:
                return None
            now = icons[0]
            settled = seen and (seen[-1].wid, seen[-1].x, seen[-1].y, seen[-1].w, seen[-1].h) == \
                (now.wid, now.x, now.y, now.w, now.h)
            seen.append(now)
            return now if settled and len(set(self.display.grab(now))) > 3 else None
        return self.wait_for(icon, "the icon in the notification area to be drawn", interval=0.1)

    def current(self, win):
        """The window as it is now (its geometry may have changed), or None when it is gone."""
        for w in self.display.tree():
            if w.wid == win.wid:
                return w
        return None

    def wait_splash(self, proc):
        def splash():
            self.assertIsNone(proc.poll(), "the program ended: " + self.log_text("program"))
            for win in self.display.visible_windows(proc.pid):
                if win.parent is None and win.w >= 200 and win.h >= 150:
                    return win
            return None
        return self.wait_for(splash, "the splash window", timeout=WAIT, interval=0.02)

    def icon_frames(self, icon, count):
        frames = []
        for _ in range(count):
            frames.append(self.display.grab(icon))
            time.sleep(0.04)
        self.assertTrue(all(len(f) == icon.w * icon.h * 3 for f in frames), "screen grab failed")
        return frames

    def popup_at(self, proc, px, py):
        """A menu of the process shown near the point it was asked from (a menu opens at the
        pointer, moved only as far as the screen's edge needs)."""
        for w in self.display.visible_windows(proc.pid):
            if w.parent is None and w.h > 60 and self.display.override_redirect(w) \
                    and "TOOLTIP" not in self.display.window_type(w):
                dx = max(w.x - px, 0, px - (w.x + w.w))
                dy = max(w.y - py, 0, py - (w.y + w.h))
                if dx <= 40 and dy <= 40:
                    return w
        return None

    def open_menu(self, proc, click, what, button="1"):
        """Clicks where `click()` says and returns the menu that opens there. A busy X server
        may show the menu late or lose the click: a late menu is taken when it comes, a lost
        click is made again."""
        for _ in range(4):
            x, y = click()
            menu = self.popup_at(proc, x, y)
            if menu is None:
                self.display.run("xdotool", "mousemove", str(x), str(y), "click", button)
                deadline = time.monotonic() + 8
                while menu is None and time.monotonic() < deadline:
                    time.sleep(0.1)
                    menu = self.popup_at(proc, x, y)
            if menu is not None:
                self.wait_for(lambda: len(set(self.display.grab(menu))) > 2, "the menu to be drawn")
                return menu
        self.fail("%s did not open: %s" % (what, self.display.screenshot("menu_not_opened.png")))

    def open_tray_menu(self, proc, icon):
        """Right-clicks the icon and returns the menu's window. While the balloon that
        announces reminders is up, a press on the icon counts as a click on the balloon (it
        opens the agenda window instead), so this waits for the balloon to go first."""
        def no_balloon():
            return not any("_NET_WM_WINDOW_TYPE_TOOLTIP" in self.display.window_type(w)
                           for w in self.display.visible_windows(proc.pid) if w.parent is None)

        def click():
            self.wait_for(no_balloon, "the balloon to go away", timeout=30, interval=0.2)
            now = self.current(icon) or icon
            return now.x + now.w // 2, now.y + now.h // 2
        return self.open_menu(proc, click, "the icon's menu", button="3")

    def tray_command(self, proc, icon, keys):
        """Chooses a command of the icon's menu by keyboard (Down from the top, Up from the
        bottom; disabled commands are skipped)."""
        self.open_tray_menu(proc, icon)
        self.display.run("xdotool", "key", "--clearmodifiers", *keys, "Return")

    def start_notification_service(self):
        """A private session bus with dunst on it, its notifications kept until acted on."""
        bus_log = os.path.join(self.scratch, "bus-address")
        with open(bus_log, "wb") as out:
            bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                                   stdout=out, stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
        LIVE_PROCESSES.append(bus)
        self.addCleanup(end_process, bus)

        def address():
            with open(bus_log) as f:
                line = f.readline()
            return line.strip() if line.endswith("\n") else None
        self.bus_address = self.wait_for(address, "the session bus")
        config = os.path.join(self.scratch, "dunstrc")
        with open(config, "w") as f:
            f.write("[urgency_low]\n    timeout = 0\n[urgency_normal]\n    timeout = 0\n"
                    "[urgency_critical]\n    timeout = 0\n")
        self.bus_env = dict(self.display.env, DBUS_SESSION_BUS_ADDRESS=self.bus_address)
        self.spawn(["dunst", "-config", config], env=self.bus_env, log="dunst")
        self.wait_for(lambda: self.notifications_shown() is not None, "dunst on the bus")

    def start_session_bus(self):
        """A private session bus (no service on it yet)."""
        bus_log = os.path.join(self.scratch, "bus-address")
        with open(bus_log, "wb") as out:
            bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                                   stdout=out, stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
        LIVE_PROCESSES.append(bus)
        self.addCleanup(end_process, bus)

        def address():
            with open(bus_log) as f:
                line = f.readline()
            return line.strip() if line.endswith("\n") else None
        self.bus_address = self.wait_for(address, "the session bus")
        self.bus_env = dict(self.display.env, DBUS_SESSION_BUS_ADDRESS=self.bus_address)

    def start_status_notifier_host(self):
        """The StatusNotifierItem host of tests/sni_host.py on a private bus; returns a
        function that sends it one command and returns its JSON answer."""
        python = next((p for p in (sys.executable, "/usr/bin/python3") if p and subprocess.run(
            [p, "-c", "from gi.repository import Gio"], stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL).returncode == 0), None)
        if python is None:
            self.skipTest("no python3 with GObject introspection (python3-gi)")
        self.start_session_bus()
        script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "sni_host.py")
        with open(os.path.join(self.scratch, "sni-host.log"), "wb") as err:
            host = subprocess.Popen([python, script, self.bus_address], stdin=subprocess.PIPE,
                                    stdout=subprocess.PIPE, stderr=err, env=self.bus_env)
        LIVE_PROCESSES.append(host)
        self.addCleanup(host.stdout.close)
        self.addCleanup(host.stdin.close)
        self.addCleanup(end_process, host)
        pending = []

        def read(what):
            deadline = time.monotonic() + WAIT
            while not pending:
                left = deadline - time.monotonic()
                if left <= 0 or not select.select([host.stdout], [], [], left)[0]:
                    self.fail("the StatusNotifierItem host said nothing about %s" % what)
                line = host.stdout.readline()
                if not line:
                    self.fail("the StatusNotifierItem host ended: %s" % what)
                pending.append(json.loads(line))
            return pending.pop(0)

        def send(command):
            host.stdin.write((command + "\n").encode())
            host.stdin.flush()
            while True:
                answer = read(command)
                if "item" not in answer:
                    self.assertNotIn("error", answer, command)
                    return answer
        self.assertEqual(read("its start"), {"ready": True})
        send.read = read
        return send

    def notifications_shown(self):
        done = subprocess.run(["dunstctl", "count", "displayed"], env=self.bus_env, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, timeout=WAIT)
        return int(done.stdout) if done.returncode == 0 and done.stdout.strip().isdigit() else None

    def balloons(self, proc):
        return [w for w in self.display.visible_windows(proc.pid)
                if w.parent is None and "_NET_WM_WINDOW_TYPE_TOOLTIP" in self.display.window_type(w)]

    def agenda_window(self, proc):
        return [w for w in self.display.visible_windows(proc.pid)
                if w.parent is None and w.name.startswith("Almanaquia ")]

    def start_resident_with_nothing_due(self):
        self.put_library()
        self.put_settings()
        agenda_bytes = self.put_agenda(self.nothing_due())
        proc = self.start()
        return agenda_bytes, proc, self.wait_resident(proc)

    def wait_window(self, proc, test, what):
        def found():
            self.assertIsNone(proc.poll(), "the program ended: " + self.log_text("program"))
            for win in self.display.visible_windows(proc.pid):
                if win.parent is None and test(win.name):
                    return win
            return None
        return self.wait_for(found, what)

    def open_agenda(self, proc, icon):
        self.tray_command(proc, icon, ["Down"])
        agenda = self.wait_window(proc, lambda n: n.startswith("Almanaquia "), "the agenda window")
        self.wait_for(lambda: len(set(self.display.grab(agenda))) > 8, "the agenda window to be drawn")
        return agenda

    def menu_command(self, proc, window, keys, what):
        """Opens the first menu of a window's menu bar with a click and chooses by keyboard."""
        def click():
            now = self.current(window) or window
            return now.x + 20, now.y + 10
        self.open_menu(proc, click, "the menu of " + what)
        self.display.run("xdotool", "key", "--clearmodifiers", *keys, "Return")

    def open_moon_from(self, proc, agenda):
        # "Visualizar" is the third menu of the agenda window: "Ir para Data Atual", the
        # catalog, then "Fases da Lua".
        self.menu_command(proc, agenda, ["Right", "Right", "Down", "Down"], "the agenda window")
        return self.wait_window(proc, lambda n: n == "Voro Rurur", "the moon window")

    def press(self, proc, win, key, what):
        """Answers a dialog with a key and waits for it to close; a key lost on a busy X
        server is pressed again."""
        for _ in range(3):
            self.display.run("xdotool", "windowfocus", win.wid)
            self.display.run("xdotool", "key", "--clearmodifiers", key)
            deadline = time.monotonic() + 5
            while time.monotonic() < deadline:
                if proc.poll() is not None or all(w.wid != win.wid for w in self.display.visible_windows(proc.pid)):
                    return
                time.sleep(0.05)
        self.fail("%s did not close on %s" % (what, key))

    def add_activity(self, agenda, text):
        """Adds an activity through the insert dialog (Ctrl+I), waiting for the dialog to
        open and, once answered, to close: the agenda is modified from then on."""
        proc = self.program
        dialog = None
        for _ in range(3):
            self.display.run("xdotool", "windowfocus", agenda.wid)
            self.display.run("xdotool", "key", "--clearmodifiers", "ctrl+i")
            deadline = time.monotonic() + 8
            while dialog is None and time.monotonic() < deadline:
                dialog = self.display.top_level(proc.pid, "Agendamento de Atividade")
                time.sleep(0.05)
            if dialog is not None:
                break
        self.assertIsNotNone(dialog, "the insert dialog did not open")
        self.wait_for(lambda: len(set(self.display.grab(dialog))) > 8, "the insert dialog to be drawn")
        self.display.run("xdotool", "windowfocus", dialog.wid)
        self.display.run("xdotool", "type", "--delay", "20", text)
        self.press(proc, dialog, "Return", "the insert dialog")

    def fechar_sistema(self, proc, icon, screenshot=None):
        self.open_tray_menu(proc, icon)
        if screenshot:
            self.display.screenshot(screenshot)
        self.display.run("xdotool", "key", "--clearmodifiers", "Up", "Return")
        return self.wait_exit(proc, "the program after \"Fechar Sistema\"")

    def assert_closed_cleanly(self, rc, agenda_bytes):
        self.assertEqual(rc, 0, self.log_text("program"))
        self.assertFalse(os.path.exists(self.path(LIBRARY_DIR)), "the library directory stays after exit")
        self.assertTrue(os.path.isfile(self.path("Roruza.ini")))
        self.assertTrue(os.path.isfile(self.path(LIBRARY_ARCHIVE)))
        with open(self.path(AGENDA_NAME), "rb") as f:
            self.assertEqual(f.read(), agenda_bytes, "the agenda file changed though nothing was edited")

    # -- the tests

    def test_first_start_writes_settings_unpacks_library_and_goes_to_the_tray(self):
        self.put_library()
        agenda = self.put_agenda(self.nothing_due())
        proc = self.start()

        splash = self.wait_splash(proc)
        self.assertEqual((splash.x + splash.w // 2, splash.y + splash.h // 2),
                         (SCREEN[0] // 2, SCREEN[1] // 2), "the splash is not centred")
        self.display.screenshot("splash.png")

        icon = self.wait_resident(proc)
        self.wait_for(lambda: not any(w.wid == splash.wid for w in self.display.visible_windows(proc.pid)),
                      "the splash to go away")

        ini = configparser.ConfigParser(strict=False, interpolation=None)
        ini.optionxform = str
        self.wait_for(lambda: os.path.isfile(self.path("Roruza.ini")), "Roruza.ini")
        with open(self.path("Roruza.ini"), encoding="cp1252") as f:
            ini.read_string(f.read())
        self.assertIn("AGENDA", ini.sections())
        self.assertEqual(ini["AGENDA"].get("AGENDA_DEFAULT"), AGENDA_NAME)

        expected = library_entries()
        self.assertTrue(expected, "the library archive lists no file")
        self.assertEqual(sorted(os.listdir(self.path(LIBRARY_DIR))), sorted(expected))
        for name, data in expected.items():
            with open(self.path(LIBRARY_DIR, name), "rb") as f:
                self.assertEqual(f.read(), data, "%s unpacked wrong" % name)

        self.assertEqual(len(self.display.tray_icons()), 1)
        self.assertGreater(len(set(self.display.grab(icon))), 3, "the icon is blank")

        rc = self.fechar_sistema(proc, icon)
        self.assert_closed_cleanly(rc, agenda)

    def test_activity_due_today_animates_the_icon_and_shows_the_reminder(self):
        self.put_library()
        self.put_settings()
        agenda = self.put_agenda(self.due_today())
        proc = self.start()

        try:
            aviso = self.wait_for(lambda: self.display.top_level(proc.pid, "AVISO"), "the reminder window")
        except AssertionError:
            if datetime.date.today() != self.today:
                self.skipTest("midnight passed: the activity is yesterday's now")
            raise
        self.wait_for(lambda: len(set(self.display.grab(aviso))) > 8, "the reminder window to be drawn")
        self.display.screenshot("reminder.png")
        self.assertLessEqual(abs(aviso.x + aviso.w / 2 - SCREEN[0] / 2), 2, "reminder not centred: %r" % aviso)
        self.assertLessEqual(abs(aviso.y + aviso.h / 2 - SCREEN[1] / 2), 2, "reminder not centred: %r" % aviso)

        icon = self.wait_resident(proc)
        # Eleven frames of 100 ms: a dozen grabs 40 ms apart span more than one frame change.
        frames = self.icon_frames(icon, 14)
        self.assertGreaterEqual(len(set(frames)), 2, "the icon does not animate")

        # The reminder window closes itself after its countdown (10 s by default); the icon
        # goes on animating, since the activity is still due.
        self.wait_for(lambda: self.display.top_level(proc.pid, "AVISO") is None,
                      "the reminder window to close itself", timeout=30, interval=0.2)
        self.assertIsNone(proc.poll())
        self.assertGreaterEqual(len(set(self.icon_frames(icon, 14))), 2,
                                "the icon stopped animating when the reminder window closed")

        rc = self.fechar_sistema(proc, icon, screenshot="tray_menu.png")
        self.assert_closed_cleanly(rc, agenda)

    def test_nothing_due_keeps_the_icon_still_and_shows_no_reminder(self):
        self.put_library()
        self.put_settings()
        self.put_agenda(self.nothing_due())
        proc = self.start()

        icon = self.wait_resident(proc)
        # More than a whole animation cycle (1.1 s) of grabs.
        start = time.monotonic()
        frames = []
        while time.monotonic() - start < 1.6:
            frames += self.icon_frames(icon, 4)
        self.assertEqual(len(set(frames)), 1, "the icon animates with nothing due")
        self.assertIsNone(self.display.top_level(proc.pid, "AVISO"), "a reminder window with nothing due")
        self.assertIsNone(proc.poll())

    def test_a_second_copy_ends_at_once_without_a_window(self):
        self.put_library()
        self.put_settings()
        self.put_agenda(self.due_today())
        first = self.start()

        def second_copy(label):
            watch = MapWatch(self, self.display)
            other = self.start(log=label)
            shown = []
            deadline = time.monotonic() + 15
            while other.poll() is None and time.monotonic() < deadline:
                shown += self.display.visible_windows(other.pid)
                time.sleep(0.02)
            rc = self.wait_exit(other, "the second copy (%s)" % label, timeout=1)
            mapped = watch.stop()
            self.assertEqual(rc, 0, self.log_text(label))
            self.assertEqual(shown, [], "the second copy (%s) showed windows" % label)
            # Each X client names its windows from its own id range: a window mapped meanwhile
            # from outside the first copy's and trayer's ranges came from the second copy.
            known = {int(w.wid, 16) & ~0x1FFFFF for w in self.display.tree()}
            foreign = [w for w in mapped if int(w, 16) & ~0x1FFFFF not in known]
            self.assertEqual(foreign, [], "the second copy (%s) mapped windows" % label)
            self.assertIsNone(first.poll(), "the first copy ended with the second (%s)" % label)

        # While the first copy shows its splash, and again once it lives in the tray.
        self.wait_splash(first)
        second_copy("second-during-splash")

        self.wait_resident(first)
        listing = sorted(os.listdir(self.workdir))
        library = sorted(os.listdir(self.path(LIBRARY_DIR)))
        second_copy("second-while-resident")
        self.assertEqual(sorted(os.listdir(self.workdir)), listing)
        self.assertEqual(sorted(os.listdir(self.path(LIBRARY_DIR))), library)
        self.assertEqual(len(self.display.tray_icons()), 1, "a second icon in the notification area")

    def test_fechar_sistema_ends_the_program_whatever_windows_are_open(self):
        agenda_bytes, proc, icon = self.start_resident_with_nothing_due()

        agenda = self.open_agenda(proc, icon)
        self.add_activity(agenda, "Comprar pão")
        self.open_moon_from(proc, agenda)
        self.tray_command(proc, icon, ["Up", "Up", "Up"])  # "Manual"
        self.wait_window(proc, lambda n: n == "Manual do Almanaquia", "the help window")
        self.display.screenshot("exit_with_windows_open.png")

        # The agenda's question comes first; "Não" keeps the file as it was, and the program
        # ends all the same.
        self.tray_command(proc, icon, ["Up"])
        question = self.wait_window(proc, lambda n: n == "Aviso", "the save question")
        self.wait_for(lambda: len(set(self.display.grab(question))) > 8, "the question to be drawn")
        self.press(proc, question, "Escape", "the save question")
        rc = self.wait_exit(proc, "the program after \"Fechar Sistema\"")
        self.assert_closed_cleanly(rc, agenda_bytes)
        self.assertEqual([n for n in os.listdir(self.workdir) if "recuperado" in n], [])

        # The instance slot was given back: a new start runs and reaches the tray.
        again = self.start(log="again")
        icon = self.wait_resident(again)
        self.assertIsNone(again.poll())
        self.assertEqual(self.fechar_sistema(again, icon), 0)

    def test_a_message_asked_from_the_catalog_window_opens_over_it(self):
        agenda_bytes, proc, icon = self.start_resident_with_nothing_due()
        agenda = self.open_agenda(proc, icon)
        self.tray_command(proc, icon, ["Down", "Down"])  # "Catálogo ..."
        catalog = self.wait_window(proc, lambda n: n.startswith("Catalogo de Endereços "), "the catalog window")
        self.wait_for(lambda: len(set(self.display.grab(catalog))) > 8, "the catalog window to be drawn")

        # "Editar", its last command: "Sem Arquivo Padrão ...", which asks first.
        self.menu_command(proc, catalog, ["Right", "Up"], "the catalog window")
        question = self.wait_window(proc, lambda n: n == "Confirmação", "the catalog's question")
        self.wait_for(lambda: len(set(self.display.grab(question))) > 8, "the question to be drawn")
        self.display.screenshot("message_over_the_catalog.png")
        owner = re.search(r"window id # (0x[0-9a-f]+)",
                          self.display.run("xprop", "-id", question.wid, "WM_TRANSIENT_FOR", check=False))
        self.assertIsNotNone(owner, "the question belongs to no window")
        self.assertEqual(int(owner.group(1), 16), int(catalog.wid, 16),
                         "the question belongs to %s, not to the catalog window %s (the agenda window is %s)"
                         % (owner.group(1), catalog.wid, agenda.wid))
        catalog = self.current(catalog)
        self.assertTrue(catalog.contains(question.x + question.w // 2, question.y + question.h // 2),
                        "the question %r is not over the catalog window %r" % (question, catalog))

        # "Não" leaves the settings as they were.
        with open(self.path("Roruza.ini"), "rb") as f:
            settings = f.read()
        self.press(proc, question, "Escape", "the catalog's question")
        with open(self.path("Roruza.ini"), "rb") as f:
            self.assertEqual(f.read(), settings)
        self.assert_closed_cleanly(self.fechar_sistema(proc, icon), agenda_bytes)

    def add_catalog_contact(self, proc, icon, name):
        """Opens the catalog from the tray and adds a person by "Novo Contato", left unsaved."""
        self.tray_command(proc, icon, ["Down", "Down"])  # "Catálogo ..."
        catalog = self.wait_window(proc, lambda n: n.startswith("Catalogo de Endere"), "the catalog window")
        self.wait_for(lambda: len(set(self.display.grab(catalog))) > 8, "the catalog window to be drawn")
        self.display.run("xdotool", "windowfocus", catalog.wid)
        self.display.run("xdotool", "key", "--clearmodifiers", "ctrl+i")  # "Novo Contato"
        entry = self.wait_window(proc, lambda n: n == "Cadastramento ...", "the entry window")
        self.wait_for(lambda: len(set(self.display.grab(entry))) > 8, "the entry window to be drawn")
        self.display.run("xdotool", "windowfocus", entry.wid)
        self.display.run("xdotool", "type", "--delay", "20", name)
        self.press(proc, entry, "Return", "the entry window")

    def test_fechar_sistema_asks_to_save_an_unsaved_catalog_and_saves_on_sim(self):
        agenda_bytes, proc, icon = self.start_resident_with_nothing_due()
        self.add_catalog_contact(proc, icon, "pedro alves")

        self.tray_command(proc, icon, ["Up"])  # "Fechar Sistema"
        question = self.wait_window(proc, lambda n: n == "Aviso", "the catalog's save question")
        self.wait_for(lambda: len(set(self.display.grab(question))) > 8, "the question to be drawn")
        self.display.screenshot("exit_asks_about_the_catalog.png")
        self.press(proc, question, "alt+s", "the catalog's save question")  # "Sim"
        self.assertEqual(self.wait_exit(proc, "the program after saving the catalog"), 0)

        with zipfile.ZipFile(self.path("NovoCatalogo.zc")) as z:
            buffer = z.read("CatalogoBuffer.TXT").decode("cp1252")
        self.assertIn("PEDRO ALVES", buffer)
        with open(self.path(AGENDA_NAME), "rb") as f:
            self.assertEqual(f.read(), agenda_bytes, "the unchanged agenda was written")

    def test_sigterm_keeps_unsaved_catalog_entries_in_a_recovery_copy(self):
        _, proc, icon = self.start_resident_with_nothing_due()
        self.add_catalog_contact(proc, icon, "pedro alves")

        proc.send_signal(signal.SIGTERM)
        self.assertEqual(self.wait_exit(proc, "the program after SIGTERM"), 0, self.log_text("program"))
        self.assertFalse(os.path.exists(self.path("NovoCatalogo.zc")), "SIGTERM saved the catalog itself")
        copies = [n for n in os.listdir(self.workdir)
                  if re.fullmatch(r"NovoCatalogo \(recuperado \d\d-\d\d-\d{4} \d\d-\d\d-\d\d\)\.zc", n)]
        self.assertEqual(len(copies), 1, os.listdir(self.workdir))
        with zipfile.ZipFile(self.path(copies[0])) as z:
            self.assertIsNone(z.testzip())
            self.assertIn("PEDRO ALVES", z.read("CatalogoBuffer.TXT").decode("cp1252"))

        # The next start says where the entries went.
        again = self.start(log="again")
        box = self.wait_window(again, lambda n: n == "Informação", "the message about the catalog's copy")
        self.wait_for(lambda: len(set(self.display.grab(box))) > 8, "the message to be drawn")
        self.display.screenshot("catalog_recovery_message.png")
        self.press(again, box, "Return", "the message about the catalog's copy")
        self.wait_resident(again)
        again.send_signal(signal.SIGTERM)
        self.assertEqual(self.wait_exit(again, "the second start after SIGTERM"), 0, self.log_text("again"))

    def test_sigterm_keeps_unsaved_changes_in_a_recovery_copy_and_tells_at_the_next_start(self):
        agenda_bytes, proc, icon = self.start_resident_with_nothing_due()
        agenda = self.open_agenda(proc, icon)
        self.add_activity(agenda, "Ligar para o contador")
        self.display.screenshot("before_sigterm.png")

        proc.send_signal(signal.SIGTERM)
        rc = self.wait_exit(proc, "the program after SIGTERM")
        self.assertEqual(rc, 0, self.log_text("program"))
        self.assertFalse(os.path.exists(self.path(LIBRARY_DIR)), "the library directory stays after SIGTERM")
        with open(self.path(AGENDA_NAME), "rb") as f:
            self.assertEqual(f.read(), agenda_bytes, "SIGTERM wrote into the agenda file itself")
        copies = [n for n in os.listdir(self.workdir)
                  if re.fullmatch(r"NovaAgenda \(recuperado \d\d-\d\d-\d{4} \d\d-\d\d-\d\d\)\.za", n)]
        self.assertEqual(len(copies), 1, os.listdir(self.workdir))
        with zipfile.ZipFile(self.path(copies[0])) as z:
            self.assertIsNone(z.testzip())
            buffer = z.read("AgendaBuffer.txt").decode("cp1252")
        self.assertIn("{Ligar para o contador}", buffer)
        self.assertIn("{Depois de amanhã}", buffer)

        # The next start says where the changes went; SIGINT ends it as cleanly.
        again = self.start(log="again")
        box = self.wait_window(again, lambda n: n == "Informação", "the message about the recovery copy")
        self.wait_for(lambda: len(set(self.display.grab(box))) > 8, "the message to be drawn")
        self.display.screenshot("recovery_message.png")
        self.press(again, box, "Return", "the message about the recovery copy")
        self.wait_resident(again)
        again.send_signal(signal.SIGINT)
        self.assertEqual(self.wait_exit(again, "the program after SIGINT"), 0, self.log_text("again"))
        self.assertFalse(os.path.exists(self.path(LIBRARY_DIR)))

    def test_reminders_reach_the_desktop_notification_service_and_the_icon_keeps_its_clicks(self):
        if shutil.which("dunst") is None or shutil.which("dbus-daemon") is None:
            self.skipTest("no dunst or dbus-daemon")
        self.start_notification_service()
        self.put_library()
        self.put_settings()
        agenda_bytes = self.put_agenda(self.due_today())
        proc = self.start()
        aviso = self.wait_for(lambda: self.display.top_level(proc.pid, "AVISO"), "the reminder window")
        icon = self.wait_resident(proc)
        self.wait_for(lambda: self.notifications_shown() == 1, "the desktop notification")
        self.display.screenshot("desktop_notification.png")
        self.assertEqual(self.balloons(proc), [], "the tray's balloon was shown beside the desktop's notification")

        # The reminder window away; the notification stays up through all of what follows.
        self.press(proc, aviso, "Escape", "the reminder window")
        x, y = str(icon.x + icon.w // 2), str(icon.y + icon.h // 2)

        # A left click does nothing.
        self.display.run("xdotool", "mousemove", x, y, "click", "1")
        time.sleep(0.8)
        self.assertEqual(self.agenda_window(proc), [], "a click on the icon opened the agenda")
        # The right button opens the menu, not the agenda.
        menu = self.open_tray_menu(proc, icon)
        self.display.run("xdotool", "key", "Escape")
        self.wait_for(lambda: all(w.wid != menu.wid for w in self.display.visible_windows(proc.pid)),
                      "the menu to close")
        self.assertEqual(self.agenda_window(proc), [], "the right button opened the agenda")
        # A double-click on the animated icon brings back the reminder window, not the agenda.
        self.display.run("xdotool", "mousemove", x, y, "click", "--repeat", "2", "--delay", "60", "1")
        self.wait_for(lambda: self.display.top_level(proc.pid, "AVISO"), "the reminder window again")
        self.assertEqual(self.agenda_window(proc), [], "the double-click opened the agenda")
        self.assertEqual(self.notifications_shown(), 1)

        # The notification's action opens the agenda and puts the reminder window away.
        subprocess.run(["dunstctl", "action", "0"], env=self.bus_env, check=True, timeout=WAIT)
        self.wait_for(lambda: self.agenda_window(proc), "the agenda window from the notification")
        self.wait_for(lambda: self.display.top_level(proc.pid, "AVISO") is None, "the reminder window to go")

        rc = self.fechar_sistema(proc, icon)
        self.assert_closed_cleanly(rc, agenda_bytes)

    def test_sigterm_while_the_save_question_waits_ends_the_program_and_keeps_the_changes(self):
        agenda_bytes, proc, icon = self.start_resident_with_nothing_due()
        agenda = self.open_agenda(proc, icon)
        self.add_activity(agenda, "Pagar o IPVA")
        self.tray_command(proc, icon, ["Up"])  # "Fechar Sistema": the agenda's question comes up
        question = self.wait_window(proc, lambda n: n == "Aviso", "the save question")
        self.wait_for(lambda: len(set(self.display.grab(question))) > 8, "the question to be drawn")
        self.display.screenshot("save_question_at_exit.png")

        proc.send_signal(signal.SIGTERM)
        self.assertEqual(self.wait_exit(proc, "the program after SIGTERM during the question"), 0,
                         self.log_text("program"))
        self.assertFalse(os.path.exists(self.path(LIBRARY_DIR)))
        with open(self.path(AGENDA_NAME), "rb") as f:
            self.assertEqual(f.read(), agenda_bytes)
        copies = [n for n in os.listdir(self.workdir) if n.startswith("NovaAgenda (recuperado ")]
        self.assertEqual(len(copies), 1, os.listdir(self.workdir))
        with zipfile.ZipFile(self.path(copies[0])) as z:
            self.assertIn("{Pagar o IPVA}", z.read("AgendaBuffer.txt").decode("cp1252"))

    def test_backup_copies_the_catalog_in_use_once_it_was_saved_under_a_new_name(self):
        # The backup's first destination is the home directory: a private one here.
        self.home = os.path.join(self.scratch, "home")
        os.mkdir(self.home)
        _, proc, icon = self.start_resident_with_nothing_due()

        self.tray_command(proc, icon, ["Down", "Down"])  # "Catálogo ..."
        catalog = self.wait_window(proc, lambda n: n.startswith("Catalogo de Endere"), "the catalog window")
        self.wait_for(lambda: len(set(self.display.grab(catalog))) > 8, "the catalog window to be drawn")
        # "Salvar Como" is the fifth button of the catalog's toolbar.
        self.display.run("xdotool", "mousemove", str(catalog.x + 143), str(catalog.y + 37), "click", "1")
        chooser = self.wait_window(proc, lambda n: n == "Salvar Como", "the save chooser")
        self.wait_for(lambda: len(set(self.display.grab(chooser))) > 8, "the save chooser to be drawn")
        self.display.run("xdotool", "windowfocus", chooser.wid)
        self.display.run("xdotool", "type", "--delay", "20", self.path("Clientes.zc"))
        self.press(proc, chooser, "Return", "the save chooser")
        self.wait_for(lambda: os.path.isfile(self.path("Clientes.zc")), "the catalog saved as Clientes.zc")

        self.tray_command(proc, icon, ["Down", "Down", "Down"])  # "Backup ..."
        backup = self.wait_window(proc, lambda n: n == "Cópia de segurança", "the backup dialog")
        self.wait_for(lambda: len(set(self.display.grab(backup))) > 8, "the backup dialog to be drawn")
        self.display.screenshot("backup_after_catalog_saved_as.png")
        self.display.run("xdotool", "windowfocus", backup.wid)
        self.display.run("xdotool", "key", "--clearmodifiers", "alt+g")  # "Gerar Backup"
        stamp = datetime.date.today().strftime("%d%m%Y")
        self.wait_for(lambda: os.path.isfile(os.path.join(self.home, stamp + "_NovaAgenda.za")),
                      "the agenda's backup copy")
        with open(self.path("Clientes.zc"), "rb") as f:
            catalog_bytes = f.read()
        copy = os.path.join(self.home, stamp + "_Clientes.zc")
        self.assertTrue(os.path.isfile(copy), "the catalog in use was not copied: %s" % os.listdir(self.home))
        with open(copy, "rb") as f:
            self.assertEqual(f.read(), catalog_bytes)
        told = self.wait_window(proc, lambda n: n == "Informação", "the message naming the copies")
        self.press(proc, told, "Return", "the message naming the copies")
        self.press(proc, backup, "Escape", "the backup dialog")
        self.assertEqual(self.fechar_sistema(proc, icon), 0)

    def test_the_desktop_notification_is_withdrawn_at_exit(self):
        if shutil.which("dunst") is None or shutil.which("dbus-daemon") is None:
            self.skipTest("no dunst or dbus-daemon")
        self.start_notification_service()
        self.put_library()
        self.put_settings()
        agenda_bytes = self.put_agenda(self.due_today())
        # "Fechar Sistema", then a signal: neither leaves the notification on screen.
        for how in ("Fechar Sistema", "SIGTERM"):
            with self.subTest(how=how):
                proc = self.start(log="program-" + how)
                self.logs["program"] = self.logs["program-" + how]
                aviso = self.wait_for(lambda: self.display.top_level(proc.pid, "AVISO"), "the reminder window")
                icon = self.wait_resident(proc)
                self.wait_for(lambda: self.notifications_shown() == 1, "the desktop notification")
                self.press(proc, aviso, "Escape", "the reminder window")
                if how == "SIGTERM":
                    proc.send_signal(signal.SIGTERM)
                    rc = self.wait_exit(proc, "the program after SIGTERM")
                else:
                    rc = self.fechar_sistema(proc, icon)
                self.assert_closed_cleanly(rc, agenda_bytes)
                self.assertEqual(self.notifications_shown(), 0, "the notification stayed after " + how)

    def test_losing_the_display_keeps_the_changes_and_removes_the_library(self):
        agenda_bytes, proc, icon = self.start_resident_with_nothing_due()
        agenda = self.open_agenda(proc, icon)
        self.add_activity(agenda, "Renovar a CNH")
        # The X server goes away under the program, with no word from a session manager.
        self.display.xvfb.kill()
        rc = self.wait_exit(proc, "the program after its display went away")
        self.assertGreaterEqual(rc, 0, "the program was killed by a signal: " + self.log_text("program"))
        self.assertFalse(os.path.exists(self.path(LIBRARY_DIR)), "the library directory stays after the display went")
        with open(self.path(AGENDA_NAME), "rb") as f:
            self.assertEqual(f.read(), agenda_bytes)
        copies = [n for n in os.listdir(self.workdir)
                  if re.fullmatch(r"NovaAgenda \(recuperado \d\d-\d\d-\d{4} \d\d-\d\d-\d\d\)\.za", n)]
        self.assertEqual(len(copies), 1, os.listdir(self.workdir))
        with zipfile.ZipFile(self.path(copies[0])) as z:
            self.assertIn("{Renovar a CNH}", z.read("AgendaBuffer.txt").decode("cp1252"))

    def test_a_status_notifier_tray_works_as_the_x11_one(self):
        host = self.start_status_notifier_host()
        self.put_library()
        self.put_settings()
        agenda_bytes = self.put_agenda(self.due_today())
        proc = self.start()
        item = host.read("the program's icon")
        self.assertIn("item", item)
        aviso = self.wait_for(lambda: self.display.top_level(proc.pid, "AVISO"), "the reminder window")
        self.assertEqual(self.display.tray_icons(), [], "the icon went to the X11 notification area too")
        self.press(proc, aviso, "Escape", "the reminder window")

        def menu():
            return {e["label"].replace("_", ""): e for e in host("menu")["menu"]}
        entries = menu()
        for label in ("Roruza ...", "Catálogo ...", "Backup ...", "Manual", "Crédito", "Fechar Sistema"):
            self.assertTrue(entries[label]["enabled"], label)

        # The icon's activation (a left click) does what the double-click does: with something
        # due, the reminder window comes back.
        host("activate")
        aviso = self.wait_for(lambda: self.display.top_level(proc.pid, "AVISO"), "the reminder window from a click")
        self.press(proc, aviso, "Escape", "the reminder window")

        # "Backup ..." runs modally: meanwhile the menu is disabled and the icon does nothing.
        host("click %d" % entries["Backup ..."]["id"])
        backup = self.wait_window(proc, lambda n: n == "Cópia de segurança", "the backup dialog")
        self.wait_for(lambda: not any(e["enabled"] for e in menu().values()), "the menu to be disabled")
        self.display.screenshot("sni_menu_under_backup.png")
        host("click %d" % entries["Fechar Sistema"]["id"])
        host("activate")
        host("secondary")
        time.sleep(0.8)
        self.assertIsNone(proc.poll(), "\"Fechar Sistema\" ran under the backup dialog")
        self.assertIsNone(self.display.top_level(proc.pid, "AVISO"), "the icon opened a window under the backup dialog")
        self.press(proc, backup, "Escape", "the backup dialog")
        self.wait_for(lambda: menu()["Roruza ..."]["enabled"], "the menu to be enabled again")
        self.assertTrue(menu()["Fechar Sistema"]["enabled"])

        # The middle click (the second activation) stands for the double-click as well.
        host("secondary")
        aviso = self.wait_for(lambda: self.display.top_level(proc.pid, "AVISO"), "the reminder window from a middle click")
        self.press(proc, aviso, "Escape", "the reminder window")

        host("click %d" % entries["Fechar Sistema"]["id"])
        rc = self.wait_exit(proc, "the program after \"Fechar Sistema\" from the bus menu")
        self.assert_closed_cleanly(rc, agenda_bytes)

    def test_the_windows_open_inside_a_640x480_screen(self):
        self.display = Display(self, size=(640, 480))
        self.home = os.path.join(self.scratch, "home")
        os.mkdir(self.home)
        _, proc, icon = self.start_resident_with_nothing_due()
        width, height = self.display.size

        def inside(win, what):
            self.assertTrue(win.x >= 0 and win.y >= 0 and win.x + win.w <= width and win.y + win.h <= height,
                            "%s at %d,%d %dx%d, off the %dx%d screen" % (what, win.x, win.y, win.w, win.h, width, height))

        # Each window twice: a second opening is where a kept size would go wrong.
        for _ in range(2):
            self.tray_command(proc, icon, ["Down", "Down", "Down"])  # "Backup ..."
            backup = self.wait_window(proc, lambda n: n == "Cópia de segurança", "the backup dialog")
            self.wait_for(lambda: len(set(self.display.grab(backup))) > 8, "the backup dialog to be drawn")
            inside(self.current(backup), "the backup dialog")
            time.sleep(1)  # the tree reads its way down to the destination
            self.display.screenshot("backup_640x480.png")
            self.press(proc, backup, "Escape", "the backup dialog")

            self.tray_command(proc, icon, ["Up", "Up", "Up"])  # "Manual"
            manual = self.wait_window(proc, lambda n: n == "Manual do Almanaquia", "the help window")
            self.wait_for(lambda: len(set(self.display.grab(manual))) > 8, "the help window to be drawn")
            inside(self.current(manual), "the help window")
            self.display.screenshot("help_640x480.png")
            self.press(proc, manual, "Escape", "the help window")

        agenda = self.open_agenda(proc, icon)
        for _ in range(2):
            # "Arquivos", "Imprimir Atividades...": the last but one.
            self.menu_command(proc, agenda, ["Up", "Up"], "the agenda window")
            window = self.wait_window(proc, lambda n: n == "Indique o período a ser visualizado...", "the print window")
            self.wait_for(lambda: len(set(self.display.grab(window))) > 8, "the print window to be drawn")
            inside(self.current(window), "the print window")
            self.display.run("xdotool", "windowfocus", window.wid)
            self.display.run("xdotool", "key", "--clearmodifiers", "alt+e")  # "Efetua consulta"
            time.sleep(0.5)
            self.display.screenshot("print_640x480.png")
            self.press(proc, window, "Escape", "the print window")
        # The agenda window fills this screen, the icon under it: the program is ended from outside.
        proc.send_signal(signal.SIGTERM)
        self.assertEqual(self.wait_exit(proc, "the program after SIGTERM"), 0)

    def test_start_without_library_archive_reports_it_and_ends(self):
        agenda = self.put_agenda(self.due_today())
        proc = self.start()

        def message():
            self.assertIsNone(proc.poll(), "ended before showing a message: " + self.log_text("program"))
            return self.display.top_level(proc.pid, "Aviso")
        box = self.wait_for(message, "the message about AGBIBLIOTECA.KOR")
        self.assertIn("_NET_WM_WINDOW_TYPE_DIALOG", self.display.window_type(box))
        self.wait_for(lambda: len(set(self.display.grab(box))) > 8, "the message to be drawn")
        self.display.screenshot("missing_library.png")

        # The message waits for its answer.
        time.sleep(0.5)
        self.assertIsNone(proc.poll(), "the program did not wait for the message to be answered")
        self.press(proc, box, "Return", "the message")
        rc = self.wait_exit(proc, "the program after the message")

        self.assertEqual(rc, 0, "the program did not end cleanly: " + self.log_text("program"))
        self.assertEqual(self.display.tray_icons(), [])
        self.assertEqual(sorted(os.listdir(self.workdir)), [AGENDA_NAME],
                         "a start without the library left files behind")
        with open(self.path(AGENDA_NAME), "rb") as f:
            self.assertEqual(f.read(), agenda)


def interrupted(signum, frame):
    # ctest ends a test that runs too long with SIGTERM.
    end_everything()
    os._exit(128 + signum)


def main():
    global PROGRAM, ARCHIVE, SCREENSHOTS
    args = sys.argv[1:]
    rest = []
    while args:
        a = args.pop(0)
        if a in ("--program", "--archive", "--screenshots") and args:
            value = args.pop(0)
            if a == "--program":
                PROGRAM = value
            elif a == "--archive":
                ARCHIVE = value
            else:
                SCREENSHOTS = value
        else:
            rest.append(a)
    if not PROGRAM or not ARCHIVE:
        sys.exit(__doc__)
    PROGRAM, ARCHIVE = os.path.abspath(PROGRAM), os.path.abspath(ARCHIVE)
    if not SCREENSHOTS:
        SCREENSHOTS = os.path.join(os.path.dirname(os.path.dirname(PROGRAM)), "screenshots")
    missing = [tool for tool in ("Xvfb", "trayer", "xdotool", "xwininfo", "xprop", "xev", "stdbuf", "import")
               if shutil.which(tool) is None]
    if missing:
        print("missing tools: " + " ".join(missing), file=sys.stderr)
        sys.exit(77)  # reported as skipped
    signal.signal(signal.SIGTERM, interrupted)
    # A shell starts a background job with SIGINT ignored, which the program would inherit
    # (and rightly keep): the program's own SIGINT test needs the default.
    if signal.getsignal(signal.SIGINT) == signal.SIG_IGN:
        signal.signal(signal.SIGINT, signal.default_int_handler)
    try:
        result = unittest.main(argv=[sys.argv[0]] + rest, verbosity=2, exit=False).result
    finally:
        end_everything()
    sys.exit(0 if result.wasSuccessful() else 1)


if __name__ == "__main__":
    main()
