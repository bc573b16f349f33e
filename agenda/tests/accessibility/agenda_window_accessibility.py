#!/usr/bin/env python3
"""A screen reader's view of the agenda window.

Starts the real program on a private X display, session bus and accessibility bus, brings up
its agenda window over an agenda that has activities today, and walks what AT-SPI publishes:
the menus and their items, the toolbar, the fields, the day tree's items, the status bar and
the activity dialog must all be found by the Portuguese texts the user sees.

    agenda_window_accessibility.py PROGRAM LIBRARY_ARCHIVE [--dump]

Exit codes: 0 passed, 1 failed, 77 the machine cannot run an accessibility bus (skipped).
--dump prints the published tree of every window of the program instead of checking it.
"""

import datetime
import os
import sys
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tests"))
from accessibility_harness import (MENU_ITEM_ROLES, Failure, Skip, cp1252_lines, log,  # noqa: E402
                                   main, run_session, wait_for)
import accessibility_harness  # noqa: E402

MENUS = [
    ("Arquivos", ["Novo", "Abrir", "Salvar", "Salvar Como", "Sincronizar", "Importar (.ama) ...",
                  "Exportar (.ics) ...", "Importar (.ics) ...",
                  "Proteger Arquivo", "Desproteger Arquivo", "Conf. Impressora",
                  "Imprimir Atividades...", "Fechar"]),
    ("Editar", ["Inserir Atividade", "Altera  Atividade", "Remover  Atividade(s)",
                "Inserir Atividade Periódica", "Remover Lote de Atividades"]),
    ("Visualizar", ["Ir para Data Atual", "Catálogo de Endereços", "Fases da Lua",
                    "Atividades Gerais", "Atividades por Período"]),
    ("Configurações", ["Trocar Fonte ...", "Configurações Gerais ...", "Árvore Expandida",
                       "Árvore Fechada", "Marcar Arquivo Padrão...", "Sem Arquivo Padrão",
                       "Legenda de Prioridades"]),
    ("?", ["Manual", "Creditos"]),
]

TOOLBAR_HINTS = ["Novo arquivo", "Abrir arquivo", "Salvar arquivo", "Salvar como",
                 "Conf. impressora", "Imprimir", "Inserir atividade", "Alterar atividade",
                 "Remover atividade", "Inserir atividade periódica", "Remover lote de atividades",
                 "Catálogo de endereços", "Árvore expandida", "Árvore fechada", "Ajuda",
                 "Fechar janela"]

# Two activities share a time, so the tree has a time node with two children; the text with
# accents crosses the Windows-1252 file boundary; the activity of another day must stay out.
TODAY_ACTIVITIES = [("09:30:00", "Reunião com a diretoria", 8),
                    ("09:30:00", "Ligar para o banco", 4),
                    ("14:00:00", "Consulta médica", 13)]
OTHER_DAY_ACTIVITY = "Viagem de férias"
NEW_ACTIVITY = "Pagar a conta de luz"
# What the user made the colours mean; the radio buttons of the activity dialog must tell it.
COLOURS = ("BRANCA", "AZUL", "VERDE", "AMARELA", "VERMELHA", "LARANJA", "ROSA", "MARROM", "TEAL",
           "PRETA")
LEGEND_MEANINGS = {"BRANCA": "Rotina", "VERMELHA": "Urgente"}


def write_agenda(path, today):
    day = today.strftime("%d/%m/%Y")
    other = (today + datetime.timedelta(days=40)).strftime("%d/%m/%Y")
    rule = "-" * 61
    lines = ["Almanaquia - Koralis Informatica Importacao e Exportacao LTDA", rule, "SENHA=;", rule]
    # No reminder window: a warning of -1 days never fires, so nothing covers the agenda window.
    lines += [f"{colour}={LEGEND_MEANINGS.get(colour, '')} [-1]" for colour in COLOURS]
    lines.append("-" * 49 + f"[{day}]")
    lines += [f"[{day} {hhmmss}]{{{text}}}{priority};"
              for hhmmss, text, priority in TODAY_ACTIVITIES]
    lines.append(f"[{other} 10:00:00]{{{OTHER_DAY_ACTIVITY}}}5;")
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("AgendaBuffer.txt", cp1252_lines(lines))
    return len(TODAY_ACTIVITIES) + 1


