#!/usr/bin/env python3
"""A screen reader's view of the catalog window.

Starts the real program on a private X display, session bus and accessibility bus (the same
machinery as the agenda window's check, which this script borrows), opens the catalog window
from the launcher over a catalog of a few persons and companies, and walks what AT-SPI
publishes: the menus and their items, the toolbar, the two tabs, the column headings, the
lists' rows, the status line, and the entry window's fields (by their labels) and buttons.

    catalog_window_accessibility.py PROGRAM LIBRARY_ARCHIVE [--dump]

Exit codes: 0 passed, 1 failed, 77 the machine cannot run an accessibility bus (skipped).
"""

import importlib.util
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location(
    "agenda_a11y", os.path.join(HERE, "..", "..", "..", "agenda", "tests", "accessibility",
                                "agenda_window_accessibility.py"))
base = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(base)

ADDRESS = ["Prefixo", "Endereço", "Bairro", "Cidade", "UF", "CEP", "Fone 1", "Fone 2", "e-mail"]
MENUS = [
    ("Arquivos", ["Novo", "Abrir", "Anexar", "Salvar", "Salvar Como", "Importar (.ace) ...",
                  "Importar Contatos (.csv) ...", "Importar vCard (.vcf) ...", "Exportar vCard (.vcf) ...",
                  "Proteger Arquivo", "Desproteger Arquivo", "Imprimir Catálogo ...", "Fechar"]),
    ("Editar", ["Novo Contato", "Alterar Contato", "Remover  Contato", "Enviar Mensagem...",
                "Arquivo Padrão...", "Sem Arquivo Padrão ..."]),
    # The submenus of "Colunas" are read as items too, each before its own ticks.
    ("Visualizar", ["Fontes ...", "Icones Grandes", "Icones Pequenos", "Lista", "Detalhes",
                    "Colunas", "Nome", "\"EXTRA\"", "Pessoa Física", "CPF", "Pessoa Jurídica",
                    "Nome Fantasia", "Inscrição Est.", "CGC", "Contato 1", "Contato 2",
                    "Endereco Principal"] + ADDRESS + ["Endereco Secundário"] + ADDRESS
                   + ["Observação", "Data de Cadastro"]),
    ("?", ["Manual"]),
]
TOOLBAR_HINTS = ["Novo arquivo", "Abrir arquivo", "Anexar dados", "Salvar arquivo", "Salvar como",
                 "Importar (*.csv)", "Fechar janela", "Novo contato", "Alterar contato",
                 "Remover contato", "Enviar mensagem", "Ícones grandes", "Ícones pequenos", "Lista",
                 "Detalhes"]
HEADINGS = ["Nome", "Extra", "Pref", "End", "Bairro", "Cidade", "UF", "CEP", "Fone 1", "Fone 2",
            "e-mail", "Data Cadastro", "IDX"]
PERSONS = [("ANA LIMA", "0", "Porto Alegre"), ("JOÃO DA SILVA", "1", "Canoas")]
COMPANIES = [("ACME COMERCIO LTDA", "Gravataí")]
ENTRY_FIELDS = ["Nome/R. Social", "\"EXTRA\"", "CPF", "Data de Cad.", "Prefixo", "Endereço",
                "Bairro", "Cidade", "UF", "CEP", "Fone 1", "Fone 2", "e-mail"]
ENTRY_BUTTONS = ["OK", "Aplicar", "Cancela", "Verifica CPF", "Pessoa Física", "Pessoa Jurídica",
                 "Feminino", "Masculino", "Residencial", "Comercial"]


def write_catalog(path):
    def line(fields):
        return "|" + "".join(f + "|" for f in fields)

    def entry(nome, kind, sexo, cidade):
        f = [""] * 32
        f[0], f[1], f[4], f[14], f[15], f[31] = nome, kind, sexo, cidade, "RS", "15/03/1999"
        return line(f)

    lines = ["BIG Catalogo - Koralis Informatica Importacao e Exportacao LTDA", "-" * 61,
             "SENHA=;", "-" * 49 + "[20/05/2000]"]
    lines += [entry(n, "1", s, c) for n, s, c in PERSONS]
    lines += [entry(n, "0", "0", c) for n, c in COMPANIES]
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("CatalogoBuffer.TXT", "".join(l + "\r\n" for l in lines).encode("cp1252"))


