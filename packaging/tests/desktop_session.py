"""What the desktop tests share: one run's private folders, buses and StatusNotifierItem host,
the run of each screen scale in a process of its own, and a headless Weston (its own socket in
the test's runtime folder, the pixman renderer so that screenshots hold what the windows drew)."""

import glob
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import accessibility_harness as h

QT_WAYLAND_PLUGIN_GLOB = "/usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so"


def screenshot_ok(path):
    return os.path.exists(path) and os.path.getsize(path) > 0


class Weston:
    def __init__(self, procs, env, scale=1, width=1024, height=768):
        if not shutil.which("weston"):
            raise h.Skip("weston is not installed")
        if not glob.glob(QT_WAYLAND_PLUGIN_GLOB):
            raise h.Skip("Qt's wayland platform plugin (qt6-wayland) is not installed")
        self.env = env
        self.runtime = env["XDG_RUNTIME_DIR"]
        self.socket = f"almanaquia-test-{os.getpid()}"
        log = open(os.path.join(self.runtime, "weston.log"), "w")
        procs.start("weston", ["weston", "--backend=headless-backend.so", "--use-pixman",
                               f"--socket={self.socket}", f"--width={width}", f"--height={height}",
                               f"--scale={scale}", "--idle-time=0", "--debug", "--no-config"],
                    env=env, stdout=log, stderr=subprocess.STDOUT)
        path = os.path.join(self.runtime, self.socket)
        deadline = time.monotonic() + h.STEP_TIMEOUT
        while not os.path.exists(path):
            if time.monotonic() > deadline:
                raise h.Skip("weston did not open its socket")
            time.sleep(h.POLL)

    def screenshot(self, target):
        """The whole output as a PNG at target; None where Weston's screenshooter is missing."""
        tool = shutil.which("weston-screenshooter")
        if not tool:
            return None
        folder = os.path.join(self.runtime, "shots")
        os.makedirs(folder, exist_ok=True)
        for old in glob.glob(os.path.join(folder, "*.png")):
            os.remove(old)
        subprocess.run([tool], cwd=folder, env=dict(self.env, WAYLAND_DISPLAY=self.socket),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30)
        made = glob.glob(os.path.join(folder, "*.png"))
        if not made:
            return None
        shutil.move(made[0], target)
        return target


class Run:
    """One run of the program: private work, temp, runtime and home folders with the library
    archive in place, an environment without the desktop's own buses and displays, and (from
    start_buses) a session bus, the accessibility bus and a StatusNotifierItem host on it.
    Closing it stops everything and, when the run did not pass, shows the program's output."""

    def __init__(self, prefix, archive):
        self.procs = h.Processes()
        self.scratch = tempfile.mkdtemp(prefix=prefix)
        self.program_log = os.path.join(self.scratch, "program.log")
        self.host = None
        self.passed = False
        self.work, self.tmp, self.runtime, self.home = (
            os.path.join(self.scratch, d) for d in ("work", "tmp", "runtime", "home"))
        for d in (self.work, self.tmp, self.runtime, self.home):
            os.makedirs(d, mode=0o700)
        shutil.copy(archive, os.path.join(self.work, "AgBiblioteca.kor"))
        self.env = {k: v for k, v in os.environ.items()
                    if not k.startswith(("DBUS_", "AT_SPI", "QT_", "XDG_", "WAYLAND"))
                    and k not in ("DISPLAY", "XAUTHORITY", "NO_AT_BRIDGE")}
        self.env.update({"HOME": self.home, "TMPDIR": self.tmp, "XDG_RUNTIME_DIR": self.runtime,
                         "LC_ALL": "C.UTF-8"})

    def start_buses(self):
        """The buses and the icon host; returns (pyatspi, Atspi, GLib), loaded on these buses."""
        self.env["DBUS_SESSION_BUS_ADDRESS"] = h.start_session_bus(self.procs, self.env)
        h.start_accessibility_bus(self.procs, self.env)
        # pyatspi takes the buses (and the display) from the environment when it is loaded.
        for k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"):
            if k in self.env:
                os.environ[k] = self.env[k]
        atspi = h.import_atspi()
        import sni_host
        self.host = sni_host.Host(self.env["DBUS_SESSION_BUS_ADDRESS"])
        return atspi

    def start_program(self, program, env):
        with open(self.program_log, "w") as out:
            return self.procs.start("almanaquia", [program], cwd=self.work, env=env,
                                    stdout=out, stderr=subprocess.STDOUT)

    @staticmethod
    def wait_end(proc, seconds=30):
        deadline = time.monotonic() + seconds
        while proc.poll() is None and time.monotonic() < deadline:
            time.sleep(0.1)
        return proc.poll()

    def close(self):
        if self.host:
            self.host.stop()
        self.procs.stop_all()
        if not self.passed and os.path.exists(self.program_log):
            with open(self.program_log, errors="replace") as f:
                text = f.read().strip()
            if text:
                h.log("program output:\n" + text[-4000:])
        shutil.rmtree(self.scratch, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def main_per_scale(doc, script, scales, run_one, tools=()):
    """The command line of a desktop test: PROGRAM LIBRARY_ARCHIVE SCREENSHOT_DIR. pyatspi takes
    the buses from the environment once, when it is loaded, so each scale runs in a process of
    its own ("--scale=S" is that process, which calls run_one with S as given)."""
    args = [a for a in sys.argv[1:] if not a.startswith("--scale")]
    only = [a.split("=", 1)[1] for a in sys.argv[1:] if a.startswith("--scale=")]
    if len(args) != 3:
        h.log(doc)
        return 2
    program, archive, shots = (os.path.abspath(a) for a in args)
    os.makedirs(shots, exist_ok=True)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    try:
        for tool in tools:
            if not shutil.which(tool):
                raise h.Skip(f"{tool} is not installed")
        if only:
            run_one(program, archive, shots, only[0])
            return 0
        for scale in scales:
            code = subprocess.call([sys.executable, script, program, archive, shots, f"--scale={scale}"])
            if code != 0:
                return code
        return 0
    except h.Skip as e:
        h.log("SKIP:", e)
        return h.SKIP
    except h.Failure as e:
        h.log("FAIL:", e)
        return 1
