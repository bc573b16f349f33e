#!/usr/bin/env python3
"""The catalog window used as a person does, in the real program on a small screen.

Starts the real program on a private X display (640x480, then 800x600), session bus and
accessibility bus (tests/accessibility_harness.py), opens the catalog window from the launcher
over a catalog of 300 persons and a few companies, and uses it from outside: both windows open
inside the screen; a click on a column heading sorts the list, shows the arrow and writes the
order into Roruza.ini, a second click reverses it; Shift+F10 opens the lists' pop-up menu;
"Anexar" is answered OK in the real message box and a bare name typed into its chooser
appends that catalog; a screen reader's client reads every cell of the persons list and a
contact is then removed ("Remover  Contato", answered "Sim") without the window freezing; the
entry window's "Pessoa Jurídica" radio, set through the accessibility Toggle action, shows the
company fields.

    catalog_window_use.py PROGRAM LIBRARY_ARCHIVE [--dump]

With ALMANAQUIA_SHOTS naming a folder, a screenshot of each step is kept there.
Exit codes: 0 passed, 1 failed, 77 the machine cannot run an accessibility bus (skipped).
"""

import os
import subprocess
import sys
import time
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tests"))
import accessibility_harness as base  # noqa: E402

PERSONS = 300
COMPANIES = 4
APPENDED = 3
LONG = " DE OLIVEIRA ALBUQUERQUE CAVALCANTI"   # every third name is long


def catalog_bytes(entries):
    def line(fields):
        return "|" + "".join(f + "|" for f in fields)

    lines = ["BIG Catalogo - Koralis Informatica Importacao e Exportacao LTDA", "-" * 61,
             "SENHA=;", "-" * 49 + "[20/05/2000]"]
    for nome, kind, extra, cidade in entries:
        f = [""] * 32
        f[0], f[1], f[2], f[4], f[14], f[15], f[31] = nome, kind, extra, "0", cidade, "RS", "15/03/1999"
        lines.append(line(f))
    return "".join(l + "\r\n" for l in lines).encode("cp1252")