class Checks(base.Checks):
    def menus(self, window):
        t = self.t
        bar = t.find(window, lambda a: t.role(a) == "menu bar")
        if not self.expect(bar is not None, "the catalog window publishes no menu bar"):
            return
        menus = t.children(bar)
        names = [t.name(m) for m in menus]
        self.expect(names == [n for n, _ in MENUS], f"the menu bar reads {names}")
        for name, items in MENUS:
            menu = next((m for m in menus if t.name(m) == name), None)
            if menu is None:
                continue
            found = [t.name(a) for a in t.find_all(
                menu, lambda a: a is not menu and t.role(a) in base.MENU_ITEM_ROLES)]
            self.expect(found == items, f"the menu {name!r} reads {found}, expected {items}")

    def toolbar(self, window):
        t = self.t
        bar = t.find(window, lambda a: t.role(a) == "tool bar")
        if not self.expect(bar is not None, "the catalog window publishes no toolbar"):
            return
        buttons = [b for b in t.children(bar) if t.role(b) in base.BUTTON_ROLES]
        for b in buttons:
            self.expect(t.name(b).strip() != "", f"a toolbar {t.role(b)} has no name")
        hints = [t.description(b) for b in buttons]
        for hint in TOOLBAR_HINTS:
            self.expect(hint in hints, f"no toolbar button carries the hint {hint!r}; they carry {hints}")

    def lists(self, window):
        t = self.t
        tabs = [t.name(a) for a in t.find_all(window, lambda a: t.role(a) == "page tab")]
        self.expect(tabs == ["Pessoa Física", "Pessoa Jurídica"], f"the tabs read {tabs}")
        headings = [t.name(a) for a in t.find_all(window, lambda a: t.role(a) in
                                                  ("column header", "table column header"))]
        for h in HEADINGS:
            self.expect(h in headings, f"no column heading {h!r}; the headings read {headings}")
        cells = [t.name(a) for a in t.find_all(window, lambda a: t.role(a) in ("table cell", "tree item"))]
        for n, _, _ in PERSONS:
            self.expect(n in cells, f"the persons list does not read {n!r}")
        self.every_field_named(window, "the catalog window")
        bar = t.find(window, lambda a: t.role(a) == "status bar")
        panels = [t.name(a) for a, _ in t.walk(bar)] if bar is not None else []
        for wanted in ("Última Atualização: 20/05/2000", "Pessoas: 2   Empresas: 1"):
            self.expect(wanted in panels, f"the status line has no panel {wanted!r}; it reads {panels}")

    def entry_window(self, window_id):
        t = self.t
        self.xdo(["windowfocus", "--sync", window_id])
        self.xdo(["key", "--clearmodifiers", "ctrl+i"])

        def shown():
            d = t.window_named(lambda n: n == "Cadastramento ...")
            return d if d is not None and t.has_state(d, t.pyatspi.STATE_SHOWING) else None

        dialog = base.wait_for("the entry window after Ctrl+I", shown, pump=self.pump)
        self.every_field_named(dialog, "the entry window")
        names = [t.spoken_label(a) for a, _ in t.walk(dialog)]
        for f in ENTRY_FIELDS:
            self.expect(any(f in n for n in names), f"the entry window has no field named {f!r}")
        for b in ENTRY_BUTTONS:
            self.expect(t.find(dialog, lambda a: t.role(a) in ("push button", "radio button")
                               and t.name(a).replace("&", "") == b),
                        f"the entry window has no button {b!r}")
        tabs = [t.name(a) for a in t.find_all(dialog, lambda a: t.role(a) == "page tab")]
        self.expect(tabs == ["Ender. Principal", "Ender. Secundário", "Dados Adicionais"],
                    f"the entry window's tabs read {tabs}")
        cancel = t.find(dialog, lambda a: t.role(a) == "push button" and t.name(a) == "Cancela")
        if cancel is not None:
            t.press(cancel)


