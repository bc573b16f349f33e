#!/usr/bin/env python3
"""The program on Qt's wayland platform under a headless Weston, as Debian's default desktops run
it: its windows open, a dialog answers, and the notification-area icon is a StatusNotifierItem
over D-Bus whose icon, hint and menu a host on the session bus reads and drives.

    WaylandTest.py PROGRAM LIBRARY_ARCHIVE SCREENSHOT_DIR

Weston runs once with an output scale of 1 and once with 2, as a high-resolution screen.

Exit codes: 0 passed, 1 failed, 77 skipped (Weston, Qt's wayland plugin, a session bus or the
accessibility bus missing).
"""

import glob
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests"))
sys.path.insert(0, HERE)

import accessibility_harness as h  # noqa: E402
from desktop_session import Weston, screenshot_ok  # noqa: E402

MENU = ["Roruza ...", "Catálogo ...", "Backup ...", "Sincronizar", "Manual", "Crédito", "Fechar Sistema"]


def on_wayland(pid):
    """True once the process has Qt's Wayland client library mapped (and so no X11 fallback)."""
    try:
        with open(f"/proc/{pid}/maps") as f:
            maps = f.read()
    except OSError:
        return False
    return "libQt6WaylandClient" in maps and "libQt6XcbQpa" not in maps