# ---- the checks ----------------------------------------------------------------------------

class Checks(accessibility_harness.Checks):
    def menus(self, window):
        self.menu_bar(window, "the agenda window", MENUS)

    def toolbar(self, window):
        self.tool_bar(window, "the agenda window", TOOLBAR_HINTS)

    def fields(self, window):
        t = self.t
        # The hidden legend panel is walked too: Qt publishes it, and it is one click away.
        self.every_field_named(window, "the agenda window")

        def named(roles, fragment, what):
            hit = t.find(window, lambda a: t.role(a) in roles and fragment in t.spoken_label(a))
            self.expect(hit is not None, f"{what} is not found by the name {fragment!r}")
            return hit

        named(("spin button",), "Mostrar os", "the spin field")
        # On Linux Qt names an editable combo box after its current text; the label beside it
        # reaches the screen reader through the "labelled by" relation, its edit field by name.
        combo = named(("combo box",), "dias (com atividades)", "the date list")
        if combo is not None:
            edit = t.find(combo, lambda a: t.role(a) == "text")
            self.expect(edit is not None and "Datas com atividades" in t.name(edit),
                        "the date list's edit field is not named \"Datas com atividades\"")
        for grid in ("Mês seguinte", "Mês selecionado", "Mês anterior"):
            named(("table",), grid, f"the month grid {grid!r}")
        named(("tree", "tree table"), "Atividades do dia", "the day tree")

    def status_bar(self, window, total, today):
        t = self.t
        bar = t.find(window, lambda a: t.role(a) == "status bar")
        if not self.expect(bar is not None, "the agenda window publishes no status bar"):
            return
        panels = [t.name(a) for a, _ in t.walk(bar) if a is not bar]
        for wanted in (f"Total de atividades agendadas: {total}",
                       f"Arquivo atualizado em: {today.strftime('%d/%m/%Y')}"):
            self.expect(wanted in panels, f"the status bar has no panel {wanted!r}; it reads {panels}")
        self.expect(t.find(window, lambda a: t.role(a) == "image" and t.name(a) == "Arquivo salvo"),
                    "the saved-state dot does not read \"Arquivo salvo\" after a load")

    def day_tree(self, window, today):
        t = self.t
        tree = day_tree_of(t, window)
        if not self.expect(tree is not None, "the day tree is not published"):
            return
        day = f"Dia {today.day}"
        # Closed, the tree shows the day and its times, and a screen reader reads just those.
        closed = tree_rows(t, tree)
        self.expect(closed == [day, "09:30:00", "14:00:00"],
                    f"the closed day tree reads {closed}, expected the day and its two times")
        menu_item = t.find(window, lambda a: t.role(a) in MENU_ITEM_ROLES
                           and t.name(a) == "Árvore Expandida")
        if not self.expect(menu_item is not None, "no menu item \"Árvore Expandida\""):
            return
        t.press(menu_item)
        (t1, first), (_, second), (t3, third) = [(hhmmss, text)
                                                 for hhmmss, text, _ in TODAY_ACTIVITIES]
        wanted = [day, t1, first, second, t3, third]
        try:
            wait_for("the expanded day tree", lambda: tree_rows(t, tree) == wanted, timeout=20,
                     pump=self.pump)
        except Failure:
            self.failures.append(f"the expanded day tree reads {tree_rows(t, tree)}, "
                                 f"expected {wanted}")
        self.expect(OTHER_DAY_ACTIVITY not in tree_rows(t, tree),
                    "the day tree reads an activity of another day")
        self.tree_mode_toggles(window, tree, day, wanted)

    def tree_mode_toggles(self, window, tree, day, expanded_rows):
        """The toolbar pair through a screen reader's Toggle: one pressed, the tree following."""
        t = self.t
        bar = t.find(window, lambda a: t.role(a) == "tool bar")
        if not self.expect(bar is not None, "no toolbar"):
            return
        pair = {t.description(b): b for b in t.children(bar)
                if t.description(b) in ("Árvore expandida", "Árvore fechada")}
        if not self.expect(len(pair) == 2, f"the tree-mode buttons are not both published: {list(pair)}"):
            return

        def toggle(button):
            action = button.queryAction()
            names = [action.getName(i) for i in range(action.nActions)]
            if not self.expect("Toggle" in names, f"the tree-mode button offers {names}, no Toggle"):
                return False
            action.doAction(names.index("Toggle"))
            return True

        def pressed():
            return sorted(d for d, b in pair.items() if t.has_state(b, t.pyatspi.STATE_CHECKED))

        closed_rows = [day] + [hhmmss for hhmmss, _ in dict.fromkeys(
            (hhmmss, None) for hhmmss, _, _ in TODAY_ACTIVITIES)]
        # The expanded one is pressed now; toggling the other, then the pressed one off, then
        # the other back: each time exactly one stays pressed and the tree shows its mode.
        for which, mode, rows in (("Árvore fechada", "Árvore fechada", closed_rows),
                                  ("Árvore fechada", "Árvore fechada", closed_rows),
                                  ("Árvore expandida", "Árvore expandida", expanded_rows)):
            if not toggle(pair[which]):
                return
            try:
                wait_for(f"only {mode!r} pressed after a Toggle of {which!r}",
                         lambda: pressed() == [mode] and tree_rows(t, tree) == rows,
                         timeout=20, pump=self.pump)
            except Failure:
                self.failures.append(f"after a Toggle of {which!r} the pressed buttons are "
                                     f"{pressed()} and the tree reads {tree_rows(t, tree)}; "
                                     f"expected only {mode!r} and {rows}")
                return

    def activity_dialog(self, window, window_id, total):
        t = self.t
        self.xdo(["windowfocus", "--sync", window_id])
        wait_for("the agenda window to become active",
                 lambda: t.has_state(window, t.pyatspi.STATE_ACTIVE), pump=self.pump)
        self.xdo(["key", "--clearmodifiers", "ctrl+i"])

        # The dialog is made once and only hidden between uses: "shown" is what tells.
        def shown_dialog():
            d = t.window_named(lambda n: n == "Agendamento de Atividade")
            return d if d is not None and t.has_state(d, t.pyatspi.STATE_SHOWING) else None

        dialog = wait_for("the activity dialog after Ctrl+I", shown_dialog, pump=self.pump)

        def field(roles, label):
            hit = t.find(dialog, lambda a: t.role(a) in roles and t.name(a).rstrip(":") == label)
            self.expect(hit is not None, f"the activity dialog has no field named {label!r}")
            return hit

        self.every_field_named(dialog, "the activity dialog")
        edit = field(("text", "entry"), "Atividade")
        field(("spin button", "date editor", "combo box"), "Data")
        field(("spin button", "date editor", "combo box"), "Hora")
        radios = {t.name(r): r for r in t.find_all(dialog, lambda a: t.role(a) == "radio button")}
        self.expect(len(radios) == 10 and all(n.strip() for n in radios),
                    f"the ten priority radio buttons should each have a name of their own: "
                    f"{list(radios)}")
        for colour, meaning in LEGEND_MEANINGS.items():
            hit = radios.get(colour)
            # The legend keeps the blank that stands before "[" in the file.
            self.expect(hit is not None and t.description(hit).strip() == meaning,
                        f"the radio button {colour!r} does not tell the legend's meaning {meaning!r}"
                        + (f" (it reads {t.description(hit)!r})" if hit is not None else ""))
        buttons = {t.name(b): b for b in t.find_all(dialog, lambda a: t.role(a) == "push button")}
        for caption in ("OK", "Cancela", "Aplicar"):
            self.expect(caption in buttons,
                        f"the activity dialog has no button {caption!r}; it has {sorted(buttons)}")
        if edit is None or "OK" not in buttons:
            return

        # What the screen reader user enters through the dialog must reach the window's views.
        edit.queryEditableText().setTextContents(NEW_ACTIVITY)
        t.press(buttons["OK"])
        wait_for("the activity dialog to close", lambda: shown_dialog() is None, pump=self.pump)
        tree = day_tree_of(t, window)
        try:
            wait_for("the new activity in the day tree", lambda: NEW_ACTIVITY in tree_rows(t, tree),
                     timeout=20, pump=self.pump)
        except Failure:
            self.failures.append(f"the day tree reads {tree_rows(t, tree)} "
                                 f"after an insert of {NEW_ACTIVITY!r}")
        bar = t.find(window, lambda a: t.role(a) == "status bar")
        wanted = f"Total de atividades agendadas: {total + 1}"
        self.expect(bar is not None and t.find(bar, lambda a: t.name(a) == wanted),
                    f"the status bar does not read {wanted!r} after an insert")
        self.expect(t.find(window, lambda a: t.role(a) == "image" and t.name(a) == "Arquivo alterado"),
                    "the saved-state dot does not read \"Arquivo alterado\" after an insert")


    def month_arrow_quick_clicks(self, window):
        """Two quick clicks (a double-click to the X server) on the month arrow's upper half
        move the selected month two on, as two slow ones do."""
        t = self.t
        arrow = t.find(window, lambda a: t.name(a).startswith("Mês: metade de cima avança"))
        grid = t.find(window, lambda a: t.role(a) == "table" and t.name(a) == "Mês selecionado")
        if not self.expect(arrow is not None and grid is not None,
                           "the month arrow or the selected month's grid is not published"):
            return
        before = datetime.datetime.strptime(t.description(grid), "%d/%m/%Y").date()
        box = arrow.queryComponent().getExtents(t.pyatspi.DESKTOP_COORDS)
        x, y = box.x + box.width // 2, box.y + max(1, box.height // 4)
        self.xdo(["mousemove", str(x), str(y), "click", "--repeat", "2", "--delay", "60", "1"])
        months = before.year * 12 + before.month + 1
        wanted = f"{(months % 12) + 1:02d}/{months // 12}"
        try:
            wait_for("the month two on", lambda: t.description(grid)[3:] == wanted, timeout=20,
                     pump=self.pump)
        except Failure:
            self.failures.append(f"two quick clicks on the month arrow from {before:%d/%m/%Y} "
                                 f"select {t.description(grid)}, expected the month {wanted}")