def run(program, archive, dump):
    procs = base.Processes()
    scratch = tempfile.mkdtemp(prefix="almanaquia-catalog-a11y-")
    log_path = os.path.join(scratch, "program.log")
    passed = False
    try:
        work, private_tmp, runtime, home = (os.path.join(scratch, d) for d in ("work", "tmp", "runtime", "home"))
        for d in (work, private_tmp, runtime, home):
            os.makedirs(d, mode=0o700)
        shutil.copy(archive, os.path.join(work, "AgBiblioteca.kor"))
        write_catalog(os.path.join(work, "NovoCatalogo.zc"))
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("DBUS_", "AT_SPI", "QT_", "XDG_", "WAYLAND"))
               and k not in ("DISPLAY", "XAUTHORITY", "NO_AT_BRIDGE")}
        env.update({"HOME": home, "TMPDIR": private_tmp, "XDG_RUNTIME_DIR": runtime, "LC_ALL": "C.UTF-8"})
        env["DISPLAY"] = base.start_display(procs, env)
        env["DBUS_SESSION_BUS_ADDRESS"] = base.start_session_bus(procs, env)
        base.start_accessibility_bus(procs, env)
        for k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"):
            os.environ[k] = env[k]
        pyatspi, Atspi, GLib = base.import_atspi()

        program_env = dict(env, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
        with open(log_path, "w") as program_log:
            almanaquia = procs.start("almanaquia", [program], cwd=work, env=program_env,
                                     stdout=program_log, stderr=subprocess.STDOUT)
        context = GLib.MainContext.default()

        def pump():
            while context.pending():
                context.iteration(False)
            if almanaquia.poll() is not None:
                raise base.Failure(f"the program ended with code {almanaquia.returncode}")

        def xdo(args):
            done = subprocess.run(["xdotool"] + args, env=env, check=True, timeout=30,
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            return done.stdout.decode().strip()

        app = base.wait_for("the program on the accessibility bus",
                            lambda: base.find_program_app(pyatspi, Atspi, almanaquia.pid), pump=pump)
        t = base.PublishedTree(pyatspi, app)

        def apology_button():
            for w in t.windows():
                if t.find(w, lambda a: t.name(a) == "Opa !!! Não funcionou. Desculpe !"):
                    return t.find(w, lambda a: t.role(a) == "push button")
            return None

        t.press(base.wait_for("the message that the notification area is missing", apology_button, pump=pump))
        t.press(base.wait_for("the launcher's \"Catálogo ...\" button", lambda: t.find(
            t.app, lambda a: t.role(a) == "push button" and t.name(a) == "Catálogo ..."), pump=pump))
        window = base.wait_for("the catalog window", lambda: t.window_named(
            lambda n: n.startswith("Catalogo de Endereços ") and n.endswith(" - NovoCatalogo.zc")), pump=pump)
        base.wait_for("the persons in the list", lambda: t.find(
            window, lambda a: t.name(a) == PERSONS[0][0]), pump=pump)
        if dump:
            for w in t.windows():
                t.dump(w)
            passed = True
            return 0

        checks = Checks(t, xdo, pump)
        search = ["search", "--all", "--onlyvisible", "--pid", str(almanaquia.pid), "--name", r"^Catalogo de Endere"]
        steps = [lambda: checks.menus(window), lambda: checks.toolbar(window), lambda: checks.lists(window),
                 lambda: checks.entry_window(base.wait_for("the catalog window's X window",
                                                           lambda: xdo(search).split()[0], pump=pump))]
        for step in steps:
            try:
                step()
            except base.Failure as e:
                checks.failures.append(str(e))
        for f in checks.failures:
            base.log("FAIL:", f)
        if checks.failures:
            return 1
        base.log("every menu item, tab, column heading, field and button is found by its text")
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
        return run(program, archive, "--dump" in argv)
    except base.Skip as e:
        base.log("SKIP:", e)
        return base.SKIP
    except base.Failure as e:
        base.log("FAIL:", e)
        return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
