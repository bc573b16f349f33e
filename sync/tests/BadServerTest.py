#!/usr/bin/env python3
"""The sync subcommand against servers that misbehave: a clear message, the file as it was,
and memory that stays bounded whatever the server sends.

Usage: BadServerTest.py ALMANAQUIA
"""

import hashlib
import http.server
import os
import resource
import shutil
import signal
import time
import socketserver
import subprocess
import sys
import tempfile
import threading
import zipfile

CLI = os.path.abspath(sys.argv[1])
WORK = tempfile.mkdtemp(prefix="sync-bad-")
ENV = dict(os.environ, TMPDIR=WORK, LC_ALL="C.UTF-8")
NS = 'xmlns:d="DAV:" xmlns:c="urn:ietf:params:xml:ns:caldav"'

SERIES = ("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//x//x//EN\r\nBEGIN:VEVENT\r\nUID:cada-segundo\r\n"
          "DTSTAMP:20270101T000000Z\r\nDTSTART:20270101T000000Z\r\nRRULE:FREQ=SECONDLY;COUNT=1000000\r\n"
          "SUMMARY:Um milhão de vezes\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n")


def collection(path):
    return (f'<?xml version="1.0"?><d:multistatus {NS}><d:response><d:href>{path}</d:href><d:propstat><d:prop>'
            '<d:resourcetype><d:collection/><c:calendar/></d:resourcetype></d:prop>'
            '<d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>')


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def reply(self, status, body, headers=()):
        data = body.encode()
        self.send_response(status)
        for k, v in headers:
            self.send_header(k, v)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def endless(self, declared=None):
        self.send_response(207)
        if declared:
            self.send_header("Content-Length", str(declared))
        else:
            self.send_header("Transfer-Encoding", "chunked")
        self.end_headers()
        piece = (f'<d:response><d:href>/x</d:href></d:response>' * 2000).encode()
        try:
            self.wfile.write(f'<?xml version="1.0"?><d:multistatus {NS}>'.encode() if declared else b"")
            while True:
                if declared:
                    self.wfile.write(piece)
                else:
                    self.wfile.write(b"%x\r\n%s\r\n" % (len(piece), piece))
        except (BrokenPipeError, ConnectionResetError):
            pass

    def do_PROPFIND(self):
        length = int(self.headers.get("Content-Length") or 0)
        self.rfile.read(length)
        depth = self.headers.get("Depth")
        top = "/" + self.path.strip("/").split("/")[0] + "/"
        if top == "/xml/":
            return self.reply(207, f'<?xml version="1.0"?><d:multistatus {NS}><d:response><d:href>/xml/')
        if top == "/html/":
            return self.reply(207, "<html><body>502 Bad Gateway</body></html>")
        if top == "/endless/":
            return self.endless()
        if top == "/big/":
            return self.endless(declared=2 * 1024 ** 3)
        if top == "/hang/":
            time.sleep(600)  # a server that never answers
            return None
        if top == "/redirect/":
            return self.reply(301, "", [("Location", "http://outro.exemplo.invalid/ana/agenda/")])
        if top == "/series/":
            body = collection(top)
            if depth == "1":
                body += ('<d:response><d:href>/series/serie.ics</d:href><d:propstat><d:prop><d:getetag>"1"'
                         '</d:getetag><d:resourcetype/></d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat>'
                         '</d:response>')
            return self.reply(207, body + "</d:multistatus>")
        return self.reply(404, "")

    def do_REPORT(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length).decode()
        if "sync-collection" in body:
            return self.reply(501, "")
        data = SERIES.replace("&", "&amp;").replace("<", "&lt;")
        return self.reply(207, f'<?xml version="1.0"?><d:multistatus {NS}><d:response><d:href>/series/serie.ics'
                               f'</d:href><d:propstat><d:prop><d:getetag>"1"</d:getetag><c:calendar-data>{data}'
                               '</c:calendar-data></d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat>'
                               '</d:response></d:multistatus>')


