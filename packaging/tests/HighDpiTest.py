#!/usr/bin/env python3
"""The windows at QT_SCALE_FACTOR 2 and 1.5 (and 1, which gives the AppStream screenshots): the
agenda, the moon window and the catalog open from a StatusNotifierItem host's menu on an X
display big enough for them, every control of every window lies inside its window and the
window inside the screen, and a screenshot of each is kept for a person to look at.

    HighDpiTest.py PROGRAM LIBRARY_ARCHIVE SCREENSHOT_DIR

Exit codes: 0 passed, 1 failed, 77 skipped (Xvfb, ImageMagick's import, a session bus or the
accessibility bus missing).
"""

import datetime
import os
import subprocess
import sys
import time
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests"))
sys.path.insert(0, HERE)

import accessibility_harness as h  # noqa: E402
from desktop_session import Run, main_per_scale  # noqa: E402

# Scale, the screen in device pixels (the same 1280 x 800 device-independent pixels at 2 and
# 1.5, as a high-resolution laptop), and the name the shots get.
SCALES = [(2.0, (2560, 1600), "scale-2"), (1.5, (1920, 1200), "scale-1.5"), (1.0, (1024, 768), "appstream")]

SCROLLED_ROLES = ("table cell", "table column header", "table row header", "column header",
                  "row header", "list item", "tree item", "table row")

LEGEND = [("BRANCA", "Geral", 0), ("AZUL", "Trabalho", 2), ("VERDE", "Casa", 1), ("AMARELA", "Saúde", 3),
          ("VERMELHA", "Urgente", 5), ("LARANJA", "", 0), ("ROSA", "Aniversários", 7), ("MARROM", "", 0),
          ("TEAL", "", 0), ("PRETA", "", 0)]


def write_agenda(path, today):
    """A small agenda of the coming days, so that the shots show what the windows are for."""
    day = lambda n, hh, mm=0: datetime.datetime.combine(today + datetime.timedelta(days=n), datetime.time(hh, mm))
    activities = [(day(0, 9), "Reunião de planejamento", 5), (day(0, 14, 30), "Dentista", 7),
                  (day(0, 19), "Jantar com a família", 6), (day(1, 8), "Pagar a conta de luz", 8),
                  (day(2, 10), "Aniversário da Ana |1990|", 10), (day(5, 16), "Entregar o relatório", 5)]
    lines = ["Almanaquia - Koralis Informatica Importacao e Exportacao LTDA", "-" * 61, "SENHA=;", "-" * 61]
    lines += ["%s=%s [%d]" % entry for entry in LEGEND]
    lines.append("-" * 49 + "[" + today.strftime("%d/%m/%Y") + "]")
    for when, text, priority in activities:
        lines.append("[%s]{%s}%d;" % (when.strftime("%d/%m/%Y %H:%M:%S"), text, priority))
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("AgendaBuffer.txt", ("\r\n".join(lines) + "\r\n").encode("cp1252"))


CONTACTS = [
    ("individual", "Ana Beatriz Souza", "F", "Rua das Flores, 120", "Pinheiros", "São Paulo", "SP", "11 3061-2233"),
    ("individual", "Carlos Eduardo Lima", "M", "Av. Afonso Pena, 900", "Centro", "Belo Horizonte", "MG", "31 3222-4455"),
    ("individual", "Fernanda Oliveira", "F", "Rua Sete de Setembro, 45", "Centro", "Porto Alegre", "RS", "51 3228-7788"),
    ("individual", "João Pedro Martins", "M", "Rua do Bom Jesus, 12", "Recife Antigo", "Recife", "PE", "81 3224-1100"),
    ("individual", "Mariana Costa", "F", "Av. Atlântica, 1702", "Copacabana", "Rio de Janeiro", "RJ", "21 2548-3090"),
    ("individual", "Ricardo Alves", "M", "Rua XV de Novembro, 300", "Centro", "Curitiba", "PR", "41 3322-6677"),
    ("org", "Padaria Pão Dourado", "", "Rua Augusta, 1500", "Consolação", "São Paulo", "SP", "11 3251-0099"),
    ("org", "Oficina Mecânica Dois Irmãos", "", "Rua Goiás, 77", "Funcionários", "Belo Horizonte", "MG", "31 3281-4040"),
]


def write_catalog(program, work, env):
    """A small catalog, through the program's own vCard import, so the catalog's shots show it."""
    cards = []
    for kind, name, sex, street, district, city, state, phone in CONTACTS:
        cards += ["BEGIN:VCARD", "VERSION:4.0", f"KIND:{kind}", f"FN:{name}"]
        cards += [f"ORG:{name}"] if kind == "org" else [f"N:{name.split()[-1]};{' '.join(name.split()[:-1])};;;",
                                                         f"GENDER:{sex}"]
        cards += [f"ADR;TYPE=HOME;X-CAMPO=P:;{district};{street};{city};{state};;Brasil", f"TEL;TYPE=HOME:{phone}",
                  "END:VCARD"]
    source = os.path.join(work, "contatos.vcf")
    with open(source, "w", encoding="utf-8", newline="\r\n") as f:
        f.write("\n".join(cards) + "\n")
    done = subprocess.run([program, "catalog", "import-vcf", source, "Contatos.zc"], cwd=work, env=env,
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=60)
    if done.returncode != 0:
        raise h.Failure("the catalog import for the shots failed: " + done.stdout.decode(errors="replace"))
    os.remove(source)