def write_catalogs(work):
    # The EXTRA column runs against the names: sorted by it, the last name comes first.
    persons = [(f"PESSOA {i:03d}" + (LONG if i % 3 == 1 else ""), "1",
                f"X{PERSONS - i:03d}", "Porto Alegre") for i in range(PERSONS)]
    companies = [(f"EMPRESA {i}", "0", "", "Canoas") for i in range(COMPANIES)]
    with zipfile.ZipFile(os.path.join(work, "NovoCatalogo.zc"), "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("CatalogoBuffer.TXT", catalog_bytes(persons + companies))
    appended = [(f"ANEXO {i}", "1", "", "Gravataí") for i in range(APPENDED)]
    with zipfile.ZipFile(os.path.join(work, "outro.zc"), "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("CatalogoBuffer.TXT", catalog_bytes(appended))
    with open(os.path.join(work, "Roruza.ini"), "wb") as f:
        f.write(b"[AGENDA]\r\nINTERVALO=0\r\n[CATALOGO]\r\nCATALOGO_DEFAULT=NovoCatalogo.zc\r\n")


def ini_value(work, key):
    with open(os.path.join(work, "Roruza.ini"), "rb") as f:
        for raw in f.read().decode("cp1252").splitlines():
            if raw.upper().startswith(key.upper() + "="):
                return raw.split("=", 1)[1]
    return None


class Use(base.Checks):
    def __init__(self, session, screen):
        super().__init__(session.t, session.xdo, session.pump)
        self.s = session
        self.screen = screen

    # --- helpers ---

    TABLES = ("tree table", "table", "tree", "list")

    def walk(self, root):
        """The tree below root, without the rows of the lists: a list of hundreds of rows
        would make every search read all its cells."""
        t = self.t
        stack = [root]
        while stack:
            acc = stack.pop()
            yield acc
            if acc is not root and t.role(acc) in self.TABLES:
                continue
            stack.extend(reversed(t.children(acc)))

    def find(self, root, predicate):
        return next((a for a in self.walk(root) if predicate(a)), None)

    def find_all(self, root, predicate):
        return [a for a in self.walk(root) if predicate(a)]

    def shot(self, name):
        folder = os.environ.get("ALMANAQUIA_SHOTS")
        if not folder:
            return
        os.makedirs(folder, exist_ok=True)
        path = os.path.join(folder, f"{self.screen[0]}x{self.screen[1]}-{name}.png")
        subprocess.run(["import", "-window", "root", path], env=self.s.env, check=False, timeout=30,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def extents(self, acc):
        e = acc.queryComponent().getExtents(self.t.pyatspi.DESKTOP_COORDS)
        return e.x, e.y, e.width, e.height

    def click(self, acc, button="1", repeat=1):
        x, y, w, h = self.extents(acc)
        self.xdo(["mousemove", "--sync", str(x + w // 2), str(y + h // 2)])
        self.xdo(["click", "--repeat", str(repeat), "--delay", "60", button])

    def showing(self, acc):
        return self.t.has_state(acc, self.t.pyatspi.STATE_SHOWING)

    def status_reads(self, window, text):
        t = self.t
        bar = self.find(window, lambda a: t.role(a) == "status bar")
        return bar is not None and any(t.name(a) == text for a in self.walk(bar))

    def persons_table(self, window):
        t = self.t
        return self.find(window, lambda a: t.role(a) in self.TABLES and t.name(a) == "Pessoa Física"
                         and self.showing(a))

    def first_names(self, table, count):
        iface = table.queryTable()
        return [self.t.name(iface.getAccessibleAt(r, 0)) for r in range(min(count, iface.nRows))]

    def window_geometry(self, wid):
        out = self.xdo(["getwindowgeometry", "--shell", wid])
        values = dict(l.split("=", 1) for l in out.splitlines() if "=" in l)
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def inside_screen(self, wid, what):
        x, y, w, h = self.window_geometry(wid)
        sw, sh = self.screen
        self.expect(x >= 0 and y >= 0 and x + w <= sw and y + h <= sh,
                    f"{what} opens at {w}x{h}+{x}+{y}, outside the {sw}x{sh} screen")

    def dialog_with_text(self, text):
        t = self.t
        for w in t.windows():
            if self.showing(w) and self.find(w, lambda a: t.name(a) == text):
                return w
        return None

    def button_in(self, window, *names):
        t = self.t
        return self.find(window, lambda a: t.role(a) == "push button" and t.name(a).replace("&", "") in names)

    # --- the steps ---

    def geometry(self, window_id):
        self.inside_screen(window_id, "the catalog window")
        self.shot("catalogo")

    def heading_click(self, window, work):
        t = self.t
        table = self.persons_table(window)
        iface = table.queryTable()
        headings = [h for h in (iface.getColumnHeader(c) for c in range(iface.nColumns))
                    if h is not None and t.name(h) == "Extra" and self.extents(h)[2] > 0]
        if not self.expect(headings, "no heading \"Extra\" on screen"):
            return
        self.click(headings[0])
        self.s.wait_for("the persons sorted by EXTRA",
                        lambda: self.first_names(table, 2) == ["PESSOA 299", "PESSOA 298" + LONG])
        self.expect(ini_value(work, "PFISICA_SORTCOL") == "2",
                    f"PFISICA_SORTCOL reads {ini_value(work, 'PFISICA_SORTCOL')!r} after the click")
        self.expect(ini_value(work, "PFISICA_CRESCENTE") == "1", "the first click does not sort ascending")
        self.shot("ordem-extra")
        self.click(headings[0])
        self.s.wait_for("the persons sorted by EXTRA the other way",
                        lambda: self.first_names(table, 3) == ["PESSOA 000", "PESSOA 001" + LONG, "PESSOA 002"])
        self.expect(ini_value(work, "PFISICA_CRESCENTE") == "0", "the second click does not reverse the order")
        # Two quick clicks are two clicks: the order turns twice and ends where it was.
        self.click(headings[0], repeat=2)
        time.sleep(1)
        self.s.wait_for("the persons sorted by EXTRA the other way after two quick clicks",
                        lambda: self.first_names(table, 1) == ["PESSOA 000"])
        self.expect(ini_value(work, "PFISICA_CRESCENTE") == "0",
                    "two quick clicks on the heading did not leave the order where it was")

    def small_icons(self, window):
        t = self.t
        for style in ("Icones Pequenos", "Detalhes"):
            button = self.find(window, lambda a: t.role(a) == "check box" and t.name(a) == style)
            t.press(button)
            self.s.wait_for(f"the view \"{style}\"", lambda: t.has_state(button, t.pyatspi.STATE_CHECKED))
            shown = "tree" if style == "Detalhes" else "list"
            self.s.wait_for(f"the list in the view \"{style}\"", lambda: self.find(
                window, lambda a: t.role(a) == shown and t.name(a) == "Pessoa Física" and self.showing(a)))
            time.sleep(0.3)
            self.shot("vista-" + style.lower().replace(" ", "-"))

    def menu_key(self, window, window_id):
        t = self.t
        table = self.persons_table(window)
        self.click(table.queryTable().getAccessibleAt(0, 0))

        def popups():
            # A pop-up menu is a window of its own on the display; Qt leaves pop-ups out of the
            # accessible tree (a screen reader hears of them by their events).
            try:
                out = self.xdo(["search", "--onlyvisible", "--pid", str(self.s.program.pid), "--class", ""])
            except subprocess.CalledProcessError:   # none at all
                return []
            shown = []
            for wid in out.split():
                x, y, w, h = self.window_geometry(wid)
                if (x, y, w, h) != main and w > 1 and h > 1:
                    shown.append((x, y, w, h))
            return shown

        main = self.window_geometry(window_id)
        before = popups()
        self.xdo(["key", "--clearmodifiers", "shift+F10"])
        popup = self.s.wait_for("the pop-up menu after Shift+F10",
                                lambda: [p for p in popups() if p not in before])
        # Beside the current row.
        cx, cy, cw, ch = self.extents(table.queryTable().getAccessibleAt(0, 0))
        px, py, _, _ = popup[0]
        self.expect(abs(px - cx) < 40 and cy <= py <= cy + 2 * ch,
                    f"the pop-up menu opens at {px},{py}, away from the current row at {cx},{cy}")
        self.shot("menu-shift-f10")
        self.xdo(["key", "Escape"])
        popups_gone = lambda: not [p for p in popups() if p not in before]
        self.s.wait_for("the pop-up menu to close", popups_gone)

    def anexar(self, window, window_id):
        self.xdo(["windowfocus", "--sync", window_id])
        # "Arquivos", then its third item.
        self.xdo(["key", "--clearmodifiers", "alt+a"])
        time.sleep(0.3)
        self.xdo(["key", "Down", "Down", "Return"])
        question = self.s.wait_for("the question of \"Anexar\"", lambda: self.dialog_with_text(
            "Deseja adicionar as informações de um catálogo aos dados atuais ?"))
        self.shot("anexar-pergunta")
        self.t.press(self.button_in(question, "OK"))
        chooser = self.s.wait_for("the chooser of \"Anexar\"", lambda: next(
            (w for w in self.t.windows() if self.t.name(w) == "Anexar" and self.showing(w)), None))
        time.sleep(0.5)
        self.shot("anexar-escolha")
        # A bare name: the chooser adds the catalog's suffix.
        self.xdo(["type", "--delay", "20", "outro"])
        self.xdo(["key", "Return"])
        self.s.wait_for("the appended entries", lambda: self.status_reads(
            window, f"Pessoas: {PERSONS + APPENDED}   Empresas: {COMPANIES}"))
        self.expect(chooser is not None, "no chooser")

    def removal_after_reading(self, window, window_id):
        t = self.t
        table = self.persons_table(window)
        iface = table.queryTable()
        started = time.monotonic()
        read = 0
        for r in range(iface.nRows):
            for c in range(iface.nColumns):
                cell = iface.getAccessibleAt(r, c)
                if cell is not None:
                    t.name(cell)
                    read += 1
        base.log(f"read {read} cells in {time.monotonic() - started:.1f} s")
        self.click(iface.getAccessibleAt(1, 0))
        self.xdo(["key", "--clearmodifiers", "ctrl+r"])
        question = self.s.wait_for("the question of \"Remover  Contato\"", lambda: next(
            (w for w in t.windows() if self.showing(w)
             and self.find(w, lambda a: t.name(a).startswith("Confirma a remoção do elemento selecionado:"))), None))
        started = time.monotonic()
        t.press(self.button_in(question, "Sim", "Yes"))
        self.s.wait_for("the list without the removed contact", lambda: self.status_reads(
            window, f"Pessoas: {PERSONS + APPENDED - 1}   Empresas: {COMPANIES}"))
        base.log(f"removed one of {PERSONS + APPENDED} persons in {time.monotonic() - started:.2f} s "
                 "after the cells were read")

    def entry_window(self, window_id):
        t = self.t
        self.xdo(["windowfocus", "--sync", window_id])
        self.xdo(["key", "--clearmodifiers", "ctrl+i"])
        dialog = self.s.wait_for("the entry window", lambda: next(
            (w for w in t.windows() if t.name(w) == "Cadastramento ..." and self.showing(w)), None))
        entry_id = self.s.window_id("the entry window's X window", r"^Cadastramento")
        self.inside_screen(entry_id, "the entry window")
        self.shot("cadastro-pessoa")
        radio = self.find(dialog, lambda a: t.role(a) == "radio button" and t.name(a).replace("&", "") == "Pessoa Jurídica")
        action = radio.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        if not self.expect("Toggle" in names, f"the radio offers {names}, no Toggle"):
            return
        action.doAction(names.index("Toggle"))
        self.s.wait_for("the company fields after the Toggle", lambda: self.find(
            dialog, lambda a: t.role(a) == "text" and t.name(a) == "Nome Fantasia" and self.showing(a)))
        self.expect(self.find(dialog, lambda a: t.name(a) == "CPF" and self.showing(a)) is None,
                    "the person's CPF still shows beside the company fields")
        self.shot("cadastro-empresa")
        cancel = self.button_in(dialog, "Cancela")
        t.press(cancel)
        self.s.wait_for("the entry window to close", lambda: not self.showing(dialog))


def run_at(program, archive, dump, screen, full):
    def display(procs, env):
        for tool in ("Xvfb", "xdotool"):
            if not base.shutil.which(tool):
                raise base.Skip(f"{tool} is not installed")
        r, w = os.pipe()
        procs.start("Xvfb", ["Xvfb", "-displayfd", str(w), "-screen", "0", f"{screen[0]}x{screen[1]}x24",
                             "-nolisten", "tcp", "-noreset"],
                    pass_fds=(w,), env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        return ":" + base.read_line_from_fd(r, "Xvfb")

    base.start_display = display
    holder = {}

    def prepare(work):
        holder["work"] = work
        write_catalogs(work)

    def check(s):
        t = s.t
        s.open_from_launcher("Catálogo ...")
        window = s.wait_for("the catalog window", lambda: t.window_named(
            lambda n: n.startswith("Catalogo de Endereços ") and n.endswith(" - NovoCatalogo.zc")))
        use = Use(s, screen)
        s.wait_for("the status line of the loaded catalog", lambda: use.status_reads(
            window, f"Pessoas: {PERSONS}   Empresas: {COMPANIES}"))
        if dump:
            for a in use.walk(window):
                base.log(f"[{t.role(a)}] {t.name(a)!r}")
            return 0
        window_id = s.window_id("the catalog window's X window", r"^Catalogo de Endere")
        steps = [lambda: use.geometry(window_id)]
        if full:
            steps += [lambda: use.heading_click(window, holder["work"]), lambda: use.menu_key(window, window_id), lambda: use.small_icons(window),
                      lambda: use.anexar(window, window_id), lambda: use.removal_after_reading(window, window_id)]
        steps += [lambda: use.entry_window(window_id)]
        if not use.run_steps(steps):
            return 1
        base.log(f"{screen[0]}x{screen[1]}: every step as a person takes it")
        return 0

    return base.run_session(program, archive, "almanaquia-catalog-use-", prepare, check)


def run(program, archive, dump):
    # One screen per process: pyatspi keeps the buses it found when first loaded.
    size = os.environ.get("ALMANAQUIA_USE_SCREEN")
    if size:
        w, h = (int(v) for v in size.split("x"))
        return run_at(program, archive, dump, (w, h), full=False)
    code = run_at(program, archive, dump, (640, 480), full=True)
    if code != 0 or dump:
        return code
    return subprocess.run([sys.executable, os.path.abspath(__file__), program, archive],
                          env=dict(os.environ, ALMANAQUIA_USE_SCREEN="800x600")).returncode


if __name__ == "__main__":
    sys.exit(base.main(sys.argv, run, __doc__))
