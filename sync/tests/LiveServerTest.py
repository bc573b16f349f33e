#!/usr/bin/env python3
"""The sync subcommand against a real CalDAV/CardDAV server started here.

Usage: LiveServerTest.py ALMANAQUIA radicale|xandikos

The server (Debian's package) runs on a free loopback port with a private configuration and
folder. python3-caldav (and plain HTTP for the address book) plays the user's phone on the other
side. Every request of the program goes through a small counting proxy, so the test can tell
how many of them wrote. Exit 77 (a skip) when the server or the client library is missing.
"""

import http.client
import http.server
import json
import os
import shutil
import signal
import socket
import socketserver
import subprocess
import sys
import tempfile
import threading
import time
import uuid
import zipfile

try:
    import caldav
    import requests
except ImportError:
    print("python3-caldav is not installed", file=sys.stderr)
    sys.exit(77)

CLI = os.path.abspath(sys.argv[1])
KIND = sys.argv[2]
if not shutil.which(KIND):
    print(f"{KIND} is not installed", file=sys.stderr)
    sys.exit(77)

USER, PASSWORD = "ana", "segredo de teste"
WORK = tempfile.mkdtemp(prefix=f"sync-{KIND}-")
FAILURES = []
TABLE = []


def check(cond, what):
    if not cond:
        FAILURES.append(what)
        print("FAIL:", what, file=sys.stderr)
    return cond


def scenario(name, ok):
    TABLE.append((name, "ok" if ok else "FALHOU"))


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_port(port, proc, seconds=20):
    end = time.time() + seconds
    while time.time() < end:
        if proc.poll() is not None:
            raise RuntimeError(f"{KIND} ended at start-up")
        try:
            socket.create_connection(("127.0.0.1", port), 0.2).close()
            return
        except OSError:
            time.sleep(0.1)
    raise RuntimeError(f"{KIND} did not listen on {port}")


class Server:
    """The server under test, with its calendar and address book made."""

    def __init__(self, tls=None, check_setup_tls=True):
        self.port = free_port()
        self.dir = tempfile.mkdtemp(dir=WORK, prefix="server-")
        self.tls = tls
        scheme = "https" if tls else "http"
        self.origin = f"{scheme}://127.0.0.1:{self.port}"
        log = open(os.path.join(self.dir, "log"), "w")
        if KIND == "radicale":
            users = os.path.join(self.dir, "users")
            with open(users, "w") as f:
                f.write(f"{USER}:{PASSWORD}\n")
            config = os.path.join(self.dir, "config")
            with open(config, "w") as f:
                f.write(f"[server]\nhosts = 127.0.0.1:{self.port}\n")
                if tls:
                    f.write(f"ssl = True\ncertificate = {tls[0]}\nkey = {tls[1]}\n")
                f.write(f"[auth]\ntype = htpasswd\nhtpasswd_filename = {users}\nhtpasswd_encryption = plain\n")
                f.write(f"[storage]\nfilesystem_folder = {self.dir}/collections\n")
                f.write("[logging]\nlevel = warning\n")
            self.proc = subprocess.Popen(["radicale", "--config", config], stdout=log, stderr=log)
            self.calendar = f"/{USER}/agenda/"
            self.book = f"/{USER}/contatos/"
        else:
            self.proc = subprocess.Popen(
                ["xandikos", "-d", os.path.join(self.dir, "data"), "--defaults", "-l", "127.0.0.1",
                 "-p", str(self.port), "--current-user-principal", f"/{USER}/"],
                stdout=log, stderr=log)
            self.calendar = f"/{USER}/calendars/calendar/"
            self.book = f"/{USER}/contacts/addressbook/"
        wait_port(self.port, self.proc)
        if KIND == "radicale":
            verify = (tls[2] if check_setup_tls else False) if tls else True
            if not verify:
                import urllib3
                urllib3.disable_warnings()
            s = requests.Session()
            s.auth = (USER, PASSWORD)
            s.verify = verify
            r = s.request("MKCALENDAR", self.origin + self.calendar, verify=verify)
            assert r.status_code in (201, 405), r.status_code
            body = ('<?xml version="1.0"?><d:mkcol xmlns:d="DAV:" xmlns:c="urn:ietf:params:xml:ns:carddav">'
                    '<d:set><d:prop><d:resourcetype><d:collection/><c:addressbook/></d:resourcetype>'
                    '</d:prop></d:set></d:mkcol>')
            r = s.request("MKCOL", self.origin + self.book, data=body, verify=verify,
                          headers={"Content-Type": "application/xml"})
            assert r.status_code in (201, 405), r.status_code

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            self.proc.wait(10)


