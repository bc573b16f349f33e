"""What the accessibility checks of the windows share: the real program on a private X display,
session bus and accessibility bus, read over AT-SPI.

A check script builds its files, then hands its own steps to run_session(); main() gives every
script the same command line and exit codes:

    SCRIPT PROGRAM LIBRARY_ARCHIVE [--dump]

Exit codes: 0 passed, 1 failed, 77 the machine cannot run an accessibility bus (skipped).
"""

import ctypes
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77

# Generous: a loaded machine may take long to bring up X, the buses and the program. The whole
# run stays well inside ctest's limit, so that the check itself always gets to end its processes.
STEP_TIMEOUT = 60.0
RUN_BUDGET = 230.0
POLL = 0.2
RUN_DEADLINE = time.monotonic() + RUN_BUDGET

MENU_ITEM_ROLES = ("menu item", "check menu item", "radio menu item")
BUTTON_ROLES = ("push button", "toggle button", "check box")

# Roles a user reaches with the keyboard: each must say what it is.
FIELD_ROLES = ("spin button", "combo box", "text", "entry", "password text", "table", "tree",
               "tree table", "list", "check box", "radio button", "push button", "toggle button",
               "slider", "date editor")


class Failure(Exception):
    pass


class Skip(Exception):
    pass


def log(*args):
    print(*args, flush=True)


def wait_for(what, probe, timeout=STEP_TIMEOUT, pump=None):
    """Polls probe() until it gives something true; fails naming what it waited for."""
    timeout = max(1.0, min(timeout, RUN_DEADLINE - time.monotonic()))
    deadline = time.monotonic() + timeout
    last_error = None
    while True:
        if pump:
            pump()
        try:
            value = probe()
            if value:
                return value
        except Exception as e:  # the tree may change under our feet while the program starts
            last_error = e
        if time.monotonic() > deadline:
            detail = f" (last error: {last_error})" if last_error else ""
            raise Failure(f"timed out after {timeout:.0f} s waiting for {what}{detail}")
        time.sleep(POLL)


def _end_with_parent():
    # Should this script itself be killed, the kernel ends what it started.
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


class Processes:
    """Everything the check starts, each in a process group of its own, so that ending it
    also ends the helpers it spawned (the accessibility bus's daemon and registry)."""

    def __init__(self):
        self.started = []

    def start(self, name, argv, **kwargs):
        p = subprocess.Popen(argv, start_new_session=True, preexec_fn=_end_with_parent, **kwargs)
        self.started.append((name, p))
        return p

    def stop_all(self):
        for _, p in reversed(self.started):
            self._signal_group(p, signal.SIGTERM)
        deadline = time.monotonic() + 10
        for name, p in reversed(self.started):
            try:
                p.wait(timeout=max(0.1, deadline - time.monotonic()))
            except subprocess.TimeoutExpired:
                log(f"{name} ignored SIGTERM; killing it")
            self._signal_group(p, signal.SIGKILL)
            try:
                p.wait(timeout=5)
            except subprocess.TimeoutExpired:
                log(f"{name} (pid {p.pid}) did not end")

    @staticmethod
    def _signal_group(p, sig):
        try:
            os.killpg(p.pid, sig)
        except (ProcessLookupError, PermissionError):
            pass


def read_line_from_fd(fd, what, timeout=STEP_TIMEOUT):
    deadline = time.monotonic() + timeout
    data = b""
    os.set_blocking(fd, False)
    while b"\n" not in data:
        if time.monotonic() > deadline:
            raise Skip(f"{what} did not report itself")
        try:
            chunk = os.read(fd, 256)
        except BlockingIOError:
            time.sleep(POLL)
            continue
        if not chunk:
            raise Skip(f"{what} ended before reporting itself")
        data += chunk
    os.close(fd)
    return data.split(b"\n", 1)[0].decode().strip()