def run(program, archive, shots, scale):
    tag = "wayland" if scale == 1 else f"wayland-scale-{scale}"
    procs = h.Processes()
    scratch = tempfile.mkdtemp(prefix="almanaquia-wayland-")
    program_log = os.path.join(scratch, "program.log")
    host = None
    passed = False
    try:
        work, tmp, runtime, home = (os.path.join(scratch, d) for d in ("work", "tmp", "runtime", "home"))
        for d in (work, tmp, runtime, home):
            os.makedirs(d, mode=0o700)
        shutil.copy(archive, os.path.join(work, "AgBiblioteca.kor"))
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("DBUS_", "AT_SPI", "QT_", "XDG_", "WAYLAND"))
               and k not in ("DISPLAY", "XAUTHORITY", "NO_AT_BRIDGE")}
        env.update({"HOME": home, "TMPDIR": tmp, "XDG_RUNTIME_DIR": runtime, "LC_ALL": "C.UTF-8"})

        weston = Weston(procs, env, scale=scale)
        env["DBUS_SESSION_BUS_ADDRESS"] = h.start_session_bus(procs, env)
        h.start_accessibility_bus(procs, env)
        for k in ("DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"):
            os.environ[k] = env[k]
        pyatspi, Atspi, GLib = h.import_atspi()
        import sni_host
        host = sni_host.Host(env["DBUS_SESSION_BUS_ADDRESS"])

        program_env = dict(env, QT_QPA_PLATFORM="wayland", WAYLAND_DISPLAY=weston.socket,
                           QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
        with open(program_log, "w") as out:
            proc = procs.start("almanaquia", [program], cwd=work, env=program_env,
                               stdout=out, stderr=subprocess.STDOUT)
        s = h.Session(work, env, pyatspi, Atspi, GLib, proc)
        app = s.wait_for("the program on the accessibility bus",
                         lambda: h.find_program_app(pyatspi, Atspi, proc.pid))
        s.t = t = h.PublishedTree(pyatspi, app)
        s.wait_for("Qt's wayland platform in the program", lambda: on_wayland(proc.pid))
        h.log(f"the program runs on the wayland platform, output scale {scale}")

        # The splash ends after 3 s and the icon goes to the host.
        item = s.wait_for("the notification-area icon registered with the host",
                          lambda: (host.items() or [None])[0])
        hint = item.prop("ToolTip")
        if "Acesso ao Sistema Almanaquia" not in (hint[2], hint[3]):
            raise h.Failure(f"the icon's hint is {hint!r}")
        pixmaps = item.prop("IconPixmap")
        if not pixmaps or not any(any(b != 0 for b in data[0::4]) for _, _, data in pixmaps):
            raise h.Failure("the icon has no picture")
        h.log(f"icon: {item.prop('Status')}, hint {hint[2] or hint[3]!r}, "
              f"pixmaps {sorted((w, ht) for w, ht, _ in pixmaps)}")

        item.about_to_show()
        entries = item.menu_entries()
        labels = [label.replace("&", "") for _, label, _, visible, kind in entries
                  if kind != "separator" and visible]
        if labels != MENU:
            raise h.Failure(f"the icon's menu holds {labels}, not {MENU}")
        by_label = {label.replace("&", ""): ident for ident, label, *_ in entries}
        h.log(f"menu: {labels}")

        def window(prefix):
            return t.window_named(lambda n: n.startswith(prefix))

        def showing(w):
            return w is not None and t.has_state(w, pyatspi.STATE_SHOWING)

        # A click on the icon: the host's Activate, the primary click of these desktops.
        item.activate()
        agenda = s.wait_for("the agenda window after a click on the icon",
                            lambda: (lambda w: w if showing(w) else None)(window("Almanaquia ")))
        h.log(f"a click on the icon opened {t.name(agenda)!r}")
        shot = weston.screenshot(os.path.join(shots, f"{tag}-agenda.png"))
        h.log(f"screenshot: {shot}")

        # The menu's "Backup ..." opens a modal dialog; its "Fechar" answers it.
        item.click(by_label["Backup ..."])
        backup = s.wait_for("the backup dialog",
                            lambda: (lambda w: w if showing(w) else None)(window("Cópia de segurança")))
        weston.screenshot(os.path.join(shots, f"{tag}-backup.png"))
        close = s.wait_for("the backup dialog's Fechar button", lambda: t.find(
            backup, lambda a: t.role(a) == "push button" and t.name(a).replace("&", "") == "Fechar"))
        t.press(close)
        s.wait_for("the backup dialog to close", lambda: not showing(window("Cópia de segurança")))
        h.log("the backup dialog answered its Fechar")

        item.click(by_label["Catálogo ..."])
        s.wait_for("the catalog window",
                   lambda: showing(window("Catalogo de Endereços")))
        weston.screenshot(os.path.join(shots, f"{tag}-catalog.png"))
        h.log("the menu's Catálogo ... opened the catalog window")

        item.click(by_label["Fechar Sistema"])
        deadline = time.monotonic() + 30
        while proc.poll() is None and time.monotonic() < deadline:
            time.sleep(0.1)
        if proc.poll() is None:
            raise h.Failure("the program did not end after the menu's Fechar Sistema")
        if proc.returncode != 0:
            raise h.Failure(f"the program ended with code {proc.returncode}")
        h.log("Fechar Sistema ended the program with code 0")
        passed = True
        return 0
    finally:
        if host:
            host.stop()
        procs.stop_all()
        if not passed and os.path.exists(program_log):
            with open(program_log, errors="replace") as f:
                text = f.read().strip()
            if text:
                h.log("program output:\n" + text[-4000:])
        shutil.rmtree(scratch, ignore_errors=True)


def main():
    # pyatspi takes the buses from the environment once, when it is loaded: each output scale
    # (1, and 2 as a high-resolution screen) runs in a process of its own ("--scale=N").
    args = [a for a in sys.argv[1:] if not a.startswith("--scale=")]
    only = [int(a.split("=", 1)[1]) for a in sys.argv[1:] if a.startswith("--scale=")]
    if len(args) != 3:
        h.log(__doc__)
        return 2
    program, archive, shots = (os.path.abspath(a) for a in args)
    os.makedirs(shots, exist_ok=True)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    if not only:
        for scale in (1, 2):
            code = subprocess.call([sys.executable, __file__, program, archive, shots, f"--scale={scale}"])
            if code != 0:
                return code
        return 0
    try:
        return run(program, archive, shots, only[0])
    except h.Skip as e:
        h.log("SKIP:", e)
        return h.SKIP
    except h.Failure as e:
        h.log("FAIL:", e)
        return 1


if __name__ == "__main__":
    sys.exit(main())