class CountingProxy:
    """Forwards every request to the server and counts them by method."""

    def __init__(self, target_port):
        self.counts = {}
        self.lock = threading.Lock()
        proxy = self

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def log_message(self, *args):
                pass

            def forward(self):
                length = int(self.headers.get("Content-Length") or 0)
                body = self.rfile.read(length) if length else None
                with proxy.lock:
                    proxy.counts[self.command] = proxy.counts.get(self.command, 0) + 1
                conn = http.client.HTTPConnection("127.0.0.1", target_port, timeout=120)
                headers = {k: v for k, v in self.headers.items() if k.lower() not in ("host", "connection")}
                conn.request(self.command, self.path, body=body, headers=headers)
                reply = conn.getresponse()
                data = reply.read()
                self.send_response(reply.status, reply.reason)
                for k, v in reply.getheaders():
                    if k.lower() not in ("transfer-encoding", "connection", "content-length"):
                        self.send_header(k, v)
                self.send_header("Content-Length", str(len(data)))
                self.end_headers()
                self.wfile.write(data)
                conn.close()

            do_GET = do_PUT = do_DELETE = do_PROPFIND = do_REPORT = do_OPTIONS = do_MKCALENDAR = do_MKCOL = forward

        class Threaded(socketserver.ThreadingMixIn, http.server.HTTPServer):
            daemon_threads = True

            def handle_error(self, request, client_address):
                pass  # a client killed mid-request (the kill -9 scenario)

        self.httpd = Threaded(("127.0.0.1", 0), Handler)
        self.port = self.httpd.server_address[1]
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def writes(self):
        with self.lock:
            return self.counts.get("PUT", 0) + self.counts.get("DELETE", 0)

    def reset(self):
        with self.lock:
            self.counts = {}


# --- the agenda file, edited as another program would: its buffer inside the ZIP ---

HEADER = ["Almanaquia - Koralis Informatica Importacao e Exportacao LTDA", "-" * 61, "SENHA=;", "-" * 61] + \
    [f"{c}= [0]" for c in ("BRANCA", "AZUL", "VERDE", "AMARELA", "VERMELHA", "LARANJA", "ROSA", "MARROM",
                           "TEAL", "PRETA")] + ["-" * 49 + "[02/01/2027]"]


def write_agenda(path, activities):
    lines = HEADER + [f"[{when}]{{{text}}}{prio};" for when, text, prio in activities]
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("AgendaBuffer.txt", ("\r\n".join(lines) + "\r\n").encode("cp1252"))


def read_agenda(path):
    out = subprocess.run([CLI, "agenda", "list", path, "--json"], capture_output=True, text=True, env=ENV)
    assert out.returncode == 0, out.stderr
    return [(f"{a['data']} {a['hora']}", a["texto"], a["prioridade"]) for a in json.loads(out.stdout)]


def texts(path):
    return sorted(t for _, t, _ in read_agenda(path))


def edit_agenda(path, change):
    write_agenda(path, change(read_agenda(path)))


ENV = dict(os.environ, TMPDIR=tempfile.mkdtemp(dir=WORK, prefix="tmp-"), LC_ALL="C.UTF-8")


def run_sync(kind, path, origin, collection, password=PASSWORD, extra=(), wait=True):
    args = [CLI, "sync", kind, path, "--url", origin + collection, "--user", USER, "--password-stdin", *extra]
    if not wait:
        p = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=ENV)
        p.stdin.write((password + "\n").encode())
        p.stdin.close()
        return p
    return subprocess.run(args, input=password + "\n", capture_output=True, text=True, env=ENV, timeout=900)


