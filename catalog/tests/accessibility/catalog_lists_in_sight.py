#!/usr/bin/env python3
"""The catalog's lists as a screen reader reads them over a catalog far longer than the screen.

Starts the real program on a private X display, session bus and accessibility bus
(tests/accessibility_harness.py), opens the catalog window from the launcher over 1,500 persons
and 2 companies and reads it over AT-SPI:
  - each list publishes as its children the headings and the cells of the rows in sight only,
    in the details view and in the icon views; a walk of the whole window stays small;
  - the table interface still reads any cell, first to last; after every cell was read that
    way the menu bar is found and its "Arquivos" menu, opened by its accessibility action,
    reads its items;
  - the cursor moved by the keyboard is announced by a focus event on its cell, whose text is
    the entry's name, the children follow the rows scrolled into sight, and after a sort by a
    heading click the current cell still reads.

    catalog_lists_in_sight.py PROGRAM LIBRARY_ARCHIVE

Exit codes: 0 passed, 1 failed, 77 the machine cannot run an accessibility bus (skipped).
"""

import os
import sys
import time
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tests"))
import accessibility_harness as base  # noqa: E402

PERSONS = 1500
COMPANIES = 2
COLUMNS = 33
ARQUIVOS = ["Novo", "Abrir", "Anexar", "Salvar", "Salvar Como", "Sincronizar", "Importar (.ace) ...",
            "Importar Contatos (.csv) ...", "Importar vCard (.vcf) ...", "Exportar vCard (.vcf) ...",
            "Proteger Arquivo", "Desproteger Arquivo", "Imprimir Catálogo ...", "Fechar"]


def person_name(i):
    return f"PESSOA {i:04d}"


