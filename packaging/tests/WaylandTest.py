#!/usr/bin/env python3
"""The program on Qt's wayland platform under a headless Weston, as Debian's default desktops run
it: its windows open, a dialog answers, and the notification-area icon is a StatusNotifierItem
over D-Bus whose icon, hint and menu a host on the session bus reads and drives.

    WaylandTest.py PROGRAM LIBRARY_ARCHIVE SCREENSHOT_DIR

Weston runs once with an output scale of 1 and once with 2, as a high-resolution screen.

Exit codes: 0 passed, 1 failed, 77 skipped (Weston, Qt's wayland plugin, a session bus or the
accessibility bus missing).
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests"))
sys.path.insert(0, HERE)

import accessibility_harness as h  # noqa: E402
from desktop_session import Run, Weston, main_per_scale  # noqa: E402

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
    with Run("almanaquia-wayland-", archive) as r:
        env = r.env
        weston = Weston(r.procs, env, scale=scale)
        pyatspi, Atspi, GLib = r.start_buses()
        host = r.host

        program_env = dict(env, QT_QPA_PLATFORM="wayland", WAYLAND_DISPLAY=weston.socket,
                           QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
        proc = r.start_program(program, program_env)
        s = h.Session(r.work, env, pyatspi, Atspi, GLib, proc)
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
        code = r.wait_end(proc)
        if code is None:
            raise h.Failure("the program did not end after the menu's Fechar Sistema")
        if code != 0:
            raise h.Failure(f"the program ended with code {code}")
        h.log("Fechar Sistema ended the program with code 0")
        r.passed = True


def main():
    return main_per_scale(__doc__, __file__, (1, 2),
                          lambda program, archive, shots, scale: run(program, archive, shots, int(scale)))


if __name__ == "__main__":
    sys.exit(main())