def start_display(procs, env):
    for tool in ("Xvfb", "xdotool"):
        if not shutil.which(tool):
            raise Skip(f"{tool} is not installed")
    r, w = os.pipe()
    procs.start("Xvfb", ["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x1024x24",
                         "-nolisten", "tcp", "-noreset"],
                pass_fds=(w,), env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(w)
    return ":" + read_line_from_fd(r, "Xvfb")


def start_session_bus(procs, env):
    if not shutil.which("dbus-daemon"):
        raise Skip("dbus-daemon is not installed")
    r, w = os.pipe()
    procs.start("dbus-daemon", ["dbus-daemon", "--session", "--nofork", "--nopidfile",
                                f"--print-address={w}"],
                pass_fds=(w,), env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(w)
    return read_line_from_fd(r, "the session bus")


def start_accessibility_bus(procs, env):
    launcher = "/usr/libexec/at-spi-bus-launcher"
    if not os.access(launcher, os.X_OK):
        raise Skip(f"{launcher} is missing")
    procs.start("at-spi-bus-launcher", [launcher, "--launch-immediately"], env=env,
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    def ask(argv):
        r = subprocess.run(["dbus-send", "--print-reply=literal"] + argv, env=env,
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=20)
        return r.stdout.decode().strip() if r.returncode == 0 else ""

    try:
        address = wait_for("the accessibility bus", lambda: ask(
            ["--session", "--dest=org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus.GetAddress"]))
        # The registry is started on the accessibility bus by its first caller; until it answers
        # no program can publish anything.
        wait_for("the accessibility registry", lambda: ask(
            [f"--bus={address}", "--dest=org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root",
             "org.freedesktop.DBus.Properties.Get", "string:org.a11y.atspi.Accessible",
             "string:ChildCount"]))
    except Failure as e:
        raise Skip(str(e))


def cp1252_lines(lines):
    return "".join(line + "\r\n" for line in lines).encode("cp1252")


# ---- the accessible tree -------------------------------------------------------------------

class PublishedTree:
    """Reads of what the program publishes over AT-SPI, each tolerant of an object that goes
    away while it is read (the day tree is rebuilt as a whole)."""

    def __init__(self, pyatspi, app):
        self.pyatspi = pyatspi
        self.app = app

    def children(self, acc):
        out = []
        try:
            count = acc.childCount
        except Exception:
            return out
        for i in range(count):
            try:
                c = acc.getChildAtIndex(i)
            except Exception:
                c = None
            if c is not None:
                out.append(c)
        return out

    def walk(self, acc, depth=0, max_depth=40):
        yield acc, depth
        if depth >= max_depth:
            return
        for c in self.children(acc):
            yield from self.walk(c, depth + 1, max_depth)

    @staticmethod
    def name(acc):
        try:
            return acc.name or ""
        except Exception:
            return ""

    @staticmethod
    def description(acc):
        try:
            return acc.description or ""
        except Exception:
            return ""

    @staticmethod
    def role(acc):
        try:
            return acc.getRoleName()
        except Exception:
            return "?"

    def parent(self, acc):
        try:
            return acc.parent
        except Exception:
            return None

    def labelled_by(self, acc):
        """The names of the labels that a screen reader speaks for acc besides its own name."""
        names = []
        try:
            relations = acc.getRelationSet()
        except Exception:
            return names
        for r in relations:
            if r.getRelationType() != self.pyatspi.RELATION_LABELLED_BY:
                continue
            for i in range(r.getNTargets()):
                names.append(self.name(r.getTarget(i)))
        return names

    def spoken_label(self, acc):
        return " ".join([self.name(acc)] + self.labelled_by(acc)).strip()

    def has_state(self, acc, state):
        try:
            return acc.getState().contains(state)
        except Exception:
            return False

    def windows(self):
        return self.children(self.app)

    def window_named(self, predicate):
        for w in self.windows():
            if predicate(self.name(w)):
                return w
        return None

    def find(self, root, predicate):
        for acc, _ in self.walk(root):
            if predicate(acc):
                return acc
        return None

    def find_all(self, root, predicate):
        return [acc for acc, _ in self.walk(root) if predicate(acc)]

    @staticmethod
    def press(acc):
        action = acc.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        return action.doAction(names.index("Press") if "Press" in names else 0)

    def dump(self, root):
        for acc, depth in self.walk(root):
            states = []
            for s in ("STATE_SHOWING", "STATE_FOCUSABLE"):
                if self.has_state(acc, getattr(self.pyatspi, s)):
                    states.append(s[6:].lower())
            desc = self.description(acc)
            log("  " * depth + f"[{self.role(acc)}] {self.name(acc)!r}"
                + (f" desc={desc!r}" if desc else "") + (f" ({','.join(states)})" if states else ""))


def import_atspi():
    try:
        import gi
        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi, GLib
        import pyatspi
    except Exception as e:
        raise Skip(f"pyatspi cannot be loaded by {sys.executable}: {e}")
    return pyatspi, Atspi, GLib


def find_program_app(pyatspi, Atspi, pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.get_process_id() == pid:
            # Atspi's cache follows events that this script never dispatches in time; without it
            # every read asks the program.
            app.set_cache_mask(Atspi.Cache.NONE)
            app.clear_cache()
            return app
    return None



# ---- the checks ----------------------------------------------------------------------------

class Checks:
    """Each check records what it finds missing and goes on, so one run names every gap."""

    def __init__(self, published, xdo, pump):
        self.t = published
        self.xdo = xdo
        self.pump = pump
        self.failures = []

    def expect(self, ok, message):
        if not ok:
            self.failures.append(message)
        return ok

    def menu_bar(self, window, where, menus):
        """menus: (menu, [its items in order]) as the menu bar must read them."""
        t = self.t
        bar = t.find(window, lambda a: t.role(a) == "menu bar")
        if not self.expect(bar is not None, f"{where} publishes no menu bar"):
            return
        published = t.children(bar)
        names = [t.name(m) for m in published]
        self.expect(names == [name for name, _ in menus],
                    f"the menu bar reads {names}, expected {[name for name, _ in menus]}")
        for name, items in menus:
            menu = next((m for m in published if t.name(m) == name), None)
            if menu is None:
                continue
            found = [t.name(a) for a in t.find_all(
                menu, lambda a: a is not menu and t.role(a) in MENU_ITEM_ROLES)]
            self.expect(found == items, f"the menu {name!r} reads {found}, expected {items}")

    def tool_bar(self, window, where, hints):
        """Every toolbar button has a name, and each of hints is some button's description."""
        t = self.t
        bar = t.find(window, lambda a: t.role(a) == "tool bar")
        if not self.expect(bar is not None, f"{where} publishes no toolbar"):
            return
        buttons = [b for b in t.children(bar) if t.role(b) in BUTTON_ROLES]
        for b in buttons:
            self.expect(t.name(b).strip() != "",
                        f"a toolbar {t.role(b)} has no name (description {t.description(b)!r})")
        published = [t.description(b) for b in buttons]
        for hint in hints:
            self.expect(hint in published,
                        f"no toolbar button carries the hint {hint!r}; they carry {published}")

    def every_field_named(self, root, where):
        t = self.t
        for acc, _ in t.walk(root):
            role = t.role(acc)
            if role in FIELD_ROLES and not t.spoken_label(acc):
                parent = t.parent(acc)
                self.failures.append(f"a {role} of {where} has no accessible name "
                                     f"(inside the {t.role(parent)} {t.name(parent)!r})")

    def run_steps(self, steps):
        """Runs every step, a failed one included; True when nothing was found missing."""
        for step in steps:
            try:
                step()
            except Failure as e:
                self.failures.append(str(e))
        for f in self.failures:
            log("FAIL:", f)
        return not self.failures


# ---- menus opened by their own action, focus as a screen reader hears it --------------------

POPUP_ROLES = ("menu", "popup menu")


def show_menu(menu):
    """Opens a menu bar's menu through its accessibility action ("ShowMenu"; else its first)."""
    action = menu.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    wanted = next((n for n in names if n.replace(" ", "").lower() == "showmenu"), None)
    return action.doAction(names.index(wanted) if wanted else 0)


def open_menu_items(t, menu, wait):
    """Opens menu by its action and gives the names of its pop-up's items once it shows. The
    items read as showing whether the pop-up is open or not: the pop-up itself tells."""
    def items():
        popup = next((c for c in t.children(menu) if t.role(c) in POPUP_ROLES), None)
        if popup is None or not t.has_state(popup, t.pyatspi.STATE_SHOWING):
            return []
        return [t.name(a) for a, _ in t.walk(popup) if a is not popup and t.role(a) in MENU_ITEM_ROLES]

    show_menu(menu)
    return wait(f"the pop-up menu of {t.name(menu)!r}", items)


class FocusEvents:
    """What AT-SPI announces as taking the focus, in order: (role, name) as a screen reader
    hears it. The events arrive while the session is pumped."""

    def __init__(self, session):
        self.pyatspi = session.pyatspi
        self.heard = []
        self._listener = self._heard
        self.pyatspi.Registry.registerEventListener(self._listener, "object:state-changed:focused")

    def _heard(self, event):
        if not event.detail1:
            return
        try:
            self.heard.append((event.source.getRoleName(), event.source.name or ""))
        except Exception:
            self.heard.append(("?", ""))

    def stop(self):
        self.pyatspi.Registry.deregisterEventListener(self._listener, "object:state-changed:focused")


def table_children_rows(t, table):
    """The rows whose cells a table publishes as its children (headings left out)."""
    iface = table.queryTable()
    rows = set()
    for c in t.children(table):
        try:
            rows.add(iface.getRowAtIndex(c.getIndexInParent()))
        except Exception:
            pass
    rows.discard(-1)
    return rows


# ---- the session ---------------------------------------------------------------------------

class Session:
    """The program running on its private display and buses, as a check sees it."""

    def __init__(self, work, env, pyatspi, Atspi, GLib, program):
        self.work = work
        self.env = env
        self.pyatspi, self.Atspi, self.GLib = pyatspi, Atspi, GLib
        self.program = program
        self._context = GLib.MainContext.default()
        self.t = None   # the PublishedTree, once the program is on the accessibility bus

    def pump(self):
        while self._context.pending():
            self._context.iteration(False)
        if self.program.poll() is not None:
            raise Failure(f"the program ended with code {self.program.returncode}")

    def xdo(self, args):
        done = subprocess.run(["xdotool"] + args, env=self.env, check=True, timeout=30,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        return done.stdout.decode().strip()

    def wait_for(self, what, probe, timeout=STEP_TIMEOUT):
        return wait_for(what, probe, timeout=timeout, pump=self.pump)

    def window_id(self, what, name_pattern):
        """The X window of the program whose title matches name_pattern (xdotool's regex)."""
        # --all: xdotool's default joins the conditions with "or".
        search = ["search", "--all", "--onlyvisible", "--pid", str(self.program.pid),
                  "--name", name_pattern]
        return self.wait_for(what, lambda: self.xdo(search).split()[0])

    def open_from_launcher(self, button):
        """Without a notification area the launcher apologises and stays on screen as a small
        window of buttons; button ("Roruza ...", "Catálogo ...") opens its window."""
        t = self.t

        def apology_button():
            for w in t.windows():
                if t.find(w, lambda a: t.name(a) == "Opa !!! Não funcionou. Desculpe !"):
                    return t.find(w, lambda a: t.role(a) == "push button")
            return None

        t.press(self.wait_for("the message that the notification area is missing", apology_button))
        t.press(self.wait_for(f"the launcher's {button!r} button", lambda: t.find(
            t.app, lambda a: t.role(a) == "push button" and t.name(a) == button)))


def run_session(program, archive, prefix, prepare, check, atspi_timeout_ms=None):
    """Starts display, buses and the program in a private work folder holding archive (the
    picture library) and what prepare(work) writes there, then returns check(session)'s exit
    code. The program's output is shown when the check does not pass; everything started is
    ended and the scratch folder removed in every case."""
    procs = Processes()
    scratch = tempfile.mkdtemp(prefix=prefix)
    program_log_path = os.path.join(scratch, "program.log")
    passed = False
    try:
        work = os.path.join(scratch, "work")
        private_tmp = os.path.join(scratch, "tmp")
        runtime = os.path.join(scratch, "runtime")
        home = os.path.join(scratch, "home")
        for d in (work, private_tmp, runtime, home):
            os.makedirs(d, mode=0o700)
        shutil.copy(archive, os.path.join(work, "AgBiblioteca.kor"))

        # Nothing of the caller's desktop leaks in: display, buses and settings are private.
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("DBUS_", "AT_SPI", "QT_", "XDG_", "WAYLAND"))
               and k not in ("DISPLAY", "XAUTHORITY", "NO_AT_BRIDGE")}
        env.update({"HOME": home, "TMPDIR": private_tmp, "XDG_RUNTIME_DIR": runtime,
                    "LC_ALL": "C.UTF-8"})
        env["DISPLAY"] = start_display(procs, env)
        env["DBUS_SESSION_BUS_ADDRESS"] = start_session_bus(procs, env)
        start_accessibility_bus(procs, env)

        # pyatspi finds the buses through the environment when it is first loaded.
        for k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"):
            os.environ[k] = env[k]
        pyatspi, Atspi, GLib = import_atspi()
        if atspi_timeout_ms is not None:
            Atspi.set_timeout(atspi_timeout_ms, -1)

        prepare(work)
        program_env = dict(env, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                           QT_ACCESSIBILITY="1")
        with open(program_log_path, "w") as program_log:
            almanaquia = procs.start("almanaquia", [program], cwd=work, env=program_env,
                                     stdout=program_log, stderr=subprocess.STDOUT)
        session = Session(work, env, pyatspi, Atspi, GLib, almanaquia)
        app = session.wait_for("the program on the accessibility bus",
                               lambda: find_program_app(pyatspi, Atspi, almanaquia.pid))
        session.t = PublishedTree(pyatspi, app)
        code = check(session)
        passed = code == 0
        return code
    finally:
        procs.stop_all()
        if not passed and os.path.exists(program_log_path):
            with open(program_log_path, errors="replace") as f:
                text = f.read().strip()
            if text:
                log("program output:\n" + text[-4000:])
        shutil.rmtree(scratch, ignore_errors=True)


def main(argv, run, usage):
    """The command line of every check: run(program, archive, dump) gives the exit code."""
    args = [a for a in argv[1:] if not a.startswith("--")]
    if len(args) != 2:
        log(usage)
        return 2
    program, archive = (os.path.abspath(a) for a in args)
    for path in (program, archive):
        if not os.path.exists(path):
            log(f"{path} does not exist")
            return 1
    # Ended from outside with SIGTERM (a runner's timeout, a user): clean up as on a failure.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    try:
        return run(program, archive, "--dump" in argv)
    except Skip as e:
        log("SKIP:", e)
        return SKIP
    except Failure as e:
        log("FAIL:", e)
        return 1
