#!/usr/bin/env python3
"""What the resident program costs while nobody uses it: CPU time of the process, read from
/proc/<pid>/stat, over a stretch of seconds under Xvfb with a notification area (trayer), with
the icon still (nothing due) or animated (an activity due today). Beside it a file is created
and removed ten times a second in the folder above $HOME, as on a machine whose $HOME lies
under a busy /tmp: a program that watches folders up to $HOME is woken by each.

    python3 idle_cost.py --program PATH --archive AgBiblioteca.kor [--seconds 60] [--mode still|animated]

Prints one line: mode, seconds, CPU seconds used, percent of one core.
"""

import argparse
import datetime
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
from WholeProgramTest import TRAYER, at, write_agenda  # noqa: E402


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def start_display(env):
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read_fd, 64)
        if not chunk:
            break
        number += chunk
    os.close(read_fd)
    env["DISPLAY"] = ":" + number.decode().strip()
    return xvfb


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--archive", required=True)
    parser.add_argument("--seconds", type=float, default=60)
    parser.add_argument("--mode", choices=("still", "animated"), default="still")
    args = parser.parse_args()

    scratch = tempfile.mkdtemp(prefix="almanaquia-idle-")
    home, work, tmp, runtime = (os.path.join(scratch, n) for n in ("home", "work", "tmp", "runtime"))
    for d in (home, work, tmp, runtime):
        os.mkdir(d, 0o700)
    shutil.copy(args.archive, os.path.join(work, "AgBiblioteca.kor"))
    with open(os.path.join(work, "Roruza.ini"), "wb") as f:
        f.write(b"[AGENDA]\r\nAGENDA_DEFAULT=NovaAgenda.za\r\n")
    today = datetime.date.today()
    activities = [(at(today + datetime.timedelta(days=(0 if args.mode == "animated" else 10)), 23, 59),
                   "Reunião de orçamento", 4)]
    write_agenda(os.path.join(work, "NovaAgenda.za"), activities)

    env = {k: v for k, v in os.environ.items() if k not in ("WAYLAND_DISPLAY", "XAUTHORITY", "SESSION_MANAGER",
                                                             "QT_ACCESSIBILITY")}
    procs = []
    stop = threading.Event()
    try:
        procs.append(start_display(env))
        procs.append(subprocess.Popen(TRAYER, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        time.sleep(1)
        env.update(HOME=home, TMPDIR=tmp, XDG_RUNTIME_DIR=runtime, QT_QPA_PLATFORM="xcb",
                   DBUS_SESSION_BUS_ADDRESS="unix:path=" + os.path.join(scratch, "no-bus"))
        program = subprocess.Popen([os.path.abspath(args.program)], env=env, cwd=work,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        procs.append(program)

        def busy():
            name = os.path.join(scratch, "busy.tmp")
            while not stop.is_set():
                with open(name, "w") as f:
                    f.write("x")
                time.sleep(0.05)
                os.remove(name)
                time.sleep(0.05)
        threading.Thread(target=busy, daemon=True).start()

        time.sleep(10)  # the splash, the load, the reminder window's first seconds
        if program.poll() is not None:
            sys.exit("the program ended early")
        before = cpu_seconds(program.pid)
        time.sleep(args.seconds)
        used = cpu_seconds(program.pid) - before
        print("%s %.0f s: %.2f s of CPU, %.3f %% of one core" % (args.mode, args.seconds, used,
                                                                 100 * used / args.seconds))
    finally:
        stop.set()
        for p in reversed(procs):
            p.terminate()
            try:
                p.wait(timeout=10)
            except subprocess.TimeoutExpired:
                p.kill()
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