def day_tree_of(t, window):
    return t.find(window, lambda a: t.role(a) in ("tree", "tree table"))


def tree_rows(t, tree):
    """The names of the tree's rows as Qt publishes them: the shown rows, top to bottom."""
    return [t.name(a) for a in t.children(tree) if t.role(a) in ("table cell", "tree item")]


# ---- the run -------------------------------------------------------------------------------

def run(program, archive, dump):
    today = datetime.date.today()
    total = 0

    def prepare(work):
        nonlocal total
        total = write_agenda(os.path.join(work, "NovaAgenda.za"), today)
        # Without settings a first start opens an empty agenda; these name the one to open.
        with open(os.path.join(work, "Roruza.ini"), "wb") as f:
            f.write(b"[AGENDA]\r\nAGENDA_DEFAULT=NovaAgenda.za\r\n")

    def check(s):
        published = s.t
        agenda = bring_up_agenda(s)
        s.wait_for("today's times in the day tree", lambda: published.find(
            agenda, lambda a: published.name(a) == TODAY_ACTIVITIES[-1][0]))
        if dump:
            for w in published.windows():
                published.dump(w)
            return 0

        checks = Checks(published, s.xdo, s.pump)
        steps = [lambda: checks.menus(agenda),
                 lambda: checks.toolbar(agenda),
                 lambda: checks.fields(agenda),
                 lambda: checks.status_bar(agenda, total, today),
                 lambda: checks.day_tree(agenda, today),
                 lambda: checks.activity_dialog(
                     agenda, s.window_id("the agenda window's X window", r" - NovaAgenda\.za$"), total),
                 lambda: checks.month_arrow_quick_clicks(agenda)]
        if checks.run_steps(steps):
            log("every menu, item, button, field, tree item and status panel is found by its text")
            return 0
        if datetime.date.today() != today:
            raise Skip("the date changed during the run; today's tree is no longer today's")
        return 1

    return run_session(program, archive, "almanaquia-a11y-", prepare, check)


def bring_up_agenda(s):
    """Opens the agenda window from the launcher; returns it once it shows NovaAgenda.za."""
    s.open_from_launcher("Roruza ...")
    return s.wait_for("the agenda window", lambda: s.t.window_named(
        lambda n: n.startswith("Almanaquia ") and n.endswith(" - NovaAgenda.za")))


if __name__ == "__main__":
    sys.exit(main(sys.argv, run, __doc__))