def event(uid, start, summary):
    return ("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Celular//Celular//EN\r\nBEGIN:VEVENT\r\n"
            f"UID:{uid}\r\nDTSTAMP:20270101T000000Z\r\nDTSTART:{start}\r\nSUMMARY:{summary}\r\n"
            "END:VEVENT\r\nEND:VCALENDAR\r\n")


def phone_calendar(server):
    client = caldav.DAVClient(server.origin + server.calendar, username=USER, password=PASSWORD)
    return caldav.Calendar(client=client, url=server.origin + server.calendar)


def phone_events(cal):
    out = {}
    for e in cal.events():
        ev = e.vobject_instance.vevent
        out.setdefault(ev.summary.value, []).append((str(ev.uid.value), e))
    return out


def agenda_scenarios(server):
    proxy = CountingProxy(server.port)
    via = f"http://127.0.0.1:{proxy.port}"
    path = os.path.join(WORK, "casa.za")
    cal = phone_calendar(server)

    # First sync, both ways.
    write_agenda(path, [("05/01/2027 10:00:00", "Dentista", 6), ("06/01/2027 14:00:00", "Reunião", 9)])
    cal.save_event(event("celular-1", "20270107T080000", "Feira"))
    r = run_sync("agenda", path, via, server.calendar)
    ok = check(r.returncode == 0, f"first sync: {r.returncode} {r.stderr}")
    ok &= check("Enviados ao servidor: 2 novos" in r.stdout and "Recebidos do servidor: 1 novos" in r.stdout,
                f"first sync said: {r.stdout}")
    ok &= check(texts(path) == ["Dentista", "Feira", "Reunião"], f"agenda after first sync: {texts(path)}")
    ok &= check(sorted(phone_events(cal)) == ["Dentista", "Feira", "Reunião"], "server after first sync")
    colour = [e for e in cal.events() if e.vobject_instance.vevent.summary.value == "Reunião"][0].data
    ok &= check("X-ALMANAQUIA-PRIORIDADE:9" in colour, "the colour travels")
    scenario("first sync both ways", ok)

    # Ten syncs with no change: nothing written, nothing doubled.
    proxy.reset()
    for _ in range(10):
        r = run_sync("agenda", path, via, server.calendar)
        check(r.returncode == 0, f"no-change sync: {r.stderr}")
    ok = check(proxy.writes() == 0, f"writes in ten no-change syncs: {proxy.counts}")
    ok &= check(len(read_agenda(path)) == 3 and sum(len(v) for v in phone_events(cal).values()) == 3,
                "duplicates after ten syncs")
    print(f"ten no-change syncs: {proxy.counts}")
    scenario("ten syncs without change: zero writes", ok)

    # Edit here: one update of the same member.
    uid = phone_events(cal)["Dentista"][0][0]
    edit_agenda(path, lambda acts: [(w, "Dentista às 11h" if t == "Dentista" else t, p) for w, t, p in acts])
    proxy.reset()
    r = run_sync("agenda", path, via, server.calendar)
    events = phone_events(cal)
    ok = check(r.returncode == 0 and proxy.counts.get("PUT") == 1 and not proxy.counts.get("DELETE"),
               f"edit here wrote {proxy.counts}")
    ok &= check("Dentista" not in events and events.get("Dentista às 11h", [("",)])[0][0] == uid,
                f"edit here on the server: {sorted(events)}")
    scenario("edit here", ok)

    # Edit there.
    _, feira = phone_events(cal)["Feira"][0]
    feira.vobject_instance.vevent.summary.value = "Feira livre"
    feira.save()
    r = run_sync("agenda", path, via, server.calendar)
    ok = check(r.returncode == 0 and texts(path) == ["Dentista às 11h", "Feira livre", "Reunião"],
               f"edit there: {texts(path)} {r.stderr}")
    scenario("edit there", ok)

    # Delete here.
    edit_agenda(path, lambda acts: [a for a in acts if a[1] != "Reunião"])
    r = run_sync("agenda", path, via, server.calendar)
    ok = check(r.returncode == 0 and "Reunião" not in phone_events(cal), "delete here")
    scenario("delete here", ok)

    # Delete there.
    phone_events(cal)["Feira livre"][0][1].delete()
    r = run_sync("agenda", path, via, server.calendar)
    ok = check(r.returncode == 0 and texts(path) == ["Dentista às 11h"], f"delete there: {texts(path)}")
    scenario("delete there", ok)

    # Both edit the same activity: both versions kept, one message names them.
    edit_agenda(path, lambda acts: [(w, "Dentista (aqui)", p) for w, t, p in acts])
    _, d = phone_events(cal)["Dentista às 11h"][0]
    d.vobject_instance.vevent.summary.value = "Dentista (celular)"
    d.save()
    r = run_sync("agenda", path, via, server.calendar)
    lines = [l for l in r.stdout.splitlines() if l.startswith("Alterado aqui e no servidor")]
    ok = check(r.returncode == 0 and len(lines) == 1 and "Dentista (aqui)" in lines[0] and
               "Dentista (celular)" in lines[0], f"both edit said: {r.stdout}")
    ok &= check(texts(path) == ["Dentista (aqui)", "Dentista (celular)"], f"both edit here: {texts(path)}")
    ok &= check(sorted(phone_events(cal)) == ["Dentista (aqui)", "Dentista (celular)"], "both edit there")
    scenario("both edit", ok)

    # Both delete.
    edit_agenda(path, lambda acts: [a for a in acts if a[1] != "Dentista (aqui)"])
    phone_events(cal)["Dentista (aqui)"][0][1].delete()
    r = run_sync("agenda", path, via, server.calendar)
    ok = check(r.returncode == 0 and texts(path) == ["Dentista (celular)"] and
               sorted(phone_events(cal)) == ["Dentista (celular)"], f"both delete: {texts(path)} {r.stderr}")
    scenario("both delete", ok)

    # kill -9 in the middle of a long first upload, then the sync that finishes the work.
    many = [(f"{d:02d}/03/2027 {h:02d}:00:00", f"Aula {d}-{h}", 5) for d in range(1, 29) for h in range(8, 18)]
    edit_agenda(path, lambda acts: acts + many)
    before = open(path, "rb").read()
    proxy.reset()
    p = run_sync("agenda", path, via, server.calendar, wait=False)
    end = time.time() + 120
    while proxy.counts.get("PUT", 0) < 60 and time.time() < end and p.poll() is None:
        time.sleep(0.01)
    p.send_signal(signal.SIGKILL)
    p.wait()
    put_before_kill = proxy.counts.get("PUT", 0)
    ok = check(open(path, "rb").read() == before, "the file is whole after kill -9")
    r = run_sync("agenda", path, via, server.calendar)
    events = phone_events(cal)
    total = sum(len(v) for v in events.values())
    ok &= check(r.returncode == 0 and total == len(many) + 1 and len(read_agenda(path)) == len(many) + 1,
                f"after kill: {total} on the server, {len(read_agenda(path))} here, {r.stderr}")
    ok &= check(all(len(v) == 1 for v in events.values()), "duplicates after kill")
    print(f"kill -9 after {put_before_kill} writes; finished with {r.stdout.splitlines()[0] if r.stdout else ''}")
    scenario("kill -9 during sync", ok)

    # Server down: a clear message, the file as it was.
    before = open(path, "rb").read()
    dead = free_port()
    r = run_sync("agenda", path, f"http://127.0.0.1:{dead}", server.calendar)
    ok = check(r.returncode == 1 and "não foi possível conectar" in r.stderr and open(path, "rb").read() == before,
               f"server down: {r.returncode} {r.stderr}")
    scenario("server down", ok)

    # Wrong password (Xandikos has no accounts of its own: it takes any).
    if KIND == "radicale":
        r = run_sync("agenda", path, via, server.calendar, password="errada")
        ok = check(r.returncode == 1 and "recusou o usuário ou a senha" in r.stderr and
                   open(path, "rb").read() == before, f"wrong password: {r.returncode} {r.stderr}")
        scenario("wrong password", ok)
    else:
        TABLE.append(("wrong password", "n/a (no accounts)"))

    # Not a calendar: the collections the user has are listed.
    r = run_sync("agenda", path, via, server.book)
    ok = check(r.returncode == 1 and server.calendar in r.stderr, f"discovery: {r.stderr}")
    scenario("address of another collection: calendars listed", ok)

    # A collection named that is not there yet: made, then synced into.
    fresh = server.calendar.rstrip("/").rsplit("/", 1)[0] + "/nova/"
    other = os.path.join(WORK, "nova.za")
    write_agenda(other, [("05/01/2027 10:00:00", "Primeira", 4)])
    r = run_sync("agenda", other, via, fresh)
    client = caldav.DAVClient(server.origin + fresh, username=USER, password=PASSWORD)
    made = caldav.Calendar(client=client, url=server.origin + fresh)
    ok = check(r.returncode == 0 and sorted(phone_events(made)) == ["Primeira"], f"new collection: {r.stderr}")
    scenario("a collection that is not there yet is made", ok)
    proxy.httpd.shutdown()


