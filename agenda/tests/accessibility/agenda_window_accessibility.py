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

import ctypes
import datetime
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import zipfile

SKIP = 77

# Generous: a loaded machine may take long to bring up X, the buses and the program. The whole
# run stays well inside ctest's limit, so that the check itself always gets to end its processes.
STEP_TIMEOUT = 60.0
RUN_BUDGET = 230.0
POLL = 0.2
RUN_DEADLINE = time.monotonic() + RUN_BUDGET

MENUS = [
    ("Arquivos", ["Novo", "Abrir", "Salvar", "Salvar Como", "Importar (.ama) ...",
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


MENU_ITEM_ROLES = ("menu item", "check menu item", "radio menu item")
BUTTON_ROLES = ("push button", "toggle button", "check box")

# Roles a user reaches with the keyboard: each must say what it is.
FIELD_ROLES = ("spin button", "combo box", "text", "entry", "password text", "table", "tree",
               "tree table", "list", "check box", "radio button", "push button", "toggle button",
               "slider", "date editor")


class Failure(Exception):
    pass


class Skip(Exception):
    pass


def log(*args):
    print(*args, flush=True)


def wait_for(what, probe, timeout=STEP_TIMEOUT, pump=None):
    """Polls probe() until it gives something true; fails naming what it waited for."""
    timeout = max(1.0, min(timeout, RUN_DEADLINE - time.monotonic()))
    deadline = time.monotonic() + timeout
    last_error = None
    while True:
        if pump:
            pump()
        try:
            value = probe()
            if value:
                return value
        except Exception as e:  # the tree may change under our feet while the program starts
            last_error = e
        if time.monotonic() > deadline:
            detail = f" (last error: {last_error})" if last_error else ""
            raise Failure(f"timed out after {timeout:.0f} s waiting for {what}{detail}")
        time.sleep(POLL)


def _end_with_parent():
    # Should this script itself be killed, the kernel ends what it started.
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


class Processes:
    """Everything the check starts, each in a process group of its own, so that ending it
    also ends the helpers it spawned (the accessibility bus's daemon and registry)."""

    def __init__(self):
        self.started = []

    def start(self, name, argv, **kwargs):
        p = subprocess.Popen(argv, start_new_session=True, preexec_fn=_end_with_parent, **kwargs)
        self.started.append((name, p))
        return p

    def stop_all(self):
        for _, p in reversed(self.started):
            self._signal_group(p, signal.SIGTERM)
        deadline = time.monotonic() + 10
        for name, p in reversed(self.started):
            try:
                p.wait(timeout=max(0.1, deadline - time.monotonic()))
            except subprocess.TimeoutExpired:
                log(f"{name} ignored SIGTERM; killing it")
            self._signal_group(p, signal.SIGKILL)
            try:
                p.wait(timeout=5)
            except subprocess.TimeoutExpired:
                log(f"{name} (pid {p.pid}) did not end")

    @staticmethod
    def _signal_group(p, sig):
        try:
            os.killpg(p.pid, sig)
        except (ProcessLookupError, PermissionError):
            pass


def read_line_from_fd(fd, what, timeout=STEP_TIMEOUT):
    deadline = time.monotonic() + timeout
    data = b""
    os.set_blocking(fd, False)
    while b"\n" not in data:
        if time.monotonic() > deadline:
            raise Skip(f"{what} did not report itself")
        try:
            chunk = os.read(fd, 256)
        except BlockingIOError:
            time.sleep(POLL)
            continue
        if not chunk:
            raise Skip(f"{what} ended before reporting itself")
        data += chunk
    os.close(fd)
    return data.split(b"\n", 1)[0].decode().strip()


def start_display(procs, env):
    for tool in ("Xvfb", "xdotool"):
        if not shutil.which(tool):
            raise Skip(f"{tool} is not installed")
    r, w = os.pipe()
    procs.start("Xvfb", ["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x1024x24",
                         "-nolisten", "tcp", "-noreset"],
                pass_fds=(w,), env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(w)
    return ":" + read_line_from_fd(r, "Xvfb")


def start_session_bus(procs, env):
    if not shutil.which("dbus-daemon"):
        raise Skip("dbus-daemon is not installed")
    r, w = os.pipe()
    procs.start("dbus-daemon", ["dbus-daemon", "--session", "--nofork", "--nopidfile",
                                f"--print-address={w}"],
                pass_fds=(w,), env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(w)
    return read_line_from_fd(r, "the session bus")


def start_accessibility_bus(procs, env):
    launcher = "/usr/libexec/at-spi-bus-launcher"
    if not os.access(launcher, os.X_OK):
        raise Skip(f"{launcher} is missing")
    procs.start("at-spi-bus-launcher", [launcher, "--launch-immediately"], env=env,
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    def ask(argv):
        r = subprocess.run(["dbus-send", "--print-reply=literal"] + argv, env=env,
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=20)
        return r.stdout.decode().strip() if r.returncode == 0 else ""

    try:
        address = wait_for("the accessibility bus", lambda: ask(
            ["--session", "--dest=org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus.GetAddress"]))
        # The registry is started on the accessibility bus by its first caller; until it answers
        # no program can publish anything.
        wait_for("the accessibility registry", lambda: ask(
            [f"--bus={address}", "--dest=org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root",
             "org.freedesktop.DBus.Properties.Get", "string:org.a11y.atspi.Accessible",
             "string:ChildCount"]))
    except Failure as e:
        raise Skip(str(e))


def cp1252_lines(lines):
    return "".join(line + "\r\n" for line in lines).encode("cp1252")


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


# ---- the accessible tree -------------------------------------------------------------------

class PublishedTree:
    """Reads of what the program publishes over AT-SPI, each tolerant of an object that goes
    away while it is read (the day tree is rebuilt as a whole)."""

    def __init__(self, pyatspi, app):
        self.pyatspi = pyatspi
        self.app = app

    def children(self, acc):
        out = []
        try:
            count = acc.childCount
        except Exception:
            return out
        for i in range(count):
            try:
                c = acc.getChildAtIndex(i)
            except Exception:
                c = None
            if c is not None:
                out.append(c)
        return out

    def walk(self, acc, depth=0, max_depth=40):
        yield acc, depth
        if depth >= max_depth:
            return
        for c in self.children(acc):
            yield from self.walk(c, depth + 1, max_depth)

    @staticmethod
    def name(acc):
        try:
            return acc.name or ""
        except Exception:
            return ""

    @staticmethod
    def description(acc):
        try:
            return acc.description or ""
        except Exception:
            return ""

    @staticmethod
    def role(acc):
        try:
            return acc.getRoleName()
        except Exception:
            return "?"

    def parent(self, acc):
        try:
            return acc.parent
        except Exception:
            return None

    def labelled_by(self, acc):
        """The names of the labels that a screen reader speaks for acc besides its own name."""
        names = []
        try:
            relations = acc.getRelationSet()
        except Exception:
            return names
        for r in relations:
            if r.getRelationType() != self.pyatspi.RELATION_LABELLED_BY:
                continue
            for i in range(r.getNTargets()):
                names.append(self.name(r.getTarget(i)))
        return names

    def spoken_label(self, acc):
        return " ".join([self.name(acc)] + self.labelled_by(acc)).strip()

    def has_state(self, acc, state):
        try:
            return acc.getState().contains(state)
        except Exception:
            return False

    def windows(self):
        return self.children(self.app)

    def window_named(self, predicate):
        for w in self.windows():
            if predicate(self.name(w)):
                return w
        return None

    def find(self, root, predicate):
        for acc, _ in self.walk(root):
            if predicate(acc):
                return acc
        return None

    def find_all(self, root, predicate):
        return [acc for acc, _ in self.walk(root) if predicate(acc)]

    @staticmethod
    def press(acc):
        action = acc.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        return action.doAction(names.index("Press") if "Press" in names else 0)

    def dump(self, root):
        for acc, depth in self.walk(root):
            states = []
            for s in ("STATE_SHOWING", "STATE_FOCUSABLE"):
                if self.has_state(acc, getattr(self.pyatspi, s)):
                    states.append(s[6:].lower())
            desc = self.description(acc)
            log("  " * depth + f"[{self.role(acc)}] {self.name(acc)!r}"
                + (f" desc={desc!r}" if desc else "") + (f" ({','.join(states)})" if states else ""))


def import_atspi():
    try:
        import gi
        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi, GLib
        import pyatspi
    except Exception as e:
        raise Skip(f"pyatspi cannot be loaded by {sys.executable}: {e}")
    return pyatspi, Atspi, GLib


def find_program_app(pyatspi, Atspi, pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.get_process_id() == pid:
            # Atspi's cache follows events that this script never dispatches in time; without it
            # every read asks the program.
            app.set_cache_mask(Atspi.Cache.NONE)
            app.clear_cache()
            return app
    return None


# ---- the checks ----------------------------------------------------------------------------

class Checks:
    """Each check records what it finds missing and goes on, so one run names every gap."""

    def __init__(self, published, xdo, pump):
        self.t = published
        self.xdo = xdo
        self.pump = pump
        self.failures = []

    def expect(self, ok, message):
        if not ok:
            self.failures.append(message)
        return ok

    def menus(self, window):
        t = self.t
        bar = t.find(window, lambda a: t.role(a) == "menu bar")
        if not self.expect(bar is not None, "the agenda window publishes no menu bar"):
            return
        menus = t.children(bar)
        names = [t.name(m) for m in menus]
        self.expect(names == [name for name, _ in MENUS],
                    f"the menu bar reads {names}, expected {[name for name, _ in MENUS]}")
        for name, items in MENUS:
            menu = next((m for m in menus if t.name(m) == name), None)
            if menu is None:
                continue
            found = [t.name(a) for a in t.find_all(
                menu, lambda a: a is not menu and t.role(a) in MENU_ITEM_ROLES)]
            self.expect(found == items, f"the menu {name!r} reads {found}, expected {items}")

    def toolbar(self, window):
        t = self.t
        bar = t.find(window, lambda a: t.role(a) == "tool bar")
        if not self.expect(bar is not None, "the agenda window publishes no toolbar"):
            return
        buttons = [b for b in t.children(bar) if t.role(b) in BUTTON_ROLES]
        for b in buttons:
            self.expect(t.name(b).strip() != "",
                        f"a toolbar {t.role(b)} has no name (description {t.description(b)!r})")
        hints = [t.description(b) for b in buttons]
        for hint in TOOLBAR_HINTS:
            self.expect(hint in hints,
                        f"no toolbar button carries the hint {hint!r}; they carry {hints}")

    def every_field_named(self, root, where):
        t = self.t
        for acc, _ in t.walk(root):
            role = t.role(acc)
            if role in FIELD_ROLES and not t.spoken_label(acc):
                parent = t.parent(acc)
                self.failures.append(f"a {role} of {where} has no accessible name "
                                     f"(inside the {t.role(parent)} {t.name(parent)!r})")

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


def day_tree_of(t, window):
    return t.find(window, lambda a: t.role(a) in ("tree", "tree table"))


def tree_rows(t, tree):
    """The names of the tree's rows as Qt publishes them: the shown rows, top to bottom."""
    return [t.name(a) for a in t.children(tree) if t.role(a) in ("table cell", "tree item")]


# ---- the run -------------------------------------------------------------------------------

def run(program, archive, dump):
    procs = Processes()
    scratch = tempfile.mkdtemp(prefix="almanaquia-a11y-")
    program_log_path = os.path.join(scratch, "program.log")
    passed = False
    try:
        work = os.path.join(scratch, "work")
        private_tmp = os.path.join(scratch, "tmp")
        runtime = os.path.join(scratch, "runtime")
        home = os.path.join(scratch, "home")
        for d in (work, private_tmp, runtime, home):
            os.makedirs(d, mode=0o700)
        shutil.copy(archive, os.path.join(work, "AgBiblioteca.kor"))

        # Nothing of the caller's desktop leaks in: display, buses and settings are private.
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("DBUS_", "AT_SPI", "QT_", "XDG_", "WAYLAND"))
               and k not in ("DISPLAY", "XAUTHORITY", "NO_AT_BRIDGE")}
        env.update({"HOME": home, "TMPDIR": private_tmp, "XDG_RUNTIME_DIR": runtime,
                    "LC_ALL": "C.UTF-8"})
        env["DISPLAY"] = start_display(procs, env)
        env["DBUS_SESSION_BUS_ADDRESS"] = start_session_bus(procs, env)
        start_accessibility_bus(procs, env)

        # pyatspi finds the buses through the environment when it is first loaded.
        for k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"):
            os.environ[k] = env[k]
        pyatspi, Atspi, GLib = import_atspi()

        today = datetime.date.today()
        total = write_agenda(os.path.join(work, "NovaAgenda.za"), today)
        # Without settings a first start opens an empty agenda; these name the one to open.
        with open(os.path.join(work, "Roruza.ini"), "wb") as f:
            f.write(b"[AGENDA]\r\nAGENDA_DEFAULT=NovaAgenda.za\r\n")

        program_env = dict(env, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                           QT_ACCESSIBILITY="1")
        with open(program_log_path, "w") as program_log:
            almanaquia = procs.start("almanaquia", [program], cwd=work, env=program_env,
                                     stdout=program_log, stderr=subprocess.STDOUT)
        context = GLib.MainContext.default()

        def pump():
            while context.pending():
                context.iteration(False)
            if almanaquia.poll() is not None:
                raise Failure(f"the program ended with code {almanaquia.returncode}")

        def xdo(args):
            done = subprocess.run(["xdotool"] + args, env=env, check=True, timeout=30,
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            return done.stdout.decode().strip()

        app = wait_for("the program on the accessibility bus",
                       lambda: find_program_app(pyatspi, Atspi, almanaquia.pid), pump=pump)
        published = PublishedTree(pyatspi, app)
        bring_up_agenda(published, pump)
        agenda = wait_for("the agenda window", lambda: published.window_named(
            lambda n: n.startswith("Almanaquia ") and n.endswith(" - NovaAgenda.za")), pump=pump)
        wait_for("today's times in the day tree", lambda: published.find(
            agenda, lambda a: published.name(a) == TODAY_ACTIVITIES[-1][0]), pump=pump)
        if dump:
            for w in published.windows():
                published.dump(w)
            passed = True
            return 0

        checks = Checks(published, xdo, pump)
        steps = [lambda: checks.menus(agenda),
                 lambda: checks.toolbar(agenda),
                 lambda: checks.fields(agenda),
                 lambda: checks.status_bar(agenda, total, today),
                 lambda: checks.day_tree(agenda, today),
                 lambda: checks.activity_dialog(
                     agenda, agenda_window_id(xdo, almanaquia.pid, pump), total)]
        for step in steps:
            try:
                step()
            except Failure as e:
                checks.failures.append(str(e))
        for f in checks.failures:
            log("FAIL:", f)
        if checks.failures and datetime.date.today() != today:
            raise Skip("the date changed during the run; today's tree is no longer today's")
        if checks.failures:
            return 1
        log("every menu, item, button, field, tree item and status panel is found by its text")
        passed = True
        return 0
    finally:
        procs.stop_all()
        if not passed and os.path.exists(program_log_path):
            with open(program_log_path, errors="replace") as f:
                text = f.read().strip()
            if text:
                log("program output:\n" + text[-4000:])
        shutil.rmtree(scratch, ignore_errors=True)


def agenda_window_id(xdo, pid, pump):
    # --all: xdotool's default joins the conditions with "or".
    search = ["search", "--all", "--onlyvisible", "--pid", str(pid), "--name", r" - NovaAgenda\.za$"]
    return wait_for("the agenda window's X window", lambda: xdo(search).split()[0], pump=pump)


def bring_up_agenda(t, pump):
    """Without a notification area the launcher apologises and stays on screen as a small window
    of buttons; its "Roruza ..." shows the agenda window."""

    def apology_button():
        for w in t.windows():
            if t.find(w, lambda a: t.name(a) == "Opa !!! Não funcionou. Desculpe !"):
                return t.find(w, lambda a: t.role(a) == "push button")
        return None

    t.press(wait_for("the message that the notification area is missing", apology_button, pump=pump))
    t.press(wait_for("the launcher's \"Roruza ...\" button", lambda: t.find(
        t.app, lambda a: t.role(a) == "push button" and t.name(a) == "Roruza ..."), pump=pump))


def main(argv):
    args = [a for a in argv[1:] if not a.startswith("--")]
    if len(args) != 2:
        log(__doc__)
        return 2
    program, archive = (os.path.abspath(a) for a in args)
    for path in (program, archive):
        if not os.path.exists(path):
            log(f"{path} does not exist")
            return 1
    # Ended from outside with SIGTERM (a runner's timeout, a user): clean up as on a failure.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    try:
        return run(program, archive, "--dump" in argv)
    except Skip as e:
        log("SKIP:", e)
        return SKIP
    except Failure as e:
        log("FAIL:", e)
        return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
