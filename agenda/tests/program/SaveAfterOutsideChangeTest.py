#!/usr/bin/env python3
"""The agenda window's "Salvar" after a real command-line import into the same file, in the
real program under Xvfb with a notification area: the imported activities stay in the file,
the unsaved edit goes to the conflict copy, and the user is told where.

Usage: SaveAfterOutsideChangeTest.py --program PATH --archive AgBiblioteca.kor [--screenshots DIR]
(the whole-program test's own helpers and options)."""
import glob
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "app", "tests"))
import WholeProgramTest as whole  # noqa: E402


def calendar(path, count):
    lines = ["BEGIN:VCALENDAR", "VERSION:2.0", "PRODID:-//teste//PT"]
    for i in range(count):
        lines += ["BEGIN:VEVENT", "UID:fora-%d@teste" % i, "DTSTAMP:20270101T000000Z",
                  "DTSTART:202703%02dT090000" % (1 + i), "SUMMARY:Importada %d" % i, "END:VEVENT"]
    lines.append("END:VCALENDAR")
    with open(path, "w", newline="") as f:
        f.write("\r\n".join(lines) + "\r\n")


class SaveAfterOutsideChange(whole.WholeProgramTest):
    def test_salvar_after_an_outside_import_keeps_both_sides(self):
        _, proc, icon = self.start_resident_with_nothing_due()
        agenda = self.open_agenda(proc, icon)
        self.add_activity(agenda, "Editada na janela")

        # Another program (the command line, for real) adds five activities to the same file.
        ics = os.path.join(self.scratch, "fora.ics")
        calendar(ics, 5)
        env = dict(os.environ, TMPDIR=self.tmpdir)
        done = subprocess.run([whole.PROGRAM, "agenda", "import-ics", ics, whole.AGENDA_NAME], cwd=self.workdir,
                              env=env, capture_output=True, text=True, timeout=60)
        self.assertEqual(done.returncode, 0, done.stderr)

        # "Salvar": the third command of the first menu.
        self.menu_command(proc, agenda, ["Down", "Down", "Down"], "the agenda window")
        box = self.wait_window(proc, lambda n: n == "Informação", "the message about the conflict copy")
        self.wait_for(lambda: len(set(self.display.grab(box))) > 8, "the message to be drawn")
        self.display.screenshot("save_after_outside_change.png")
        self.press(proc, box, "Return", "the message about the conflict copy")

        listed = subprocess.run([whole.PROGRAM, "agenda", "list", whole.AGENDA_NAME], cwd=self.workdir, env=env,
                                capture_output=True, text=True, timeout=60)
        self.assertEqual(listed.stdout.count("Importada"), 5, listed.stdout)
        self.assertNotIn("Editada na janela", listed.stdout)
        copies = glob.glob(self.path("NovaAgenda (alterações não gravadas *).za"))
        self.assertEqual(len(copies), 1, os.listdir(self.workdir))
        copy = subprocess.run([whole.PROGRAM, "agenda", "list", copies[0]], cwd=self.workdir, env=env,
                              capture_output=True, text=True, timeout=60)
        self.assertIn("Editada na janela", copy.stdout)
        self.assertNotIn("Importada", copy.stdout)


if __name__ == "__main__":
    whole.main()
