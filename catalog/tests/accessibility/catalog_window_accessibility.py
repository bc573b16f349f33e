#!/usr/bin/env python3
"""A screen reader's view of the catalog window.

Starts the real program on a private X display, session bus and accessibility bus (the
machinery every window's check shares, tests/accessibility_harness.py), opens the catalog window
from the launcher over a catalog of a few persons and companies, and walks what AT-SPI
publishes: the menus and their items, the toolbar, the two tabs, the column headings, the
lists' rows, the status line, and the entry window's fields (by their labels) and buttons.

    catalog_window_accessibility.py PROGRAM LIBRARY_ARCHIVE [--dump]

Exit codes: 0 passed, 1 failed, 77 the machine cannot run an accessibility bus (skipped).
"""

import os
import sys
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tests"))
import accessibility_harness as base  # noqa: E402

ADDRESS = ["Prefixo", "Endereço", "Bairro", "Cidade", "UF", "CEP", "Fone 1", "Fone 2", "e-mail"]
MENUS = [
    ("Arquivos", ["Novo", "Abrir", "Anexar", "Salvar", "Salvar Como", "Sincronizar", "Importar (.ace) ...",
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
        self.menu_bar(window, "the catalog window", MENUS)

    def toolbar(self, window):
        self.tool_bar(window, "the catalog window", TOOLBAR_HINTS)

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
    def check(s):
        t = s.t
        s.open_from_launcher("Catálogo ...")
        window = s.wait_for("the catalog window", lambda: t.window_named(
            lambda n: n.startswith("Catalogo de Endereços ") and n.endswith(" - NovoCatalogo.zc")))
        s.wait_for("the persons in the list", lambda: t.find(
            window, lambda a: t.name(a) == PERSONS[0][0]))
        if dump:
            for w in t.windows():
                t.dump(w)
            return 0

        checks = Checks(t, s.xdo, s.pump)
        steps = [lambda: checks.menus(window), lambda: checks.toolbar(window), lambda: checks.lists(window),
                 lambda: checks.entry_window(s.window_id("the catalog window's X window", r"^Catalogo de Endere"))]
        if not checks.run_steps(steps):
            return 1
        base.log("every menu item, tab, column heading, field and button is found by its text")
        return 0

    return base.run_session(program, archive, "almanaquia-catalog-a11y-",
                            lambda work: write_catalog(os.path.join(work, "NovoCatalogo.zc")), check)


if __name__ == "__main__":
    sys.exit(base.main(sys.argv, run, __doc__))