def write_catalog(work):
    def line(fields):
        return "|" + "".join(f + "|" for f in fields)

    lines = ["BIG Catalogo - Koralis Informatica Importacao e Exportacao LTDA", "-" * 61,
             "SENHA=;", "-" * 49 + "[20/05/2000]"]
    for i in range(PERSONS + COMPANIES):
        f = [""] * 32
        person = i < PERSONS
        f[0] = person_name(i) if person else f"EMPRESA {i}"
        # The EXTRA column runs against the names: sorted by it, the last person comes first.
        f[1], f[2], f[4], f[14], f[15], f[31] = ("1" if person else "0"), f"X{PERSONS - i:04d}", "0", \
            "Porto Alegre", "RS", "15/03/1999"
        lines.append(line(f))
    with zipfile.ZipFile(os.path.join(work, "NovoCatalogo.zc"), "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("CatalogoBuffer.TXT", "".join(l + "\r\n" for l in lines).encode("cp1252"))
    with open(os.path.join(work, "Roruza.ini"), "wb") as f:
        f.write(b"[AGENDA]\r\nINTERVALO=0\r\n[CATALOGO]\r\nCATALOGO_DEFAULT=NovoCatalogo.zc\r\n")


class InSight(base.Checks):
    def __init__(self, session):
        super().__init__(session.t, session.xdo, session.pump)
        self.s = session

    def showing(self, acc):
        return self.t.has_state(acc, self.t.pyatspi.STATE_SHOWING)

    def persons_list(self, window, roles):
        t = self.t
        return self.s.wait_for(f"the persons list as a {'/'.join(roles)}", lambda: next(
            (a for a, _ in t.walk(window, max_depth=12) if t.role(a) in roles
             and t.name(a) == "Pessoa Física" and self.showing(a)), None))

    def rows_in_sight(self, table, what):
        """The rows the table publishes: a run in sight, far fewer than it holds."""
        t = self.t
        rows = base.table_children_rows(t, table)
        n = table.queryTable().nRows
        self.expect(rows and len(rows) < 120 and len(rows) < n,
                    f"{what} publishes the cells of {len(rows)} of its {n} rows as children")
        if rows:
            self.expect(max(rows) - min(rows) + 1 == len(rows), f"{what} publishes rows out of order: {sorted(rows)[:8]}")
        return rows

    def click(self, acc):
        e = acc.queryComponent().getExtents(self.t.pyatspi.DESKTOP_COORDS)
        self.xdo(["mousemove", "--sync", str(e.x + min(e.width // 2, 30)), str(e.y + e.height // 2), "click", "1"])

    # --- the steps ---

    def children_in_sight(self, window):
        t = self.t
        table = self.persons_list(window, ("tree",))
        rows = self.rows_in_sight(table, "the details view")
        self.expect(min(rows, default=-1) == 0, f"the rows in sight at the top start at {min(rows, default=-1)}")
        headings = [t.name(c) for c in t.children(table) if t.role(c) in ("column header", "table column header")]
        self.expect(len(headings) == COLUMNS and headings[0] == "Nome",
                    f"the details view's headings read {headings[:4]}... ({len(headings)})")
        first = [t.name(c) for c in t.children(table) if t.role(c) not in ("column header", "table column header")][:2]
        self.expect(first == [person_name(0), "1"], f"the first cells in sight read {first}")
        # The whole window: two lists of a few dozen rows each, not 1,500 rows of 33 cells.
        visited = sum(1 for _ in t.walk(window))
        self.expect(visited < 10 * COLUMNS * 60, f"a walk of the catalog window visits {visited} objects")

    def every_cell_then_menu(self, window):
        t = self.t
        table = self.persons_list(window, ("tree",))
        iface = table.queryTable()
        self.expect(iface.nRows == PERSONS and iface.nColumns == COLUMNS,
                    f"the table interface reads {iface.nRows} x {iface.nColumns}")
        read = 0
        for r in range(iface.nRows):
            for c in range(iface.nColumns):
                cell = iface.getAccessibleAt(r, c)
                if cell is not None:
                    name = t.name(cell)
                    if c == 0 and name != person_name(r):
                        self.failures.append(f"the cell of row {r} reads {name!r}")
                        return
                    read += 1
        self.expect(read == PERSONS * COLUMNS, f"read {read} cells of {PERSONS * COLUMNS}")
        bar = t.find(window, lambda a: t.role(a) == "menu bar")
        if not self.expect(bar is not None, "no menu bar after the cells were read"):
            return
        menu = next((m for m in t.children(bar) if t.name(m) == "Arquivos"), None)
        if not self.expect(menu is not None, "no menu \"Arquivos\""):
            return
        items = base.open_menu_items(t, menu, self.s.wait_for)
        self.expect(items == ARQUIVOS, f"the pop-up menu \"Arquivos\" reads {items}")
        base.show_menu(menu)   # the same action closes it

    def current_cell(self, window):
        t = self.t
        table = self.persons_list(window, ("tree",))
        iface = table.queryTable()
        heard = base.FocusEvents(self.s)
        try:
            self.click(iface.getAccessibleAt(1, 0))
            self.s.wait_for("the focus on the clicked row's name",
                            lambda: any(name == person_name(1) for _, name in heard.heard))
            self.xdo(["key", "--clearmodifiers", "ctrl+End"])
            last = person_name(PERSONS - 1)
            self.s.wait_for("the focus on the last row's name after Ctrl+End",
                            lambda: heard.heard and heard.heard[-1][1] == last)
        except base.Failure as e:
            self.failures.append(f"{e}; heard {heard.heard[-4:]}")
            return
        finally:
            heard.stop()
        rows = self.rows_in_sight(table, "the details view scrolled to its end")
        self.expect(PERSONS - 1 in rows, f"the rows in sight at the end are {min(rows, default=-1)} to {max(rows, default=-1)}")
        self.expect(t.name(iface.getAccessibleAt(PERSONS - 1, 0)) == last, "the current cell does not read its name")

    def icon_views(self, window):
        t = self.t
        for style in ("Icones Grandes", "Icones Pequenos", "Lista", "Detalhes"):
            button = self.find(window, lambda a: t.role(a) == "check box" and t.name(a) == style)
            if not self.expect(button is not None, f"no view button {style!r}"):
                continue
            t.press(button)
            if style == "Detalhes":
                self.persons_list(window, ("tree",))
                continue
            table = self.persons_list(window, ("list",))
            # The icons are laid out in batches: the children come once the first are placed.
            self.s.wait_for(f"the items of the view {style!r}", lambda: t.children(table))
            rows = self.rows_in_sight(table, f"the view {style!r}")
            names = [t.name(c) for c in t.children(table)]
            self.expect(names == [person_name(r) for r in sorted(rows)],
                        f"the view {style!r} publishes {names[:3]}... for its rows {sorted(rows)[:3]}...")

    def find(self, root, predicate):
        t = self.t
        stack = [root]
        while stack:
            acc = stack.pop()
            if predicate(acc):
                return acc
            if acc is not root and t.role(acc) in ("tree", "list", "table"):
                continue
            stack.extend(reversed(t.children(acc)))
        return None

    def sorted_current(self, window):
        t = self.t
        table = self.persons_list(window, ("tree",))
        iface = table.queryTable()
        heading = next((h for h in (iface.getColumnHeader(c) for c in range(iface.nColumns))
                        if h is not None and t.name(h) == "Extra"), None)
        if not self.expect(heading is not None, "no heading \"Extra\""):
            return
        self.click(heading)
        self.s.wait_for("the persons sorted by EXTRA",
                        lambda: t.name(iface.getAccessibleAt(0, 0)) == person_name(PERSONS - 1))
        # The current entry kept its place in the order; its cell reads it where it went.
        current = next((r for r in range(iface.nRows) if iface.isRowSelected(r)), None)
        self.expect(current is not None and t.name(iface.getAccessibleAt(current, 0)) == person_name(PERSONS - 1),
                    f"after the sort the selected row is {current}")


def run(program, archive, dump):
    def check(s):
        t = s.t
        s.open_from_launcher("Catálogo ...")
        window = s.wait_for("the catalog window", lambda: t.window_named(
            lambda n: n.startswith("Catalogo de Endereços ") and n.endswith(" - NovoCatalogo.zc")))
        s.wait_for("the loaded catalog", lambda: InSight(s).persons_list(window, ("tree",)).queryTable().nRows == PERSONS)
        if dump:
            t.dump(window)
            return 0
        checks = InSight(s)
        steps = [lambda: checks.children_in_sight(window), lambda: checks.every_cell_then_menu(window),
                 lambda: checks.current_cell(window), lambda: checks.icon_views(window),
                 lambda: checks.sorted_current(window)]
        if not checks.run_steps(steps):
            return 1
        base.log("the lists publish the rows in sight; every cell, the menus and the current cell read")
        return 0

    return base.run_session(program, archive, "almanaquia-catalog-sight-", write_catalog, check)


if __name__ == "__main__":
    sys.exit(base.main(sys.argv, run, __doc__))
