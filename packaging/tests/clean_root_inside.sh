#!/bin/sh
# Run inside the clean root by CleanRootTest.sh, as root: $1 is the package.
set -eu
deb="$1"
fail() { echo "FAIL: $*" >&2; exit 1; }
export DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8

# The test's own tools come first, so that they are part of the root the package meets.
apt-get install -y -q --no-install-recommends xvfb xauth x11-utils >/dev/null

# Everything on the root's own file system but the package manager's books and caches.
snapshot() {
  find / -xdev \( -path /proc -o -path /sys -o -path /dev -o -path /run -o -path /var/cache \
                 -o -path /var/log -o -path /var/lib/apt -o -path /var/lib/dpkg -o -path /root \
                 -o -path /tmp/.X11-unix -o -path '/tmp/.X*-lock' \) -prune -o -print | sort
}

# An ordinary user, as people use it (made before the snapshots: useradd keeps backups in /etc).
useradd -m ana

cd "$(dirname "$deb")"
apt-get install -y -q "./$(basename "$deb")" >/dev/null || fail "apt-get install ./$(basename "$deb")"
dpkg -L almanaquia | sort >/root/ours.txt
snapshot >/root/installed.txt

as_ana() {
  setpriv --reuid=ana --regid=ana --init-groups \
    env -i HOME=/home/ana USER=ana LOGNAME=ana PATH=/usr/bin:/bin LC_ALL=C.UTF-8 TMPDIR=/tmp "$@"
}
out="$(as_ana almanaquia --help)" || fail "almanaquia --help exited with $?"
echo "$out" | grep -q '^Uso: almanaquia' || fail "almanaquia --help said: $out"
out="$(as_ana almanaquia check cpf 123.456.789-09)" || fail "check cpf exited with $?"
[ "$out" = "CPF válido!!!" ] || fail "check cpf said: $out"
echo "inside: --help and check cpf answer"

# A window under Xvfb. No notification area here: the launcher stays on screen as a window.
runtime=/tmp/runtime-ana
mkdir -m 700 "$runtime" && chown ana:ana "$runtime"
exec 5>/tmp/display
Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp >/tmp/xvfb.log 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s /tmp/display ] && break; sleep 0.1; done
display=":$(cat /tmp/display)"
[ "$display" != ":" ] || fail "Xvfb did not start: $(cat /tmp/xvfb.log)"
as_ana DISPLAY="$display" XDG_RUNTIME_DIR="$runtime" almanaquia >/tmp/program.log 2>&1 &
program=$!
# A window of the program that is on screen: viewable and more than Qt's 1x1 leader window.
shown_window() {
  DISPLAY="$display" xwininfo -root -tree 2>/dev/null | sed -n 's/^ *\(0x[0-9a-f]*\) "\([^"]*\)".*/\1 \2/p' |
    while read -r id title; do
      info="$(DISPLAY="$display" xwininfo -id "$id" 2>/dev/null)" || continue
      echo "$info" | grep -q 'Map State: IsViewable' || continue
      width="$(echo "$info" | sed -n 's/^ *Width: //p')"
      [ "${width:-0}" -ge 100 ] && echo "$title (${width} px wide)"
    done | head -1
}
shown=""
for _ in $(seq 300); do
  shown="$(shown_window)"
  [ -n "$shown" ] && break
  kill -0 "$program" 2>/dev/null || break
  sleep 0.1
done
[ -n "$shown" ] || fail "no window of the program appeared: $(cat /tmp/program.log)"
[ -d /home/ana/.local/share/almanaquia/AgBiblioteca ] || fail "the library was not unpacked in the user's folder"
echo "inside: a window is up: $shown"
kill -TERM "$program"
for _ in $(seq 100); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
! kill -0 "$program" 2>/dev/null || fail "the program did not end on SIGTERM"
kill "$xvfb"; wait "$xvfb" 2>/dev/null || true
rm -rf "$runtime" /tmp/display /tmp/xvfb.log /tmp/program.log

apt-get remove -y -q almanaquia >/dev/null || fail "apt-get remove almanaquia"
snapshot >/root/removed.txt
# The user's own data is theirs to keep; nothing else may be new since the installation...
left="$(comm -13 /root/installed.txt /root/removed.txt | grep -v '^/home/ana\(/\|$\)' || true)"
[ -z "$left" ] || fail "left behind after the removal: $left"
# ... and nothing of the package may stay but the folders other packages' files live in.
stayed=""
for f in $(comm -12 /root/removed.txt /root/ours.txt); do
  if [ -d "$f" ] && { [ -n "$(ls -A "$f")" ] || dpkg -S "$f" >/dev/null 2>&1; }; then continue; fi
  stayed="$stayed $f"
done
[ -z "$stayed" ] || fail "files of the package stayed after the removal:$stayed"
[ -d /home/ana/.local/share/almanaquia ] || fail "the removal took the user's data"
echo "inside: apt-get remove left nothing outside the user's data"
