#!/usr/bin/env python3
""""Sincronizar" from the notification area's menu, in the whole program: its own X display with
trayer, a fresh working directory, and a real Radicale on a free loopback port whose calendar
another client filled with thousands of events.

    python3 TraySyncTest.py --program PATH --archive PATH [--screenshots DIR]

Reuses the whole-program test's display, tray and process handling. Exit 77 (a skip) when
Radicale or a tool of the display is missing.
"""

import os
import re
import shutil
import socket
import sys
import time
import unittest
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
# The whole-program test's display, tray and process handling.
sys.path.insert(0, os.path.join(HERE, "..", "..", "app", "tests"))
import WholeProgramTest as whole  # noqa: E402

USER, PASSWORD = "ana", "segredo"
EVENTS = 4000
CONTACTS = 300


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def fill_calendar(folder, count):
    """The members written into the server's own folder before it starts: quicker than putting
    them one by one, and the server serves them as any others."""
    os.makedirs(folder)
    with open(os.path.join(folder, ".Radicale.props"), "w") as f:
        f.write('{"C:supported-calendar-component-set": "VEVENT", "tag": "VCALENDAR"}')
    for i in range(count):
        start = "2027%02d%02dT%02d0000" % (1 + i % 12, 1 + i % 28, 8 + i % 10)
        with open(os.path.join(folder, "item-%d.ics" % i), "w", newline="") as f:
            f.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Celular//Celular//EN\r\nBEGIN:VEVENT\r\n"
                    f"UID:grande-{i}\r\nDTSTAMP:20270101T000000Z\r\nDTSTART:{start}\r\nSUMMARY:Item {i}\r\n"
                    "END:VEVENT\r\nEND:VCALENDAR\r\n")


def fill_address_book(folder, count):
    os.makedirs(folder)
    with open(os.path.join(folder, ".Radicale.props"), "w") as f:
        f.write('{"tag": "VADDRESSBOOK"}')
    for i in range(count):
        with open(os.path.join(folder, "pessoa-%d.vcf" % i), "w", newline="") as f:
            f.write(f"BEGIN:VCARD\r\nVERSION:3.0\r\nUID:pessoa-{i}\r\nFN:Pessoa {i} Souza\r\n"
                    f"N:Souza;Pessoa {i};;;\r\nTEL;TYPE=CELL:+55 11 9999-{i:04d}\r\nEND:VCARD\r\n")


def catalog_names(path):
    """How many of the server's contacts the catalog file holds, each once."""
    with zipfile.ZipFile(path) as z:
        buffer = z.read(z.namelist()[0]).decode("cp1252")
    names = re.findall(r"Pessoa \d+ Souza", buffer)
    return len(set(names))


def agenda_texts(path):
    with zipfile.ZipFile(path) as z:
        lines = z.read("AgendaBuffer.txt").decode("cp1252").split("\r\n")
    return [l[l.index("{") + 1:l.rindex("}")] for l in lines[15:] if l.startswith("[")]


