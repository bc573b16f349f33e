#!/usr/bin/env python3
"""The all-activities grid as a screen reader reads it over an agenda far longer than the screen.

Starts the real program on a private X display, session bus and accessibility bus
(tests/accessibility_harness.py), opens the agenda over 2,502 activities, then "Visualizar" >
"Atividades Gerais" through the menus' accessibility actions, and reads the grid over AT-SPI:
  - the grid publishes as its children the headings and the cells of the rows in sight only;
    a walk of the dialog finds its "Fechar" button past a few hundred objects;
  - the table interface still reads every cell, first row to last, each activity's text where
    it belongs;
  - the cursor moved by a click and by Ctrl+End is announced by a focus event on its cell,
    whose text is the activity's; after a sort (Ctrl+5) the current cell still reads;
  - closed, the agenda's menu bar is found and "Visualizar", opened by its action, reads its items.

    grid_rows_in_sight.py PROGRAM LIBRARY_ARCHIVE

Exit codes: 0 passed, 1 failed, 77 the machine cannot run an accessibility bus (skipped).
"""

import datetime
import os
import sys
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tests"))
import accessibility_harness as base  # noqa: E402

ACTIVITIES = 2502
HEADINGS = ["Nº", "Data", "Hora", "Legenda", "Atividade"]
VISUALIZAR = ["Ir para Data Atual", "Catálogo de Endereços", "Fases da Lua", "Atividades Gerais",
              "Atividades por Período"]
CAPTION = "Visualizar atividades cadastradas"


def text_of(i):
    return f"Atividade {i:05d}"


