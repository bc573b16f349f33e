#!/usr/bin/env python3
"""The print window (from the agenda and from the catalog), the all-activities grid and the backup
dialog as a screen reader finds them.

Starts the real program on a private X display, session bus and accessibility bus (the shared
harness, tests/accessibility_harness.py), opens each of the three windows the way a user does, with the
mouse on what AT-SPI says is where, and checks that every field says what it is, by the
Portuguese texts the user sees, and that the report and the grid carry the agenda's texts.

    report_windows_accessibility.py PROGRAM LIBRARY_ARCHIVE [--dump]

Exit codes: 0 passed, 1 failed, 77 the machine cannot run an accessibility bus (skipped).
"""

import datetime
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "tests"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "agenda", "tests", "accessibility"))
import accessibility_harness as base  # noqa: E402
import agenda_window_accessibility as agenda_check  # noqa: E402  (its agenda file and launcher step)

from accessibility_harness import Failure, log, wait_for  # noqa: E402

PRINT_CAPTION = "Indique o período a ser visualizado..."
VIEW_CAPTION = "Visualizar atividades cadastradas"
BACKUP_CAPTION = "Cópia de segurança"
COLOUR_BOXES = ["Prioridade " + c for c in ("Branca", "Azul", "Verde", "Amarela", "Vermelha",
                                             "Laranja", "Rosa", "Marrom", "Azul petróleo", "Preta")]


