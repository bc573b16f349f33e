"""A headless Weston for the desktop tests: its own socket in the test's runtime folder, the
pixman renderer so that screenshots hold what the windows drew."""

import glob
import os
import shutil
import subprocess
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