def write_agenda(work):
    rule = "-" * 61
    colours = ("BRANCA", "AZUL", "VERDE", "AMARELA", "VERMELHA", "LARANJA", "ROSA", "MARROM", "TEAL", "PRETA")
    lines = ["Almanaquia - Koralis Informatica Importacao e Exportacao LTDA", rule, "SENHA=;", rule]
    lines += [f"{c}= [-1]" for c in colours]   # no reminder comes up over the windows
    lines.append("-" * 49 + "[01/01/2020]")
    start = datetime.date(2020, 1, 1)
    # In date and time order, so the grid's list order is the order written.
    for i in range(ACTIVITIES):
        day = (start + datetime.timedelta(days=i // 12)).strftime("%d/%m/%Y")
        lines.append(f"[{day} {8 + i % 12:02d}:00:00]{{{text_of(i)}}}{i % 10 + 1};")
    with zipfile.ZipFile(os.path.join(work, "NovaAgenda.za"), "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("AgendaBuffer.txt", base.cp1252_lines(lines))
    with open(os.path.join(work, "Roruza.ini"), "wb") as f:
        f.write(b"[AGENDA]\r\nINTERVALO=0\r\nAGENDA_DEFAULT=NovaAgenda.za\r\n")


class Grid(base.Checks):
    def __init__(self, session):
        super().__init__(session.t, session.xdo, session.pump)
        self.s = session

    def showing(self, acc):
        return self.t.has_state(acc, self.t.pyatspi.STATE_SHOWING)

    def click(self, acc):
        e = acc.queryComponent().getExtents(self.t.pyatspi.DESKTOP_COORDS)
        self.xdo(["mousemove", "--sync", str(e.x + min(e.width // 2, 30)), str(e.y + e.height // 2), "click", "1"])

    def open_grid(self, agenda):
        t = self.t
        bar = t.find(agenda, lambda a: t.role(a) == "menu bar")
        menu = next(m for m in t.children(bar) if t.name(m) == "Visualizar")
        base.open_menu_items(t, menu, self.s.wait_for)
        popup = next(c for c in t.children(menu) if t.role(c) in base.POPUP_ROLES)
        # A click: the item opens a modal dialog, and its action would answer only once it closes.
        self.click(next(a for a in t.children(popup) if t.name(a) == "Atividades Gerais"))
        dialog = self.s.wait_for("the all-activities window", lambda: next(
            (w for w in t.windows() if t.name(w) == CAPTION and self.showing(w)), None))
        grid = self.s.wait_for("the grid", lambda: next(
            (a for a in t.children(dialog) if t.role(a) == "table"), None))
        self.s.wait_for("the filled grid", lambda: grid.queryTable().nRows == ACTIVITIES)
        return dialog, grid

    def rows_in_sight(self, grid, what):
        rows = base.table_children_rows(self.t, grid)
        self.expect(rows and len(rows) < 120, f"{what}: the grid publishes the cells of {len(rows)} rows as children")
        if rows:
            self.expect(max(rows) - min(rows) + 1 == len(rows), f"{what}: rows out of order {sorted(rows)[:8]}")
        return rows

    # --- the steps ---

    def children_in_sight(self, dialog, grid):
        t = self.t
        rows = self.rows_in_sight(grid, "at the top")
        self.expect(min(rows, default=-1) == 0, f"the rows in sight at the top start at {min(rows, default=-1)}")
        children = t.children(grid)
        headings = [t.name(c) for c in children if t.role(c) in ("column header", "table column header")]
        self.expect(headings == HEADINGS, f"the grid's headings read {headings}")
        cells = [t.name(c) for c in children if t.role(c) in ("table cell", "cell")]
        self.expect(cells[:5] == ["0", "01/01/2020", "08:00:00", cells[3] if cells else "", text_of(0)],
                    f"the first row in sight reads {cells[:5]}")
        walked = 0
        found = None
        for acc, _ in t.walk(dialog):
            walked += 1
            if t.role(acc) == "push button" and t.name(acc).replace("&", "") == "Fechar":
                found = acc
                break
        self.expect(found is not None and walked < 1000, f"\"Fechar\" found after a walk of {walked} objects")

    def every_cell(self, grid):
        t = self.t
        iface = grid.queryTable()
        self.expect(iface.nRows == ACTIVITIES and iface.nColumns == len(HEADINGS),
                    f"the table interface reads {iface.nRows} x {iface.nColumns}")
        read = 0
        for r in range(iface.nRows):
            for c in range(iface.nColumns):
                cell = iface.getAccessibleAt(r, c)
                if cell is None:
                    continue
                name = t.name(cell)
                if c == 4 and name != text_of(r):
                    self.failures.append(f"the activity of row {r} reads {name!r}")
                    return
                read += 1
        self.expect(read == ACTIVITIES * len(HEADINGS), f"read {read} cells of {ACTIVITIES * len(HEADINGS)}")

    def current_cell(self, grid):
        t = self.t
        iface = grid.queryTable()
        heard = base.FocusEvents(self.s)
        last = text_of(ACTIVITIES - 1)
        try:
            self.click(iface.getAccessibleAt(2, 4))
            self.s.wait_for("the focus on the clicked activity", lambda: any(n == text_of(2) for _, n in heard.heard))
            self.xdo(["key", "--clearmodifiers", "ctrl+End"])
            self.s.wait_for("the focus on the last activity after Ctrl+End",
                            lambda: heard.heard and heard.heard[-1][1] == last)
            rows = self.rows_in_sight(grid, "after Ctrl+End")
            self.expect(ACTIVITIES - 1 in rows, f"the rows in sight at the end are {sorted(rows)[:1]}...{sorted(rows)[-1:]}")
            # Sorted by the text, descending first: the last activity comes to the top, still
            # the current one.
            heard.heard.clear()
            self.xdo(["key", "--clearmodifiers", "ctrl+5"])
            self.s.wait_for("the grid sorted by the activity",
                            lambda: t.name(iface.getAccessibleAt(0, 4)) == last)
            current = next((r for r in range(20) if iface.isRowSelected(r)), None)
            self.expect(current == 0, f"after the sort the selected row is {current}")
            self.expect(t.name(iface.getAccessibleAt(0, 4)) == last, "the current cell does not read its activity")
        except base.Failure as e:
            self.failures.append(f"{e}; heard {heard.heard[-4:]}")
        finally:
            heard.stop()

    def close_then_agenda_menu(self, dialog, agenda):
        t = self.t
        button = base.PublishedTree.find(t, dialog, lambda a: t.role(a) == "push button"
                                         and t.name(a).replace("&", "") == "Fechar")
        t.press(button)
        self.s.wait_for("the grid to close", lambda: not self.showing(dialog))
        bar = t.find(agenda, lambda a: t.role(a) == "menu bar")
        menu = next((m for m in t.children(bar) if t.name(m) == "Visualizar"), None) if bar else None
        if not self.expect(menu is not None, "no menu \"Visualizar\" after the grid was read"):
            return
        items = base.open_menu_items(t, menu, self.s.wait_for)
        self.expect(items == VISUALIZAR, f"the pop-up menu \"Visualizar\" reads {items}")
        base.show_menu(menu)


def run(program, archive, dump):
    def check(s):
        t = s.t
        s.open_from_launcher("Roruza ...")
        agenda = s.wait_for("the agenda window", lambda: t.window_named(
            lambda n: n.startswith("Almanaquia ") and n.endswith(" - NovaAgenda.za")))
        checks = Grid(s)
        dialog, grid = checks.open_grid(agenda)
        if dump:
            t.dump(dialog)
            return 0
        steps = [lambda: checks.children_in_sight(dialog, grid), lambda: checks.every_cell(grid),
                 lambda: checks.current_cell(grid), lambda: checks.close_then_agenda_menu(dialog, agenda)]
        if not checks.run_steps(steps):
            return 1
        base.log("the grid publishes the rows in sight; every cell, the current cell and the menus read")
        return 0

    return base.run_session(program, archive, "almanaquia-grid-sight-", write_agenda, check)


if __name__ == "__main__":
    sys.exit(base.main(sys.argv, run, __doc__))
