#!/usr/bin/env python3
"""How long a screen reader's client takes to find the menus after it has read every cell of a
big list: the catalog window over 2,002 entries and the all-activities grid over 25,002 rows.

Usage: AccessibleTreeBenchmark.py PROGRAM LIBRARY_ARCHIVE [--part catalog|grid] [--entries N]
                                  [--activities N]

Not a test: it prints wall-clock times (and the program's resident memory around the read of
every cell). Each part runs the real program on a private X display,
session bus and accessibility bus (tests/accessibility_harness.py) and reads it over AT-SPI as a
client does, with no client-side cache:
  - before any cell is read, and again after every cell was read through the table interface:
    the walk from the window to its menu bar (depth first, as a client searches a window), the
    count of objects that walk visited, and the time from pressing a menu (its accessibility
    action) until every item of the pop-up menu has been read;
  - the walk to the status bar, which comes after the lists, and the walk of the whole window
    (what a search for something the window does not hold costs);
  - for the grid, which sits in a dialog without menus: the walk to the dialog's "Fechar"
    button, then the agenda window's menu bar and pop-up menu once the dialog is closed.
"""

import argparse
import datetime
import os
import subprocess
import sys
import time
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests"))
import accessibility_harness as h  # noqa: E402

# Reading 125,000 cells over D-Bus takes minutes: the run gets the time it needs.
h.RUN_BUDGET = 3600.0
h.RUN_DEADLINE = time.monotonic() + h.RUN_BUDGET
h.STEP_TIMEOUT = 600.0


def catalog_bytes(persons, companies):
    def line(fields):
        return "|" + "".join(f + "|" for f in fields)

    lines = ["BIG Catalogo - Koralis Informatica Importacao e Exportacao LTDA", "-" * 61,
             "SENHA=;", "-" * 49 + "[20/05/2000]"]
    for i in range(persons + companies):
        f = [""] * 32
        person = i < persons
        f[0] = f"PESSOA {i:05d}" if person else f"EMPRESA {i:05d}"
        f[1], f[2], f[4], f[14], f[15], f[31] = ("1" if person else "0"), f"X{i}", "0", "Porto Alegre", "RS", \
            "15/03/1999"
        lines.append(line(f))
    return "".join(l + "\r\n" for l in lines).encode("cp1252")