def phone_event_scenario(server):
    """An event a phone wrote (alarm, attendees, organizer, a time zone) edited here: what the
    agenda does not hold stays on the server, and the new text and time are there."""
    cal = phone_calendar(server)
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "data", "phone-event.ics"), newline="") as f:
        cal.save_event(f.read())
    uid = "7F3A2C1E-5B6D-4E8F-9A0B-1C2D3E4F5A6B"
    path = os.path.join(WORK, "celular.za")
    r = run_sync("agenda", path, server.origin, server.calendar)
    mine = [a for a in read_agenda(path) if a[1].startswith("Consulta")]
    ok = check(r.returncode == 0 and [a[:2] for a in mine] == [("12/01/2027 09:30:00", "Consulta com a Dra. Lúcia")],
               f"the phone's event here: {r.stderr} {mine}")
    # A new text, then a new time: each one update of the phone's member.
    for when, text in (("12/01/2027 09:30:00", "Consulta remarcada"), ("12/01/2027 10:30:00", "Consulta remarcada")):
        edit_agenda(path, lambda acts: [(when, text, p) if t.startswith("Consulta") else (w, t, p) for w, t, p in acts])
        r = run_sync("agenda", path, server.origin, server.calendar)
        ok &= check(r.returncode == 0 and r.stdout.startswith("Enviados ao servidor: 0 novos, 1 alterados, 0 excluídos"),
                    f"edit of the phone's event: {r.stdout}")
    ev = cal.event_by_uid(uid).vobject_instance.vevent
    ok &= check(ev.summary.value == "Consulta remarcada", f"summary there: {ev.summary.value}")
    ok &= check((ev.dtstart.value.hour, ev.dtstart.value.minute) == (10, 30), f"start there: {ev.dtstart.value}")
    ok &= check(len(getattr(ev, "valarm_list", [])) == 1 and ev.valarm.trigger.value.total_seconds() == -1800,
                "the alarm is still there")
    ok &= check(sorted(a.value for a in getattr(ev, "attendee_list", [])) ==
                ["mailto:agenda@bemestar.com.br", "mailto:ana@exemplo.com.br"], "the attendees are still there")
    ok &= check(ev.organizer.value == "mailto:ana@exemplo.com.br" and "Rua das Flores" in ev.location.value,
                "organizer and location are still there")
    ok &= check(not hasattr(ev, "dtend") and ev.duration.value.total_seconds() == 5400, "the length is kept")
    r = run_sync("agenda", path, server.origin, server.calendar)
    ok &= check(r.returncode == 0 and "0 novos, 0 alterados, 0 excluídos" in r.stdout, f"and then quiet: {r.stdout}")
    scenario("edit here of a phone's event: alarm, attendees, organizer kept", ok)


