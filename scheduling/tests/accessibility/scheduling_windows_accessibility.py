#!/usr/bin/env python3
"""A screen reader's view of the periodic scheduling, batch removal and general-settings windows.

Starts the real program on a private X display, session bus and accessibility bus, opens each
window from the agenda window's menu and checks over AT-SPI that every control is found by the
Portuguese text the user sees: the seven week-day and twelve month boxes, the ten colour
buttons, the date-range picker's calendars and step buttons, the fields and the buttons.

    scheduling_windows_accessibility.py PROGRAM LIBRARY_ARCHIVE

Exit codes: 0 passed, 1 failed, 77 the machine cannot run an accessibility bus (skipped).
The display, buses and process handling are those of the agenda window's check.
"""

import datetime
import os
import shutil
import signal
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "..", "..", "..", "agenda", "tests", "accessibility"))
import agenda_window_accessibility as base  # noqa: E402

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


def run(program, archive):
    procs = base.Processes()
    scratch = tempfile.mkdtemp(prefix="almanaquia-a11y-sched-")
    log_path = os.path.join(scratch, "program.log")
    passed = False
    try:
        work = os.path.join(scratch, "work")
        dirs = {k: os.path.join(scratch, k) for k in ("tmp", "runtime", "home")}
        for d in [work] + list(dirs.values()):
            os.makedirs(d, mode=0o700)
        shutil.copy(archive, os.path.join(work, "AgBiblioteca.kor"))
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("DBUS_", "AT_SPI", "QT_", "XDG_", "WAYLAND"))
               and k not in ("DISPLAY", "XAUTHORITY", "NO_AT_BRIDGE")}
        env.update({"HOME": dirs["home"], "TMPDIR": dirs["tmp"], "XDG_RUNTIME_DIR": dirs["runtime"],
                    "LC_ALL": "C.UTF-8"})
        env["DISPLAY"] = base.start_display(procs, env)
        env["DBUS_SESSION_BUS_ADDRESS"] = base.start_session_bus(procs, env)
        base.start_accessibility_bus(procs, env)
        for k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"):
            os.environ[k] = env[k]
        pyatspi, Atspi, GLib = base.import_atspi()
        # A modal window answers the press that opened it only when it closes; do not wait.
        Atspi.set_timeout(1000, -1)

        base.write_agenda(os.path.join(work, "NovaAgenda.za"), datetime.date.today())
        program_env = dict(env, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                           QT_ACCESSIBILITY="1")
        with open(log_path, "w") as program_log:
            almanaquia = procs.start("almanaquia", [program], cwd=work, env=program_env,
                                     stdout=program_log, stderr=subprocess.STDOUT)
        context = GLib.MainContext.default()

        def pump():
            while context.pending():
                context.iteration(False)
            if almanaquia.poll() is not None:
                raise base.Failure(f"the program ended with code {almanaquia.returncode}")

        app = base.wait_for("the program on the accessibility bus",
                            lambda: base.find_program_app(pyatspi, Atspi, almanaquia.pid), pump=pump)
        published = base.PublishedTree(pyatspi, app)
        base.bring_up_agenda(published, pump)
        agenda = base.wait_for("the agenda window", lambda: published.window_named(
            lambda n: n.startswith("Almanaquia ") and n.endswith(" - NovaAgenda.za")), pump=pump)

        checks = WindowChecks(published, pump)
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
        passed = True
        return 0
    finally:
        procs.stop_all()
        if not passed and os.path.exists(log_path):
            with open(log_path, errors="replace") as f:
                text = f.read().strip()
            if text:
                base.log("program output:\n" + text[-4000:])
        shutil.rmtree(scratch, ignore_errors=True)


def main(argv):
    args = [a for a in argv[1:] if not a.startswith("--")]
    if len(args) != 2:
        base.log(__doc__)
        return 2
    program, archive = (os.path.abspath(a) for a in args)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    try:
        return run(program, archive)
    except base.Skip as e:
        base.log("SKIP:", e)
        return base.SKIP
    except base.Failure as e:
        base.log("FAIL:", e)
        return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