def agenda_bytes(activities):
    rule = "-" * 61
    colours = ("BRANCA", "AZUL", "VERDE", "AMARELA", "VERMELHA", "LARANJA", "ROSA", "MARROM", "TEAL", "PRETA")
    lines = ["Almanaquia - Koralis Informatica Importacao e Exportacao LTDA", rule, "SENHA=;", rule]
    lines += [f"{c}= [-1]" for c in colours]
    lines.append("-" * 49 + "[01/01/2020]")
    start = datetime.date(2020, 1, 1)
    for i in range(activities):
        day = (start + datetime.timedelta(days=i // 12)).strftime("%d/%m/%Y")
        lines.append(f"[{day} {8 + i % 12:02d}:00:00]{{Atividade {i:05d}}}{i % 10 + 1};")
    return h.cp1252_lines(lines)


class Timer:
    def __init__(self, session):
        self.s = session
        self.t = session.t

    def walk_to(self, root, predicate):
        """Depth first from root, as PublishedTree.find: (the object, objects visited, seconds)."""
        started = time.monotonic()
        visited = 0
        for acc, _ in self.t.walk(root):
            visited += 1
            if predicate(acc):
                return acc, visited, time.monotonic() - started
        return None, visited, time.monotonic() - started

    def menu_bar(self, window, label):
        t = self.t
        bar, visited, seconds = self.walk_to(window, lambda a: t.role(a) == "menu bar")
        h.log(f"{label}: menu bar found in {seconds:.3f} s after {visited} objects")
        return bar

    def popup(self, bar, menu_name, label):
        t = self.t
        menu = next((m for m in t.children(bar) if t.name(m) == menu_name), None)
        if menu is None:
            raise h.Failure(f"no menu {menu_name!r}")
        started = time.monotonic()
        self.show_menu(menu)

        def items():
            # The items of a menu read as showing whether it is open or not: the pop-up itself
            # tells.
            popup = next((c for c in t.children(menu) if t.role(c) in ("menu", "popup menu")), None)
            if popup is None or not t.has_state(popup, t.pyatspi.STATE_SHOWING):
                return []
            return [t.name(a) for a, _ in t.walk(popup) if t.role(a) in h.MENU_ITEM_ROLES]

        names = self.s.wait_for(f"the items of {menu_name!r}", items)
        h.log(f"{label}: pop-up menu {menu_name!r} opened and its {len(names)} items read in "
              f"{time.monotonic() - started:.3f} s")
        self.close_popup(menu, items)

    def show_menu(self, menu):
        """The menu's own action that opens it (a menu bar's item offers it beside "Press")."""
        action = menu.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        wanted = next((n for n in names if n.replace(" ", "").lower() == "showmenu"), None)
        action.doAction(names.index(wanted) if wanted else 0)

    def close_popup(self, menu, items):
        self.s.xdo(["key", "--clearmodifiers", "Escape"])
        deadline = time.monotonic() + 5
        while items() and time.monotonic() < deadline:
            time.sleep(0.2)
        if items():
            # Without a window manager the pop-up may not hold the keyboard: a click away from it.
            self.s.xdo(["mousemove", "--sync", "1", "1", "click", "1"])
            deadline = time.monotonic() + 5
            while items() and time.monotonic() < deadline:
                time.sleep(0.2)
        if items():
            self.show_menu(menu)
            deadline = time.monotonic() + 5
            while items() and time.monotonic() < deadline:
                time.sleep(0.2)
        if items():
            h.log("  (the pop-up menu stays open)")

    def whole_walk(self, root, label):
        """Every object below root, as a search for something the window does not hold."""
        _, visited, seconds = self.walk_to(root, lambda a: False)
        h.log(f"{label}: whole window walked in {seconds:.3f} s, {visited} objects")

    def resident_kib(self):
        with open(f"/proc/{self.s.program.pid}/status") as f:
            return next((int(l.split()[1]) for l in f if l.startswith("VmRSS:")), -1)

    def read_cells(self, table, label):
        t = self.t
        iface = table.queryTable()
        rows, columns = iface.nRows, iface.nColumns
        rss_before = self.resident_kib()
        started = time.monotonic()
        read = 0
        for r in range(rows):
            for c in range(columns):
                cell = iface.getAccessibleAt(r, c)
                if cell is not None:
                    t.name(cell)
                    read += 1
        h.log(f"{label}: read {read} cells ({rows} rows x {columns} columns) in {time.monotonic() - started:.1f} s; "
              f"the program's resident memory {rss_before} -> {self.resident_kib()} KiB")


def catalog_part(program, archive, entries):
    def prepare(work):
        with zipfile.ZipFile(os.path.join(work, "NovoCatalogo.zc"), "w", zipfile.ZIP_DEFLATED) as z:
            z.writestr("CatalogoBuffer.TXT", catalog_bytes(entries - 2, 2))
        with open(os.path.join(work, "Roruza.ini"), "wb") as f:
            f.write(b"[AGENDA]\r\nINTERVALO=0\r\n[CATALOGO]\r\nCATALOGO_DEFAULT=NovoCatalogo.zc\r\n")

    def check(s):
        t = s.t
        s.open_from_launcher("Catálogo ...")
        window = s.wait_for("the catalog window", lambda: t.window_named(
            lambda n: n.startswith("Catalogo de Endereços ") and n.endswith(" - NovoCatalogo.zc")))
        timer = Timer(s)
        table = s.wait_for("the persons list", lambda: next(
            (a for a, _ in t.walk(window, max_depth=12) if t.role(a) in ("tree", "tree table", "table")
             and t.name(a) == "Pessoa Física" and t.has_state(a, t.pyatspi.STATE_SHOWING)), None))
        s.wait_for("the loaded catalog", lambda: table.queryTable().nRows == entries - 2)
        for when in ("before the cells are read", "after every cell was read"):
            if when.startswith("after"):
                timer.read_cells(table, f"catalog of {entries}")
            label = f"catalog of {entries}, {when}"
            bar = timer.menu_bar(window, label)
            timer.popup(bar, "Arquivos", label)
            status, visited, seconds = timer.walk_to(window, lambda a: t.role(a) == "status bar")
            h.log(f"{label}: status bar (below the lists) found in {seconds:.3f} s after {visited} objects")
            timer.whole_walk(window, label)
        return 0

    return h.run_session(program, archive, "almanaquia-a11y-bench-", prepare, check)


def grid_part(program, archive, activities):
    def prepare(work):
        with zipfile.ZipFile(os.path.join(work, "NovaAgenda.za"), "w", zipfile.ZIP_DEFLATED) as z:
            z.writestr("AgendaBuffer.txt", agenda_bytes(activities))
        with open(os.path.join(work, "Roruza.ini"), "wb") as f:
            f.write(b"[AGENDA]\r\nINTERVALO=0\r\nAGENDA_DEFAULT=NovaAgenda.za\r\n")

    def check(s):
        t = s.t
        s.open_from_launcher("Roruza ...")
        agenda = s.wait_for("the agenda window", lambda: t.window_named(
            lambda n: n.startswith("Almanaquia ") and n.endswith(" - NovaAgenda.za")))
        timer = Timer(s)
        label = f"grid of {activities}"
        bar = timer.menu_bar(agenda, "agenda, before the grid is opened")
        timer.popup(bar, "Visualizar", "agenda, before the grid is opened")
        menu = next(m for m in t.children(bar) if t.name(m) == "Visualizar")
        t.press(menu)
        item = s.wait_for("the item \"Atividades Gerais\"", lambda: next(
            (a for a, _ in t.walk(menu) if t.name(a) == "Atividades Gerais"
             and t.has_state(a, t.pyatspi.STATE_SHOWING)), None))
        # A click: the item opens a modal dialog, and its action would answer only once it closes.
        e = item.queryComponent().getExtents(t.pyatspi.DESKTOP_COORDS)
        s.xdo(["mousemove", "--sync", str(e.x + e.width // 2), str(e.y + e.height // 2), "click", "1"])
        dialog = s.wait_for("the all-activities window", lambda: next(
            (w for w in t.windows() if t.name(w) == "Visualizar atividades cadastradas"
             and t.has_state(w, t.pyatspi.STATE_SHOWING)), None))
        grid = s.wait_for("the grid", lambda: next(
            (a for a in t.children(dialog) if t.role(a) == "table"), None))
        s.wait_for("the filled grid", lambda: grid.queryTable().nRows == activities)
        is_close = lambda a: t.role(a) == "push button" and t.name(a).replace("&", "") == "Fechar"
        for when in ("before the cells are read", "after every cell was read"):
            if when.startswith("after"):
                timer.read_cells(grid, label)
            button, visited, seconds = timer.walk_to(dialog, is_close)
            h.log(f"{label}, {when}: \"Fechar\" found in {seconds:.3f} s after {visited} objects")
            timer.whole_walk(dialog, f"{label}, {when}")
        t.press(button)
        s.wait_for("the grid to close", lambda: not t.has_state(dialog, t.pyatspi.STATE_SHOWING))
        bar = timer.menu_bar(agenda, f"agenda, after every cell of the {label} was read")
        timer.popup(bar, "Visualizar", f"agenda, after every cell of the {label} was read")
        return 0

    return h.run_session(program, archive, "almanaquia-a11y-bench-", prepare, check)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("archive")
    parser.add_argument("--part", choices=("catalog", "grid"))
    parser.add_argument("--entries", type=int, default=2002)
    parser.add_argument("--activities", type=int, default=25002)
    args = parser.parse_args()
    program, archive = os.path.abspath(args.program), os.path.abspath(args.archive)
    if args.part is None:
        # One part per process: pyatspi keeps the buses it found when first loaded.
        code = 0
        for part in ("catalog", "grid"):
            code |= subprocess.run([sys.executable, os.path.abspath(__file__), program, archive, "--part", part,
                                    "--entries", str(args.entries), "--activities", str(args.activities)]).returncode
        return code
    try:
        if args.part == "catalog":
            return catalog_part(program, archive, args.entries)
        return grid_part(program, archive, args.activities)
    except h.Skip as e:
        h.log("SKIP:", e)
        return h.SKIP
    except h.Failure as e:
        h.log("FAIL:", e)
        return 1


if __name__ == "__main__":
    sys.exit(main())