def vcard(uid, name, phone):
    return (f"BEGIN:VCARD\r\nVERSION:3.0\r\nUID:{uid}\r\nFN:{name}\r\nN:{name.split()[-1]};{name.split()[0]};;;\r\n"
            f"TEL;TYPE=CELL:{phone}\r\nEND:VCARD\r\n")


def catalog_scenarios(server):
    proxy = CountingProxy(server.port)
    via = f"http://127.0.0.1:{proxy.port}"
    s = requests.Session()
    s.auth = (USER, PASSWORD)
    book = server.origin + server.book
    r = s.put(book + "maria%40casa.vcf", data=vcard("maria@casa", "Maria Souza", "+55 11 99999-0000"),
              headers={"Content-Type": "text/vcard", "If-None-Match": "*"})
    assert r.status_code in (201, 204), r.status_code
    vcf = os.path.join(WORK, "jose.vcf")
    with open(vcf, "w") as f:
        f.write(vcard("x", "José Silva", "+55 21 3333-4444"))
    path = os.path.join(WORK, "contatos.zc")
    out = subprocess.run([CLI, "catalog", "import-vcf", vcf, path], capture_output=True, text=True, env=ENV)
    assert out.returncode == 0, out.stderr

    def names():
        out = subprocess.run([CLI, "catalog", "list", path, "--json"], capture_output=True, text=True, env=ENV)
        return sorted(e["Nome"] for e in json.loads(out.stdout))

    def server_cards():
        body = '<?xml version="1.0"?><d:propfind xmlns:d="DAV:"><d:prop><d:getetag/></d:prop></d:propfind>'
        listing = s.request("PROPFIND", book, data=body, headers={"Depth": "1", "Content-Type": "application/xml"})
        hrefs = [h.split("</")[0] for h in listing.text.replace("<ns0:href>", "<href>").replace("<D:href>", "<href>")
                 .replace("<d:href>", "<href>").split("<href>")[1:]]
        return [s.get(server.origin + h).content.decode("utf-8") for h in hrefs if h.rstrip("/") != server.book.rstrip("/")]

    r = run_sync("catalog", path, via, server.book)
    cards = server_cards()
    ok = check(r.returncode == 0 and names() == ["José Silva", "Maria Souza"], f"catalog first: {names()} {r.stderr}")
    ok &= check(len(cards) == 2 and any("José Silva" in c and "UID:" in c for c in cards), "catalog on the server")
    scenario("catalog: first sync both ways", ok)

    proxy.reset()
    for _ in range(10):
        run_sync("catalog", path, via, server.book)
    ok = check(proxy.writes() == 0 and len(names()) == 2 and len(server_cards()) == 2,
               f"catalog no-change: {proxy.counts}")
    scenario("catalog: ten syncs without change: zero writes", ok)

    r = s.put(book + "maria%40casa.vcf", data=vcard("maria@casa", "Maria Souza Lima", "+55 11 99999-0000"),
              headers={"Content-Type": "text/vcard"})
    r = run_sync("catalog", path, via, server.book)
    ok = check(r.returncode == 0 and names() == ["José Silva", "Maria Souza Lima"], f"catalog edit there: {names()}")
    scenario("catalog: edit there (href with @)", ok)
    proxy.httpd.shutdown()