def start_display(procs, env, size):
    r, w = os.pipe()
    procs.start("Xvfb", ["Xvfb", "-displayfd", str(w), "-screen", "0", f"{size[0]}x{size[1]}x24",
                         "-nolisten", "tcp", "-noreset"],
                pass_fds=(w,), env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(w)
    return ":" + h.read_line_from_fd(r, "Xvfb")


def extents(acc, pyatspi):
    try:
        e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return (e.x, e.y, e.width, e.height)
    except Exception:
        return None


def cut_controls(t, pyatspi, window, screen):
    """Controls of the window that reach outside it, and the window if it reaches off screen."""
    problems = []
    w = extents(window, pyatspi)
    if not w:
        return [f"{t.name(window)!r} has no extents"]
    wx, wy, ww, wh = w
    if wx < 0 or wy < 0 or wx + ww > screen[0] + 1 or wy + wh > screen[1] + 1:
        problems.append(f"window {t.name(window)!r} at {w} is cut by the {screen[0]}x{screen[1]} screen")
    for acc, _ in t.walk(window):
        if acc is window or not t.has_state(acc, pyatspi.STATE_SHOWING):
            continue
        role = t.role(acc)
        # Menus open as windows of their own; the rows, cells and headers of a list scroll
        # inside its viewport, where what lies beyond the edge is reached with the scroll bar.
        if role in ("menu", "menu item", "tool tip", "filler") or role in SCROLLED_ROLES:
            continue
        e = extents(acc, pyatspi)
        if not e or e[2] <= 0 or e[3] <= 0:
            continue
        x, y, cw, ch = e
        if x < wx - 1 or y < wy - 1 or x + cw > wx + ww + 1 or y + ch > wy + wh + 1:
            problems.append(f"[{role}] {t.name(acc)!r} at {e} lies outside {t.name(window)!r} at {w}")
    return problems


def run_scale(program, archive, shots, scale, device_size, label):
    # Device-independent screen, as the windows see it.
    screen = (round(device_size[0] / scale), round(device_size[1] / scale))
    with Run("almanaquia-dpi-", archive) as r:
        env = r.env
        write_agenda(os.path.join(r.work, "NovaAgenda.za"), datetime.date.today())
        with open(os.path.join(r.work, "Roruza.ini"), "wb") as f:
            f.write(b"[AGENDA]\r\nAGENDA_DEFAULT=NovaAgenda.za\r\n[CATALOGO]\r\nCATALOGO_DEFAULT=Contatos.zc\r\n")
        write_catalog(program, r.work, env)
        env["DISPLAY"] = start_display(r.procs, env, device_size)
        pyatspi, Atspi, GLib = r.start_buses()
        host = r.host

        program_env = dict(env, QT_QPA_PLATFORM="xcb", QT_SCALE_FACTOR=str(scale),
                           QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
        proc = r.start_program(program, program_env)
        s = h.Session(r.work, env, pyatspi, Atspi, GLib, proc)
        s.t = t = h.PublishedTree(pyatspi, s.wait_for(
            "the program on the accessibility bus", lambda: h.find_program_app(pyatspi, Atspi, proc.pid)))
        item = s.wait_for("the notification-area icon", lambda: (host.items() or [None])[0])
        item.about_to_show()
        by_label = {label.replace("&", ""): ident for ident, label, *_ in item.menu_entries()}

        def showing(prefix):
            w = t.window_named(lambda n: n.startswith(prefix))
            return w if w is not None and t.has_state(w, pyatspi.STATE_SHOWING) else None

        def shoot(name, title):
            """The whole screen; for the AppStream description, the window alone."""
            time.sleep(1.0)  # let the window paint before the screen is read
            if label == "appstream":
                path, target = os.path.join(shots, f"{name}.png"), s.window_id(f"the {name} window", title)
            else:
                path, target = os.path.join(shots, f"{label}-{name}.png"), "root"
            subprocess.run(["import", "-window", target, path], env=env, check=True, timeout=60,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            return path

        problems = []
        opened = []
        item.click(by_label["Roruza ..."])
        agenda = s.wait_for("the agenda window", lambda: showing("Almanaquia "))
        s.xdo(["windowmove", s.window_id("the agenda's X window", "^Almanaquia "), "0", "0"])
        time.sleep(0.5)
        problems += cut_controls(t, pyatspi, agenda, screen)
        opened.append(shoot("agenda", "^Almanaquia "))

        fases = s.wait_for("the agenda's Fases da Lua", lambda: t.find(
            agenda, lambda a: t.role(a) in h.MENU_ITEM_ROLES and t.name(a) == "Fases da Lua"))
        t.press(fases)
        moon = s.wait_for("the moon window", lambda: showing("Voro Rurur"))
        problems += cut_controls(t, pyatspi, moon, screen)
        opened.append(shoot("moon", "^Voro Rurur"))

        item.click(by_label["Catálogo ..."])
        catalog = s.wait_for("the catalog window", lambda: showing("Catalogo de Endereços"))
        problems += cut_controls(t, pyatspi, catalog, screen)
        opened.append(shoot("catalog", "^Catalogo de Endere"))

        h.log(f"QT_SCALE_FACTOR={scale}: screenshots {', '.join(opened)}")
        if problems:
            raise h.Failure(f"at QT_SCALE_FACTOR={scale} " + "; ".join(problems[:20]))
        item.click(by_label["Fechar Sistema"])
        code = r.wait_end(proc)
        if code != 0:
            raise h.Failure(f"at QT_SCALE_FACTOR={scale} Fechar Sistema ended with {code}")
        r.passed = True


def run_one(program, archive, shots, scale):
    found, size, label = next(c for c in SCALES if str(c[0]) == scale)
    run_scale(program, archive, shots, found, size, label)


def main():
    return main_per_scale(__doc__, __file__, [c[0] for c in SCALES], run_one, tools=("Xvfb", "import", "xdotool"))


if __name__ == "__main__":
    sys.exit(main())
