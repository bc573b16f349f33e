#!/usr/bin/env python3
"""The sync account page against a real Radicale (over http, and over TLS with certificates made
here) and a real secret service (gnome-keyring on a private session bus), or none.

Usage: SyncAccountTest.py <sync_account_page_tests program>

Each group of cases runs in a process of its own, with the bus, the server and the certificate
it needs; the settings file and the program's folder are shared between the groups that
follow each other, as between two starts of the program."""

import os
import shutil
import subprocess
import sys
import tempfile
import time

PAGE_TESTS = os.path.abspath(sys.argv[1])
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.argv = [sys.argv[0], PAGE_TESTS, "radicale"]  # the server set-up of the live tests
import LiveServerTest as live  # noqa: E402

for tool in ("dbus-daemon", "gnome-keyring-daemon", "gdbus", "openssl"):
    if not shutil.which(tool):
        print(f"{tool} is not installed", file=sys.stderr)
        sys.exit(77)

WORK = live.WORK
FAILURES = []
SETTINGS = ("[AGENDA]\r\nFONTE=Comic Sans Ms\r\nLIMPEZA=0\r\n; escrito à mão\r\n"
            "[CATALOGO]\r\nCIDADE=Pelotas\r\nUF=RS\r\n")


class Bus:
    """A private session bus that starts nothing by itself; with `keyring`, gnome-keyring's
    secret service on it, its keyring in a private home."""

    def __init__(self, keyring, unlock=b"chave do chaveiro"):
        self.dir = tempfile.mkdtemp(dir=WORK, prefix="bus-")
        os.chmod(self.dir, 0o700)
        services = os.path.join(self.dir, "services")
        os.mkdir(services)
        config = os.path.join(self.dir, "bus.conf")
        with open(config, "w") as f:
            f.write('<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN" '
                    '"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">\n'
                    f'<busconfig><type>session</type><listen>unix:dir={self.dir}</listen>'
                    f'<servicedir>{services}</servicedir><policy context="default">'
                    '<allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/>'
                    '</policy></busconfig>\n')
        self.bus = subprocess.Popen(["dbus-daemon", "--config-file", config, "--nofork", "--print-address=1"],
                                    stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.address = self.bus.stdout.readline().strip()
        self.env = dict(os.environ, DBUS_SESSION_BUS_ADDRESS=self.address)
        self.keyring = None
        if keyring:
            home = os.path.join(self.dir, "home")
            runtime = os.path.join(self.dir, "runtime")
            os.makedirs(home)
            os.makedirs(runtime, 0o700)
            self.keyring = subprocess.Popen(
                ["gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"],
                stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                env=dict(self.env, HOME=home, XDG_RUNTIME_DIR=runtime, XDG_DATA_HOME=os.path.join(home, "data")))
            self.keyring.stdin.write(unlock)
            self.keyring.stdin.close()
            end = time.time() + 20
            while not self.owned("org.freedesktop.secrets"):
                if time.time() > end or self.keyring.poll() is not None:
                    raise RuntimeError("gnome-keyring did not start its secret service")
                time.sleep(0.1)

    def owned(self, name):
        r = subprocess.run(["gdbus", "call", "--session", "-d", "org.freedesktop.DBus", "-o", "/org/freedesktop/DBus",
                            "-m", "org.freedesktop.DBus.NameHasOwner", name],
                           env=self.env, capture_output=True, text=True)
        return "true" in r.stdout

    def stop(self):
        for p in (self.keyring, self.bus):
            if p and p.poll() is None:
                p.terminate()
                p.wait(10)


def certificate(name, key=None, host_in_certificate="127.0.0.1"):
    """A self-signed certificate for `host_in_certificate` (on `key`, a new one otherwise), and its
    SHA-256 fingerprint as openssl prints it."""
    d = tempfile.mkdtemp(dir=WORK, prefix=f"cert-{name}-")
    cert = os.path.join(d, "cert.pem")
    if key is None:
        key = os.path.join(d, "key.pem")
        subprocess.run(["openssl", "genrsa", "-out", key, "2048"], check=True, capture_output=True)
    san = f"IP:{host_in_certificate}" if host_in_certificate[0].isdigit() else f"DNS:{host_in_certificate}"
    subprocess.run(["openssl", "req", "-x509", "-key", key, "-out", cert, "-days", "2",
                    "-subj", f"/CN={host_in_certificate}", "-addext", f"subjectAltName={san}"],
                   check=True, capture_output=True)
    out = subprocess.run(["openssl", "x509", "-in", cert, "-noout", "-fingerprint", "-sha256"],
                         check=True, capture_output=True, text=True).stdout
    return cert, key, out.strip().split("=", 1)[1]


def tls_server(cert, key, port=None):
    if port:
        chosen = live.free_port
        live.free_port = lambda: port
    try:
        return live.Server(tls=(cert, key, cert), check_setup_tls=False)
    finally:
        if port:
            live.free_port = chosen


def run_cases(what, bus, folder, origin, cases, fingerprint=""):
    env = dict(bus.env, QT_QPA_PLATFORM="offscreen", LC_ALL="C.UTF-8", SYNC_TEST_INI=os.path.join(folder, "Roruza.ini"),
               SYNC_TEST_ORIGIN=origin, SYNC_TEST_PASSWORD=live.PASSWORD, SYNC_TEST_FINGERPRINT=fingerprint,
               XDG_RUNTIME_DIR=bus.dir)
    r = subprocess.run([PAGE_TESTS, *cases], env=env, capture_output=True, text=True, timeout=300)
    print(r.stdout[-4000:], r.stderr[-4000:], sep="\n")
    if r.returncode != 0:
        FAILURES.append(what)
        print("FAIL:", what, file=sys.stderr)


def program_folder(name):
    folder = tempfile.mkdtemp(dir=WORK, prefix=f"{name}-")
    with open(os.path.join(folder, "Roruza.ini"), "w", newline="") as f:
        f.write(SETTINGS)
    return folder


def password_in(folder):
    held = []
    for root, _, files in os.walk(folder):
        for f in files:
            if live.PASSWORD.encode() in open(os.path.join(root, f), "rb").read():
                held.append(os.path.join(root, f))
    return held


def main():
    server = live.Server()
    try:
        bus = Bus(keyring=True)
        try:
            folder = program_folder("keyring")
            run_cases("with a secret service", bus, folder, server.origin,
                      ["refusedAddresses", "searchAndSaveWithSecretService", "wrongPasswordIsTold"])
            run_cases("the next start", bus, folder, server.origin, ["storedPasswordIsUsedWithoutAsking"])
            if password_in(folder):
                FAILURES.append(f"the password is in {password_in(folder)}")
        finally:
            bus.stop()
        # A keyring daemon given no login password has no default collection to keep it in:
        # the session's collection keeps it for as long as the session lasts.
        bus = Bus(keyring=True, unlock=b"")
        try:
            folder = program_folder("no-login-keyring")
            run_cases("a secret service without a login keyring", bus, folder, server.origin,
                      ["searchAndSaveWithSecretService"])
            run_cases("its next start", bus, folder, server.origin, ["storedPasswordIsUsedWithoutAsking"])
            if password_in(folder):
                FAILURES.append(f"the password is in {password_in(folder)}")
        finally:
            bus.stop()
        bus = Bus(keyring=False)
        try:
            folder = program_folder("none")
            run_cases("without a secret service", bus, folder, server.origin, ["withoutSecretServiceAskedEachTime"])
            if password_in(folder):
                FAILURES.append(f"the password is in {password_in(folder)}")
        finally:
            bus.stop()
    finally:
        server.stop()

    bus = Bus(keyring=False)
    folder = program_folder("tls")
    try:
        cert, key, fingerprint = certificate("first")
        server = tls_server(cert, key)
        port = server.port
        try:
            run_cases("a certificate accepted once", bus, folder, server.origin, ["certificateAcceptedOnce"], fingerprint)
        finally:
            server.stop()
        renamed, _, fingerprint = certificate("renamed", key=key, host_in_certificate="outro.exemplo")
        server = tls_server(renamed, key, port)
        try:
            run_cases("the same key for another name", bus, folder, server.origin, ["sameKeyOtherNameRefused"],
                      fingerprint)
        finally:
            server.stop()
        other, other_key, fingerprint = certificate("other")
        server = tls_server(other, other_key, port)
        try:
            run_cases("another certificate later", bus, folder, server.origin, ["newCertificateRefusedAgain"],
                      fingerprint)
        finally:
            server.stop()
    finally:
        bus.stop()
    for f in FAILURES:
        print("FAIL:", f, file=sys.stderr)
    return 1 if FAILURES else 0


if __name__ == "__main__":
    try:
        status = main()
    finally:
        shutil.rmtree(WORK, ignore_errors=True)
    sys.exit(status)