def make_certificate():
    d = tempfile.mkdtemp(dir=WORK, prefix="tls-")
    ca_key, ca = os.path.join(d, "ca.key"), os.path.join(d, "ca.pem")
    key, csr, cert = os.path.join(d, "srv.key"), os.path.join(d, "srv.csr"), os.path.join(d, "srv.pem")
    ext = os.path.join(d, "ext")
    with open(ext, "w") as f:
        f.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n")
    q = dict(check=True, capture_output=True)
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", ca_key, "-out", ca,
                    "-days", "2", "-subj", "/CN=Teste CA"], **q)
    subprocess.run(["openssl", "req", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", csr,
                    "-subj", "/CN=127.0.0.1"], **q)
    subprocess.run(["openssl", "x509", "-req", "-in", csr, "-CA", ca, "-CAkey", ca_key, "-CAcreateserial",
                    "-out", cert, "-days", "2", "-extfile", ext], **q)
    return cert, key, ca


def expired_certificate(ca_pem, ca_key_pem):
    """A server certificate from the same CA whose validity ended yesterday (None without python3-cryptography)."""
    try:
        import datetime
        import ipaddress
        from cryptography import x509
        from cryptography.hazmat.primitives import hashes, serialization
        from cryptography.hazmat.primitives.asymmetric import rsa
        from cryptography.x509.oid import NameOID
    except ImportError:
        return None
    ca = x509.load_pem_x509_certificate(open(ca_pem, "rb").read())
    ca_key = serialization.load_pem_private_key(open(ca_key_pem, "rb").read(), None)
    key = rsa.generate_private_key(public_exponent=65537, key_size=2048)
    now = datetime.datetime.utcnow()
    cert = (x509.CertificateBuilder().subject_name(x509.Name([x509.NameAttribute(NameOID.COMMON_NAME, "127.0.0.1")]))
            .issuer_name(ca.subject).public_key(key.public_key()).serial_number(x509.random_serial_number())
            .not_valid_before(now - datetime.timedelta(days=10)).not_valid_after(now - datetime.timedelta(days=1))
            .add_extension(x509.SubjectAlternativeName([x509.IPAddress(ipaddress.ip_address("127.0.0.1"))]), False)
            .sign(ca_key, hashes.SHA256()))
    d = os.path.dirname(ca_pem)
    cert_file, key_file = os.path.join(d, "expired.pem"), os.path.join(d, "expired.key")
    with open(cert_file, "wb") as f:
        f.write(cert.public_bytes(serialization.Encoding.PEM))
    with open(key_file, "wb") as f:
        f.write(key.private_bytes(serialization.Encoding.PEM, serialization.PrivateFormat.TraditionalOpenSSL,
                                  serialization.NoEncryption()))
    return cert_file, key_file