class Threaded(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        pass


def main():
    httpd = Threaded(("127.0.0.1", 0), Handler)
    threading.Thread(target=httpd.serve_forever, daemon=True).start()
    origin = f"http://127.0.0.1:{httpd.server_address[1]}"
    path = os.path.join(WORK, "casa.za")
    buffer = ("Almanaquia - Koralis Informatica Importacao e Exportacao LTDA\r\n" + "-" * 61 + "\r\nSENHA=;\r\n" +
              "-" * 61 + "\r\n" + "".join(f"{c}= [0]\r\n" for c in ("BRANCA", "AZUL", "VERDE", "AMARELA",
                                                                   "VERMELHA", "LARANJA", "ROSA", "MARROM", "TEAL",
                                                                   "PRETA")) +
              "-" * 49 + "[02/01/2027]\r\n[05/01/2027 10:00:00]{Dentista}4;\r\n")
    with zipfile.ZipFile(path, "w") as z:
        z.writestr("AgendaBuffer.txt", buffer.encode("cp1252"))

    cases = [
        ("invalid XML", "/xml/", 1, "XML inválido"),
        ("an HTML page for a multistatus", "/html/", 1, "não é uma lista multistatus"),
        ("an endless response", "/endless/", 1, "passou de"),
        ("a 2 GB body", "/big/", 1, "passou de"),
        ("a redirect to another host", "/redirect/", 1, "outro endereço"),
        ("a series of 1,000,000 occurrences", "/series/", 0, "não cabem neste arquivo"),
    ]
    failures = []
    for name, where, status, says in cases:
        before = hashlib.sha256(open(path, "rb").read()).hexdigest()
        r = subprocess.run([CLI, "sync", "agenda", path, "--url", origin + where, "--user", "ana",
                            "--password-stdin"], input="x\n", capture_output=True, text=True, env=ENV, timeout=300)
        peak_mb = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024
        said = r.stderr + r.stdout
        unchanged = hashlib.sha256(open(path, "rb").read()).hexdigest() == before
        ok = r.returncode == status and says in said and (unchanged or status == 0)
        # Bounded: the body limit holds, whatever the server declares or keeps sending.
        ok &= peak_mb < 1024
        print(f"  {name}: exit {r.returncode}, peak {peak_mb:.0f} MB so far: {said.strip().splitlines()[-1]}")
        if not ok:
            failures.append(name)
    # A server that never answers: Ctrl+C stops the request under way, the file as it was.
    before = hashlib.sha256(open(path, "rb").read()).hexdigest()
    p = subprocess.Popen([CLI, "sync", "agenda", path, "--url", origin + "/hang/", "--user", "ana", "--password-stdin"],
                         stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=ENV)
    p.stdin.write(b"x\n")
    p.stdin.close()
    p.stdin = None
    time.sleep(1.5)
    p.send_signal(signal.SIGINT)
    try:
        out, err = p.communicate(timeout=20)
        said = err.decode()
        print(f"  Ctrl+C on a server that never answers: exit {p.returncode}: {said.strip()}")
        if p.returncode != 1 or "cancelada" not in said or hashlib.sha256(open(path, "rb").read()).hexdigest() != before:
            failures.append("Ctrl+C on a hung server")
    except subprocess.TimeoutExpired:
        p.kill()
        failures.append("Ctrl+C on a hung server: still running")

    # Wrong use is told apart (2) from a refused address (1); neither asks for a password.
    for argv, status, says in [
        (["sync"], 2, "agenda ou catalog"),
        (["sync", "agenda", path, "--user", "ana"], 2, "--url"),
        (["sync", "agenda", path, "--url", origin + "/series/"], 2, "--user"),
        (["sync", "agenda", path, "--url", "ftp://x/", "--user", "ana"], 2, "inválido"),
        (["sync", "agenda", path, "--url", "http://dav.exemplo.com.br/ana/", "--user", "ana"], 1, "https"),
    ]:
        r = subprocess.run([CLI, *argv], input="", capture_output=True, text=True, env=ENV, timeout=60)
        print(f"  {' '.join(argv[:2])} ... : exit {r.returncode}: {r.stderr.strip().splitlines()[0]}")
        if r.returncode != status or says not in r.stderr:
            failures.append(" ".join(argv))
    listed = subprocess.run([CLI, "agenda", "list", path], capture_output=True, text=True, env=ENV)
    if listed.returncode != 0 or "Dentista" not in listed.stdout or len(listed.stdout.splitlines()) != 1:
        failures.append("the agenda after it all")
    httpd.shutdown()
    for f in failures:
        print("FAIL:", f, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    try:
        status = main()
    finally:
        shutil.rmtree(WORK, ignore_errors=True)
    sys.exit(status)
