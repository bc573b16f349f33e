#!/usr/bin/env python3
"""First sync of a full agenda (25,002 activities) and of 10,000 contacts to a local Radicale
(or Xandikos), then a sync with no change, beside vdirsyncer syncing the same data to the same
kind of server.

Usage: SyncBenchmark.py ALMANAQUIA [--activities N] [--contacts N] [--server xandikos] [--skip-vdirsyncer]

Not a test: it prints wall-clock times, the program's own processor time and its peak memory. Each run gets a fresh
Radicale (no authentication, its own folder) on a free loopback port.
"""

import argparse
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time

parser = argparse.ArgumentParser()
parser.add_argument("cli")
parser.add_argument("--activities", type=int, default=25002)
parser.add_argument("--contacts", type=int, default=10000)
parser.add_argument("--server", choices=("radicale", "xandikos"), default="radicale")
parser.add_argument("--skip-vdirsyncer", action="store_true")
parser.add_argument("--download", action="store_true",
                    help="the server starts with the items (written into Radicale's folder) and the file empty: "
                         "the first sync brings everything in; the way to reach capacity in minutes, since a "
                         "server's cost per upload grows with the collection")
args = parser.parse_args()
CLI = os.path.abspath(args.cli)
WORK = tempfile.mkdtemp(prefix="sync-bench-")
ENV = dict(os.environ, TMPDIR=WORK, LC_ALL="C.UTF-8")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Xandikos:
    """Xandikos has no accounts: any user and password are taken."""

    def __init__(self, name):
        self.port = free_port()
        self.dir = os.path.join(WORK, name)
        os.makedirs(self.dir)
        self.proc = subprocess.Popen(["xandikos", "-d", self.dir, "--defaults", "-l", "127.0.0.1", "-p", str(self.port),
                                      "--current-user-principal", "/ana/"],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(200):
            try:
                socket.create_connection(("127.0.0.1", self.port), 0.2).close()
                break
            except OSError:
                time.sleep(0.05)
        self.origin = f"http://127.0.0.1:{self.port}"

    def stop(self):
        self.proc.terminate()
        self.proc.wait()


def prefill(folder, tag, items, ext):
    """A Radicale collection written on disk, as its storage keeps one."""
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, ".Radicale.props"), "w") as f:
        f.write('{"tag": "%s"}' % tag)
    for n, body in enumerate(items):
        with open(os.path.join(folder, f"item-{n}{ext}"), "w", newline="") as f:
            f.write(body)


def split_items(source, kind):
    text = open(source, encoding="utf-8", newline="").read()
    if kind == "agenda":
        head, rest = text.split("BEGIN:VEVENT", 1)
        return [head + "BEGIN:VEVENT" + part.replace("END:VCALENDAR\r\n", "") + "END:VCALENDAR\r\n"
                for part in ("BEGIN:VEVENT" + rest).split("BEGIN:VEVENT")[1:]]
    return [f"BEGIN:VCARD{card}".replace("VERSION:3.0\r\n", f"VERSION:3.0\r\nUID:pre-{n}\r\n")
            for n, card in enumerate(text.split("BEGIN:VCARD")[1:])]