def tls_scenario():
    cert, key, ca = make_certificate()
    server = Server(tls=(cert, key, ca))
    try:
        path = os.path.join(WORK, "tls.za")
        write_agenda(path, [("05/01/2027 10:00:00", "Dentista", 6)])
        r = run_sync("agenda", path, server.origin, server.calendar)
        ok = check(r.returncode == 1 and "não é confiável" in r.stderr, f"untrusted certificate: {r.stderr}")
        r = run_sync("agenda", path, server.origin, server.calendar, extra=("--ca-file", ca))
        ok &= check(r.returncode == 0 and "Enviados ao servidor: 1 novos" in r.stdout, f"tls: {r.stdout} {r.stderr}")
        scenario("https: refused without the CA file, synced with it", ok)
    finally:
        server.stop()
    expired = expired_certificate(ca, os.path.join(os.path.dirname(ca), "ca.key"))
    if expired:
        server = Server(tls=(expired[0], expired[1], ca), check_setup_tls=False)
        try:
            path = os.path.join(WORK, "tls.za")
            before = open(path, "rb").read()
            r = run_sync("agenda", path, server.origin, server.calendar, extra=("--ca-file", ca))
            ok = check(r.returncode == 1 and "não é confiável" in r.stderr and "expired" in r.stderr and
                       open(path, "rb").read() == before, f"expired certificate: {r.stderr}")
            scenario("https: an expired certificate is refused", ok)
        finally:
            server.stop()


def main():
    server = Server()
    try:
        agenda_scenarios(server)
        phone_event_scenario(server)
        catalog_scenarios(server)
    finally:
        server.stop()
    if KIND == "radicale" and shutil.which("openssl"):
        tls_scenario()
    print(f"\n{KIND}:")
    for name, outcome in TABLE:
        print(f"  {name}: {outcome}")
    return 1 if FAILURES else 0


if __name__ == "__main__":
    try:
        status = main()
    finally:
        shutil.rmtree(WORK, ignore_errors=True)
    sys.exit(status)