class ReportChecks(base.Checks):

    def click(self, acc):
        ext = acc.queryComponent().getExtents(0)   # desktop coordinates
        self.xdo(["mousemove", "--sync", str(ext.x + ext.width // 2), str(ext.y + ext.height // 2),
                  "click", "1"])

    def shown_window(self, caption):
        t = self.t
        def probe():
            w = t.window_named(lambda n: n == caption)
            return w if w is not None and t.has_state(w, t.pyatspi.STATE_SHOWING) else None
        return wait_for(f"the window {caption!r}", probe, pump=self.pump)

    def gone(self, caption):
        t = self.t
        wait_for(f"the window {caption!r} to close", lambda: not any(
            t.name(w) == caption and t.has_state(w, t.pyatspi.STATE_SHOWING) for w in t.windows()),
            pump=self.pump)

    def named(self, root, roles, name, where):
        t = self.t
        hit = t.find(root, lambda a: t.role(a) in roles and (
            t.name(a).replace("&", "") == name or name in [l.replace("&", "") for l in t.labelled_by(a)]))
        self.expect(hit is not None, f"{where} has no {'/'.join(roles)} named {name!r}")
        return hit

    def text_of(self, acc):
        try:
            text = acc.queryText()
            return text.getText(0, text.characterCount)
        except Exception:
            return ""

    def close(self, window, caption):
        button = self.named(window, ("push button",), "Fechar", caption)
        if button is not None:
            self.t.press(button)
            self.gone(caption)

    def print_window(self, agenda):
        t = self.t
        button = t.find(agenda, lambda a: t.role(a) in base.BUTTON_ROLES and t.description(a) == "Imprimir")
        if not self.expect(button is not None, "the toolbar has no button with the hint 'Imprimir'"):
            return
        self.click(button)
        w = self.shown_window(PRINT_CAPTION)
        self.every_field_named(w, "the print window")
        self.named(w, ("text", "entry"), "Atividade:", "the print window")
        boxes = [t.name(b) for b in t.find_all(
            w, lambda a: t.role(a) == "check box" and t.name(a).startswith("Prioridade"))]
        self.expect(boxes == COLOUR_BOXES, f"the colour boxes read {boxes}, expected {COLOUR_BOXES}")
        self.named(w, ("check box",), "Ignorar maiúsculas e minúsculas", "the print window")
        for caption in ("Imprimir", "Salvar PDF...", "Fechar"):
            self.named(w, ("push button",), caption, "the print window")
        consulta = self.named(w, ("push button",), "Efetua consulta", "the print window")
        try:
            if consulta is not None:
                t.press(consulta)
                area = self.named(w, ("text",), "Relatório", "the print window")
                if area is not None:
                    try:
                        wait_for("the report in the text area", lambda: "Reunião com a diretoria" in self.text_of(area),
                                 timeout=20, pump=self.pump)
                    except Failure:
                        self.failures.append(f"the report text area reads {self.text_of(area)[:300]!r}")
        finally:
            self.close(w, PRINT_CAPTION)

    def view_all(self, agenda, total):
        if not self.open_menu_item(agenda, "Visualizar", "Atividades Gerais"):
            return
        w = self.shown_window(VIEW_CAPTION)
        try:
            self.view_all_fields(w, total)
        finally:
            self.close(w, VIEW_CAPTION)

    def view_all_fields(self, w, total):
        t = self.t
        self.every_field_named(w, "the all-activities view")
        grid = self.named(w, ("table",), "Atividades cadastradas", "the all-activities view")
        if grid is not None:
            headers = [t.name(h) for h in t.find_all(grid, lambda a: t.role(a) in ("column header", "table column header"))]
            for h in ("Nº", "Data", "Hora", "Legenda", "Atividade"):
                self.expect(h in [x.strip() for x in headers], f"the grid has no column header {h!r}: {headers}")
            cells = [t.name(c) for c in t.find_all(grid, lambda a: t.role(a) in ("table cell", "cell"))]
            self.expect("Reunião com a diretoria" in cells, f"the grid's cells do not read the activities: {cells[:12]}")
            self.expect(t.description(grid).startswith("Clique no título"),
                        f"the grid does not tell how it sorts and deletes: {t.description(grid)!r}")
        self.expect(t.find(w, lambda a: t.name(a) == f"{total} atividades") is not None,
                    f"the view does not say it holds {total} activities")

    def open_menu_item(self, window, menu_name, item_name):
        t = self.t
        bar = t.find(window, lambda a: t.role(a) == "menu bar")
        menu = next((m for m in t.children(bar) if t.name(m) == menu_name), None) if bar else None
        if not self.expect(menu is not None, f"no menu {menu_name!r}"):
            return False
        self.click(menu)
        item = wait_for(f"the item {item_name!r}", lambda: (lambda i: i if i is not None and t.has_state(
            i, t.pyatspi.STATE_SHOWING) else None)(t.find(menu, lambda a: t.name(a) == item_name)),
            pump=self.pump)
        self.click(item)
        return True

    def catalog_print(self):
        """The catalog window's "Imprimir Catálogo ..." opens the print window on its panel."""
        t = self.t
        t.press(wait_for("the launcher's \"Catálogo ...\" button", lambda: t.find(
            t.app, lambda a: t.role(a) == "push button" and t.name(a) == "Catálogo ..."), pump=self.pump))
        window = wait_for("the catalog window", lambda: t.window_named(
            lambda n: n.startswith("Catalogo de Endereços ")), pump=self.pump)
        for wid in self.xdo(["search", "--all", "--onlyvisible", "--pid", str(self.pid),
                             "--name", "^Catalogo de Endere"]).split():
            self.xdo(["windowraise", wid])
        if not self.open_menu_item(window, "Arquivos", "Imprimir Catálogo ..."):
            return
        w = self.shown_window(PRINT_CAPTION)
        try:
            for name in ("Pessoa Física", "Pessoa Jurídica", "Dados de Identificação", "Endereço Primário",
                         "Endereço Secundário", "Observação"):
                box = self.named(w, ("check box",), name, "the print window in catalog mode")
                self.expect(box is None or t.has_state(box, t.pyatspi.STATE_SHOWING),
                            f"the catalog box {name!r} is not shown in catalog mode")
            edit = self.named(w, ("text", "entry"), "Atividade:", "the print window")
            self.expect(edit is None or not t.has_state(edit, t.pyatspi.STATE_SHOWING),
                        "the agenda panel shows in catalog mode")
        finally:
            self.close(w, PRINT_CAPTION)

    def backup(self):
        t = self.t
        button = t.find(t.app, lambda a: t.role(a) == "push button" and t.name(a) == "Backup ...")
        if not self.expect(button is not None, "the launcher has no 'Backup ...' button"):
            return
        # Without a window manager the agenda window may cover the launcher: raise it first.
        for wid in self.xdo(["search", "--all", "--onlyvisible", "--pid", str(self.pid),
                             "--name", "^Almanaquia$"]).split():
            self.xdo(["windowraise", wid])
        self.click(button)
        w = self.shown_window(BACKUP_CAPTION)
        try:
            self.backup_fields(w)
        finally:
            self.close(w, BACKUP_CAPTION)

    def backup_fields(self, w):
        t = self.t
        self.every_field_named(w, "the backup dialog")
        self.expect(t.find(w, lambda a: t.name(a).endswith("NovaAgenda.za")) is not None,
                    "the backup dialog does not show the agenda file")
        self.named(w, ("tree", "tree table"), "Diretório de destino", "the backup dialog")
        self.named(w, ("text", "entry"), "Destino", "the backup dialog")
        self.named(w, ("progress bar",), "Andamento", "the backup dialog")
        for caption in ("Gerar Backup", "Procurar..."):
            self.named(w, ("push button",), caption, "the backup dialog")


def run(program, archive, dump):
    total = 0

    def prepare(work):
        nonlocal total
        total = agenda_check.write_agenda(os.path.join(work, "NovaAgenda.za"), datetime.date.today())
        # Without settings a first start opens an empty agenda; these name the one to open.
        with open(os.path.join(work, "Roruza.ini"), "wb") as f:
            f.write(b"[AGENDA]\r\nAGENDA_DEFAULT=NovaAgenda.za\r\n")

    def check(s):
        agenda = agenda_check.bring_up_agenda(s)
        checks = ReportChecks(s.t, s.xdo, s.pump)
        checks.pid = s.program.pid
        steps = [lambda: checks.print_window(agenda), lambda: checks.view_all(agenda, total),
                 checks.backup, checks.catalog_print]
        for step in steps:
            try:
                step()
            except (Failure, Exception) as e:
                checks.failures.append(f"{type(e).__name__}: {e}")
            if dump:
                for w in s.t.windows():
                    s.t.dump(w)
        for f in checks.failures:
            log("FAIL:", f)
        if checks.failures:
            return 1
        log("the print window, the all-activities grid and the backup dialog are found by their texts")
        return 0

    return base.run_session(program, archive, "almanaquia-a11y-reports-", prepare, check)


if __name__ == "__main__":
    sys.exit(base.main(sys.argv, run, __doc__))