class Radicale:
    def __init__(self, name, items=None):
        self.port = free_port()
        self.dir = os.path.join(WORK, name)
        os.makedirs(self.dir)
        if items:
            kind, bodies = items
            prefill(os.path.join(self.dir, "collections", "collection-root", "ana",
                                 "agenda" if kind == "agenda" else "contatos"),
                    "VCALENDAR" if kind == "agenda" else "VADDRESSBOOK", bodies, ".ics" if kind == "agenda" else ".vcf")
        config = os.path.join(self.dir, "config")
        users = os.path.join(self.dir, "users")
        with open(users, "w") as f:
            f.write("ana:x\n")
        with open(config, "w") as f:
            f.write(f"[server]\nhosts = 127.0.0.1:{self.port}\nmax_content_length = 1000000000\n"
                    f"[auth]\ntype = htpasswd\nhtpasswd_filename = {users}\nhtpasswd_encryption = plain\n"
                    f"[storage]\nfilesystem_folder = {self.dir}/collections\n[logging]\nlevel = warning\n")
        self.proc = subprocess.Popen(["radicale", "--config", config], stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
        for _ in range(200):
            try:
                socket.create_connection(("127.0.0.1", self.port), 0.2).close()
                break
            except OSError:
                time.sleep(0.05)
        self.origin = f"http://127.0.0.1:{self.port}"
        if items:
            return
        subprocess.run(["curl", "-s", "-u", "ana:x", "-o", "/dev/null", "-X", "MKCALENDAR", self.origin + "/ana/agenda/"], check=True)
        body = ('<?xml version="1.0"?><d:mkcol xmlns:d="DAV:" xmlns:c="urn:ietf:params:xml:ns:carddav"><d:set>'
                '<d:prop><d:resourcetype><d:collection/><c:addressbook/></d:resourcetype></d:prop></d:set></d:mkcol>')
        subprocess.run(["curl", "-s", "-u", "ana:x", "-o", "/dev/null", "-X", "MKCOL", "-H", "Content-Type: application/xml",
                        "--data", body, self.origin + "/ana/contatos/"], check=True)

    def stop(self):
        self.proc.terminate()
        self.proc.wait()


def timed(argv, stdin=None):
    """Wall-clock seconds and the peak resident memory (MB) of one run."""
    start = time.perf_counter()
    r = subprocess.run(["/usr/bin/time", "-f", "%M %U %S", *argv], input=stdin, capture_output=True, text=True,
                       env=ENV)
    took = time.perf_counter() - start
    if r.returncode != 0:
        sys.exit(f"{' '.join(argv[:3])} failed: {r.stderr}")
    peak_kb, user, system = r.stderr.strip().splitlines()[-1].split()
    # The program's own processor time, apart from the time spent waiting for the server.
    print(f"  {' '.join(argv[1:3])}: {took:.2f} s, of which {float(user) + float(system):.2f} s of the program's CPU",
          flush=True)
    return took, int(peak_kb) / 1024, r.stdout


def make_data():
    ics = os.path.join(WORK, "full.ics")
    with open(ics, "w", newline="") as f:
        f.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//bench//EN\r\n")
        for i in range(args.activities):
            day = i // 24
            y, rest = 2027 + day // 336, day % 336
            f.write(f"BEGIN:VEVENT\r\nUID:bench-{i}\r\nDTSTAMP:20270101T000000Z\r\n"
                    f"DTSTART:{y}{rest // 28 + 1:02d}{rest % 28 + 1:02d}T{i % 24:02d}0000\r\n"
                    f"SUMMARY:Atividade de teste número {i}\r\nEND:VEVENT\r\n")
        f.write("END:VCALENDAR\r\n")
    za = os.path.join(WORK, "cheia.za")
    subprocess.run([CLI, "agenda", "import-ics", ics, za, "--to", "31/12/2199"], check=True, env=ENV,
                   capture_output=True)
    vcf = os.path.join(WORK, "contatos.vcf")
    with open(vcf, "w", newline="") as f:
        for i in range(args.contacts):
            f.write(f"BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Pessoa {i} da Silva\r\nN:Silva;Pessoa {i};;;\r\n"
                    f"TEL;TYPE=CELL:+55 11 9{i:08d}\r\nEMAIL:pessoa{i}@exemplo.com.br\r\n"
                    f"ADR;TYPE=HOME:;;Rua {i}, 100;São Paulo;SP;01000-000;Brasil\r\nEND:VCARD\r\n")
    zc = os.path.join(WORK, "contatos.zc")
    subprocess.run([CLI, "catalog", "import-vcf", vcf, zc], check=True, env=ENV, capture_output=True)
    return ics, za, vcf, zc


def vdirsyncer_run(kind, source, url, download=False):
    """vdirsyncer between a folder of single-item files and the collection: the peer's first and no-change sync."""
    base = os.path.join(WORK, f"vdir-{kind}")
    folder = os.path.join(base, "items")
    os.makedirs(folder)
    if download:
        source = None
    ext = ".ics" if kind == "caldav" else ".vcf"
    text = open(source, encoding="utf-8", newline="").read() if source else ""
    if not text:
        pass
    elif kind == "caldav":
        head, rest = text.split("BEGIN:VEVENT", 1)
        for n, part in enumerate(("BEGIN:VEVENT" + rest).split("BEGIN:VEVENT")[1:]):
            body = "BEGIN:VEVENT" + part.replace("END:VCALENDAR\r\n", "")
            with open(os.path.join(folder, f"{n}{ext}"), "w", newline="") as f:
                f.write(head + body + "END:VCALENDAR\r\n")
    else:
        for n, card in enumerate(text.split("BEGIN:VCARD")[1:]):
            with open(os.path.join(folder, f"{n}{ext}"), "w", newline="") as f:
                f.write(f"BEGIN:VCARD{card}".replace("VERSION:3.0\r\n", f"VERSION:3.0\r\nUID:vd-{n}\r\n"))
    config = os.path.join(base, "config")
    with open(config, "w") as f:
        f.write(f'[general]\nstatus_path = "{base}/status"\n\n[pair p]\na = "local"\nb = "remote"\n'
                'collections = null\nconflict_resolution = "a wins"\n\n'
                f'[storage local]\ntype = "filesystem"\npath = "{folder}"\nfileext = "{ext}"\n\n'
                f'[storage remote]\ntype = "{kind}"\nurl = "{url}"\nusername = "ana"\npassword = "x"\n')
    env = dict(ENV, VDIRSYNCER_CONFIG=config)
    subprocess.run(["vdirsyncer", "discover"], env=env, capture_output=True, input="y\n", text=True)
    start = time.perf_counter()
    r = subprocess.run(["vdirsyncer", "sync"], env=env, capture_output=True, text=True)
    first = time.perf_counter() - start
    if r.returncode != 0:
        print(r.stderr[-2000:], file=sys.stderr)
    start = time.perf_counter()
    subprocess.run(["vdirsyncer", "sync"], env=env, capture_output=True, text=True)
    again = time.perf_counter() - start
    return first, again, r.returncode


def main():
    ics, za, vcf, zc = make_data()
    print(f"{args.activities} activities, {args.contacts} contacts, {args.server}")
    rows = []
    Server = Radicale if args.server == "radicale" else Xandikos
    calendar, book = (("/ana/agenda/", "/ana/contatos/") if args.server == "radicale"
                      else ("/ana/calendars/calendar/", "/ana/contacts/addressbook/"))
    for kind, local, coll, size in (("agenda", za, calendar, args.activities),
                                    ("catalog", zc, book, args.contacts)):
        source = ics if kind == "agenda" else vcf
        items = (kind, split_items(source, kind)) if args.download else None
        if args.download:
            local = os.path.join(WORK, "vazia.za" if kind == "agenda" else "vazio.zc")
        server = Server(f"ours-{kind}", items) if items else Server(f"ours-{kind}")
        try:
            url = server.origin + coll
            argv = [CLI, "sync", kind, local, "--url", url, "--user", "ana", "--password-stdin"]
            first, mem1, _ = timed(argv, "x\n")
            second, mem2, _ = timed(argv, "x\n")
            steady = min(timed(argv, "x\n")[0] for _ in range(3))
            way = "from the server" if args.download else "to the server"
            rows.append((f"almanaquia sync {kind}, {size} items: first sync {way}", f"{first:.1f} s", f"{mem1:.0f} MB"))
            # The first sync's own writes (and a fresh Radicale's cache folder) move the collection's
            # stamp: the second sync lists once more (the token's delta); from then on the stamp alone.
            rows.append((f"almanaquia sync {kind}: second sync, no change (the token's delta)", f"{second:.2f} s",
                         f"{mem2:.0f} MB"))
            rows.append((f"almanaquia sync {kind}: no-change sync, steady (the stamp alone, best of 3)",
                         f"{steady:.2f} s", ""))
        finally:
            server.stop()
        if shutil.which("vdirsyncer") and not args.skip_vdirsyncer:
            peer = Server(f"vdirsyncer-{kind}", items) if items else Server(f"vdirsyncer-{kind}")
            try:
                first, again, rc = vdirsyncer_run("caldav" if kind == "agenda" else "carddav",
                                                  ics if kind == "agenda" else vcf, peer.origin + coll, args.download)
                rows.append((f"vdirsyncer sync {kind}: first sync" + ("" if rc == 0 else f" (exit {rc})"),
                             f"{first:.1f} s", ""))
                rows.append((f"vdirsyncer sync {kind}: no-change sync", f"{again:.2f} s", ""))
            finally:
                peer.stop()
    for what, t, mem in rows:
        print(f"| {what} | {t} | {mem} |")
    shutil.rmtree(WORK, ignore_errors=True)


if __name__ == "__main__":
    main()
