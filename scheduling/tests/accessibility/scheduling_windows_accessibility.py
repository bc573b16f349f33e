#!/usr/bin/env python3
"""A screen reader's view of the periodic scheduling, batch removal and general-settings windows.

Starts the real program on a private X display, session bus and accessibility bus, opens each
window from the agenda window's menu and checks over AT-SPI that every control is found by the
Portuguese text the user sees: the seven week-day and twelve month boxes, the ten colour
buttons, the date-range picker's calendars and step buttons, the fields and the buttons.

    scheduling_windows_accessibility.py PROGRAM LIBRARY_ARCHIVE

Exit codes: 0 passed, 1 failed, 77 the machine cannot run an accessibility bus (skipped).
The display, buses and process handling are those every window's check shares
(tests/accessibility_harness.py).
"""

import datetime
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "tests"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "agenda", "tests", "accessibility"))
import accessibility_harness as base  # noqa: E402
import agenda_window_accessibility as agenda_check  # noqa: E402  (its agenda file and launcher step)

WEEK_DAYS = ["Dom", "Seg", "Ter", "Qua", "Qui", "Sex", "Sab"]
MONTHS = ["Jan", "Fev", "Mar", "Abr", "Mai", "Jun", "Jul", "Ago", "Set", "Out", "Nov", "Dez"]
COLOURS = ["BRANCA", "AZUL", "VERDE", "AMARELA", "VERMELHA", "LARANJA", "ROSA", "MARROM",
           "AZUL PETRÓLEO", "PRETA"]
PICKER = ["Data inicial", "Data final"]
STEP_BUTTONS = ["Ano anterior", "Mês anterior", "Próximo mês", "Próximo ano"]

WINDOWS = [
    # menu item, caption, what must be found (role kind, names), the button that closes it
    ("Inserir Atividade Periódica", "Agendamento de Atividades Periódicas",
     [("check box", WEEK_DAYS + MONTHS),
      ("radio button", COLOURS + ["Agendamento pelo dia do mes:", "Agendamento pelo dia da semana:"]),
      ("table", PICKER),
      ("push button", STEP_BUTTONS + ["OK", "Aplicar", "Cancela"]),
      ("field", ["Atividade:", "Hora:"])],
     "Cancela"),
    ("Remover Lote de Atividades", "Remover um Lote de Atividades",
     [("table", PICKER), ("push button", STEP_BUTTONS + ["OK", "Cancela"])],
     "Cancela"),
    ("Configurações Gerais ...", "Configurações Gerais",
     [("radio button", ["Não remover atividades aumotaticamente", "Remover atividades automaticamente"]),
      ("check box", ["Manter em maiúscola o campo: Nome/R. Social"]),
      ("page tab", ["Roruza", "Catálogo", "Gerais"]),
      ("field", ["Remover as atividades passadas a", "segundos", "Cidade", "UF"]),
      ("push button", ["Ok"])],
     "Ok"),
]

FIELD_ROLES = ("spin button", "text", "entry", "combo box", "date editor")


class WindowChecks:
    def __init__(self, published, pump):
        self.t = published
        self.pump = pump
        self.failures = []
        self.fields = base.Checks(published, None, pump)

    def shown(self, caption):
        t = self.t
        w = t.window_named(lambda n: n == caption)
        return w if w is not None and t.has_state(w, t.pyatspi.STATE_SHOWING) else None

    def open_from_menu(self, agenda, item):
        t = self.t
        hit = t.find(agenda, lambda a: t.role(a) in base.MENU_ITEM_ROLES and t.name(a) == item)
        if hit is None:
            raise base.Failure(f"no menu item {item!r}")
        if not t.has_state(hit, t.pyatspi.STATE_ENABLED):
            raise base.Failure(f"the menu item {item!r} is disabled")
        try:
            t.press(hit)
        except Exception:
            pass   # the window runs modally: the press answers only after it closes

    def check(self, agenda, item, caption, wanted, closer):
        t = self.t
        self.open_from_menu(agenda, item)
        window = base.wait_for(f"the window {caption!r}", lambda: self.shown(caption), pump=self.pump)
        self.fields.every_field_named(window, f"the window {caption!r}")
        for kind, names in wanted:
            roles = FIELD_ROLES if kind == "field" else (kind,)
            found = [t.spoken_label(a) for a in t.find_all(window, lambda a: t.role(a) in roles)]
            for name in names:
                if not any(name in f for f in found):
                    self.failures.append(f"{caption}: no {kind} named {name!r}; found {found}")
        buttons = {t.name(b): b for b in t.find_all(window, lambda a: t.role(a) == "push button")}
        if closer not in buttons:
            raise base.Failure(f"{caption}: no button {closer!r} to close it")
        t.press(buttons[closer])
        base.wait_for(f"the window {caption!r} to close", lambda: self.shown(caption) is None,
                      pump=self.pump)


def run(program, archive, dump=False):
    def check(s):
        published = s.t
        agenda = agenda_check.bring_up_agenda(s)
        checks = WindowChecks(published, s.pump)
        for item, caption, wanted, closer in WINDOWS:
            try:
                checks.check(agenda, item, caption, wanted, closer)
            except base.Failure as e:
                checks.failures.append(str(e))
        failures = checks.failures + checks.fields.failures
        for f in failures:
            base.log("FAIL:", f)
        if failures:
            return 1
        base.log("every control of the three scheduling windows is found by its text")
        return 0

    # A modal window answers the press that opened it only when it closes; do not wait.
    return base.run_session(
        program, archive, "almanaquia-a11y-sched-",
        lambda work: agenda_check.write_agenda(os.path.join(work, "NovaAgenda.za"), datetime.date.today()),
        check, atspi_timeout_ms=1000)


if __name__ == "__main__":
    sys.exit(base.main(sys.argv, run, __doc__))