class TraySyncTest(whole.WholeProgramTest):

    def start_radicale(self):
        port = free_port()
        folder = os.path.join(self.scratch, "radicale")
        fill_calendar(os.path.join(folder, "col", "collection-root", USER, "grande"), EVENTS)
        fill_address_book(os.path.join(folder, "col", "collection-root", USER, "contatos"), CONTACTS)
        with open(os.path.join(folder, "users"), "w") as f:
            f.write(f"{USER}:{PASSWORD}\n")
        with open(os.path.join(folder, "config"), "w") as f:
            f.write(f"[server]\nhosts = 127.0.0.1:{port}\n[auth]\ntype = htpasswd\n"
                    f"htpasswd_filename = {folder}/users\nhtpasswd_encryption = plain\n"
                    f"[storage]\nfilesystem_folder = {folder}/col\n[logging]\nlevel = warning\n")
        server = self.spawn(["radicale", "--config", os.path.join(folder, "config")], log="radicale")

        def listening():
            self.assertIsNone(server.poll(), "radicale ended: " + self.log_text("radicale"))
            try:
                socket.create_connection(("127.0.0.1", port), 0.2).close()
                return True
            except OSError:
                return False
        self.wait_for(listening, "radicale to listen")
        return f"http://127.0.0.1:{port}"

    def put_sync_settings(self, origin):
        self.put_settings()
        with open(self.path("Roruza.ini"), "ab") as f:
            f.write((f"[SINCRONIZACAO]\r\nSERVIDOR={origin}/\r\nUSUARIO={USER}\r\n"
                     f"AGENDA_URL={origin}/{USER}/grande/\r\nCATALOGO_URL={origin}/{USER}/contatos/\r\n").encode())

    def answer_password(self, proc):
        dialog = self.wait_window(proc, lambda n: n == "Senha da sincronização", "the password question")
        self.wait_for(lambda: len(set(self.display.grab(dialog))) > 8, "the password question to be drawn")
        self.display.screenshot("sync_password.png")
        self.display.run("xdotool", "windowfocus", dialog.wid)
        self.display.run("xdotool", "type", "--delay", "20", PASSWORD)
        self.press(proc, dialog, "Return", "the password question")

    def test_sincronizar_from_the_tray_brings_the_calendar_and_the_menu_opens_meanwhile(self):
        origin = self.start_radicale()
        self.put_library()
        self.put_sync_settings(origin)
        self.put_agenda(self.nothing_due())
        proc = self.start()
        icon = self.wait_resident(proc)

        self.tray_command(proc, icon, ["Down", "Down", "Down", "Down"])  # "Sincronizar"
        self.answer_password(proc)
        started = time.monotonic()

        # The icon's menu opens while the sync runs, and closes again.
        menu = self.open_tray_menu(proc, icon)
        self.assertIsNone(self.display.top_level(proc.pid, "Informação"), "the sync ended before the menu opened")
        self.display.screenshot("sync_tray_menu_during_sync.png")
        self.display.run("xdotool", "key", "--clearmodifiers", "Escape")
        self.wait_for(lambda: self.current(menu) is None or
                      all(w.wid != menu.wid for w in self.display.visible_windows(proc.pid)), "the menu to close")

        # The end: one message says what came in.
        box = self.wait_for(lambda: self.display.top_level(proc.pid, "Informação"), "the end of the sync", timeout=300)
        took = time.monotonic() - started
        self.wait_for(lambda: len(set(self.display.grab(box))) > 8, "the message to be drawn")
        self.display.screenshot("sync_tray_done.png")
        self.press(proc, box, "Return", "the message")
        print("first sync of %d events from the tray: %.1f s" % (EVENTS, took), file=sys.stderr)

        texts = agenda_texts(self.path(whole.AGENDA_NAME))
        self.assertEqual(len(texts), EVENTS + len(self.nothing_due()))
        self.assertEqual(len(set(texts)), len(texts), "an item came in twice")

        # Then the catalog, which is set up too (without a secret service its password is asked
        # again).
        self.answer_password(proc)
        box = self.wait_for(lambda: self.display.top_level(proc.pid, "Informação"), "the catalog's sync", timeout=300)
        self.wait_for(lambda: len(set(self.display.grab(box))) > 8, "the message to be drawn")
        self.display.screenshot("sync_tray_catalog_done.png")
        self.press(proc, box, "Return", "the message")
        self.assertEqual(catalog_names(self.path("NovoCatalogo.zc")), CONTACTS)

        rc = self.fechar_sistema(proc, icon)
        self.assertEqual(rc, 0, self.log_text("program"))

    def walk_the_agenda_window(self, size):
        """The agenda window's command by keyboard alone: F5, the password, Esc to stop, F5 again."""
        self.display = whole.Display(self, size=size)
        tag = "%dx%d" % size
        origin = self.start_radicale()
        self.put_library()
        self.put_sync_settings(origin)
        self.put_agenda(self.nothing_due())
        proc = self.start()
        icon = self.wait_resident(proc)
        agenda = self.open_agenda(proc, icon)

        def key(*keys):
            self.display.run("xdotool", "windowfocus", agenda.wid)
            self.display.run("xdotool", "key", "--clearmodifiers", *keys)

        key("F5")
        self.answer_password(proc)
        time.sleep(1.5)
        self.display.screenshot("sync_agenda_running_%s.png" % tag)
        # F5 again while it runs does nothing (no second password question); Esc stops it.
        key("F5")
        time.sleep(0.5)
        self.assertIsNone(self.display.top_level(proc.pid, "Senha da sincronização"))
        key("Escape")
        time.sleep(3)
        self.display.screenshot("sync_agenda_cancelled_%s.png" % tag)
        self.assertIsNone(self.display.top_level(proc.pid, "Informação"), "a cancelled sync told an end")
        self.assertIsNone(self.display.top_level(proc.pid, "Erro"), "a cancelled sync told an error")
        self.assertLess(len(agenda_texts(self.path(whole.AGENDA_NAME))), EVENTS)

        key("F5")
        self.answer_password(proc)
        box = self.wait_for(lambda: self.display.top_level(proc.pid, "Informação"), "the end of the sync", timeout=300)
        self.wait_for(lambda: len(set(self.display.grab(box))) > 8, "the message to be drawn")
        self.display.screenshot("sync_agenda_done_%s.png" % tag)
        self.press(proc, box, "Return", "the message")
        texts = agenda_texts(self.path(whole.AGENDA_NAME))
        self.assertEqual(len(texts), EVENTS + len(self.nothing_due()))
        self.assertEqual(len(set(texts)), len(texts), "an item came in twice")
        time.sleep(0.5)
        self.display.screenshot("sync_agenda_after_%s.png" % tag)
        proc.send_signal(whole.signal.SIGTERM)
        self.assertEqual(self.wait_exit(proc, "the program after SIGTERM"), 0)

    def test_the_agenda_window_syncs_and_cancels_by_keyboard_at_1024x768(self):
        self.walk_the_agenda_window((1024, 768))

    def test_the_agenda_window_syncs_and_cancels_by_keyboard_at_640x480(self):
        self.walk_the_agenda_window((640, 480))

    def test_the_catalog_window_brings_the_address_book_by_keyboard(self):
        self.display = whole.Display(self, size=(1024, 768))
        origin = self.start_radicale()
        self.put_library()
        self.put_sync_settings(origin)
        self.put_agenda(self.nothing_due())
        proc = self.start()
        icon = self.wait_resident(proc)
        self.tray_command(proc, icon, ["Down", "Down"])  # "Catálogo ..."
        window = self.wait_window(proc, lambda n: n.startswith("Catalogo de Endere"), "the catalog window")
        self.wait_for(lambda: len(set(self.display.grab(window))) > 8, "the catalog window to be drawn")
        self.display.run("xdotool", "windowfocus", window.wid)
        self.display.run("xdotool", "key", "--clearmodifiers", "F5")
        self.answer_password(proc)
        box = self.wait_for(lambda: self.display.top_level(proc.pid, "Informação"), "the end of the sync", timeout=300)
        self.wait_for(lambda: len(set(self.display.grab(box))) > 8, "the message to be drawn")
        self.display.screenshot("sync_catalog_done.png")
        self.press(proc, box, "Return", "the message")
        time.sleep(0.5)
        self.display.screenshot("sync_catalog_after.png")
        self.assertEqual(catalog_names(self.path("NovoCatalogo.zc")), CONTACTS)
        proc.send_signal(whole.signal.SIGTERM)
        self.assertEqual(self.wait_exit(proc, "the program after SIGTERM"), 0)


def main():
    args = sys.argv[1:]
    while args:
        a = args.pop(0)
        if a in ("--program", "--archive", "--screenshots") and args:
            setattr(whole, a[2:].upper(), os.path.abspath(args.pop(0)))
    if not whole.PROGRAM or not whole.ARCHIVE:
        sys.exit(__doc__)
    if not whole.SCREENSHOTS:
        whole.SCREENSHOTS = os.path.join(os.path.dirname(os.path.dirname(whole.PROGRAM)), "screenshots")
    missing = [t for t in ("radicale", "Xvfb", "trayer", "xdotool", "xwininfo", "xprop", "import") if not shutil.which(t)]
    if missing:
        print("missing tools: " + " ".join(missing), file=sys.stderr)
        sys.exit(77)
    names = [n for n in TraySyncTest.__dict__ if n.startswith("test_")]
    suite = unittest.TestSuite(TraySyncTest(n) for n in names)
    try:
        result = unittest.TextTestRunner(verbosity=2).run(suite)
    finally:
        whole.end_everything()
    sys.exit(0 if result.wasSuccessful() else 1)


if __name__ == "__main__":
    main()
