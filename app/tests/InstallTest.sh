#!/usr/bin/env bash
# The installed program: cmake --install into a fresh prefix puts the command, the program, the
# library archive, the desktop entry and the icons in place, and the command starts the program
# in the user's own working directory, putting the library archive there on the first start.
# Usage: InstallTest.sh <build dir>
set -euo pipefail
build="$1"
scratch="$(mktemp -d)"
pid=""
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$scratch"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
for f in bin/almanaquia libexec/almanaquia/almanaquia share/almanaquia/AgBiblioteca.kor \
         share/applications/io.github.almanaquia.Almanaquia.desktop \
         share/metainfo/io.github.almanaquia.Almanaquia.metainfo.xml share/man/man1/almanaquia.1 \
         share/icons/hicolor/256x256/apps/almanaquia.png share/icons/hicolor/16x16/apps/almanaquia.png; do
  [ -e "$scratch/prefix/$f" ] || fail "$f was not installed"
done
[ -x "$scratch/prefix/bin/almanaquia" ] || fail "bin/almanaquia is not executable"
grep -q '^Exec=almanaquia$' "$scratch/prefix/share/applications/io.github.almanaquia.Almanaquia.desktop" || fail "desktop entry Exec"
grep -q '^Icon=almanaquia$' "$scratch/prefix/share/applications/io.github.almanaquia.Almanaquia.desktop" || fail "desktop entry Icon"

# A first start from another directory, with a home of its own.
mkdir -p "$scratch/home" "$scratch/tmp" "$scratch/elsewhere" "$scratch/runtime"
chmod 700 "$scratch/runtime"
cd "$scratch/elsewhere"
HOME="$scratch/home" XDG_DATA_HOME="" TMPDIR="$scratch/tmp" XDG_RUNTIME_DIR="$scratch/runtime" \
  QT_QPA_PLATFORM=offscreen "$scratch/prefix/bin/almanaquia" >/dev/null 2>&1 &
pid=$!
data="$scratch/home/.local/share/almanaquia"
for _ in $(seq 1 200); do
  [ -d "$data/AgBiblioteca" ] && [ -n "$(ls -A "$data/AgBiblioteca" 2>/dev/null)" ] && break
  kill -0 "$pid" 2>/dev/null || fail "the program ended before unpacking its library"
  sleep 0.1
done
cmp -s "$data/AgBiblioteca.kor" "$scratch/prefix/share/almanaquia/AgBiblioteca.kor" || fail "library archive not copied"
[ -n "$(ls -A "$data/AgBiblioteca")" ] || fail "library not unpacked in the user's directory"
[ -z "$(ls -A "$scratch/elsewhere")" ] || fail "the program wrote into the directory it was started from"
echo "installed program starts in $data"

# The command line through the installed command: names given from the caller's directory,
# the settings of the user's own working directory for the default agenda.
cd "$scratch/elsewhere"
HOME="$scratch/home" XDG_DATA_HOME="" TMPDIR="$scratch/tmp" "$scratch/prefix/bin/almanaquia" check cpf 123.456.789-09 \
  | grep -qx 'CPF válido!!!' || fail "check cpf through the installed command"
ics="$(cd "$(dirname "$0")/../../interchange/tests/data" && pwd)/thunderbird.ics"
HOME="$scratch/home" XDG_DATA_HOME="" TMPDIR="$scratch/tmp" TZ=America/Sao_Paulo \
  "$scratch/prefix/bin/almanaquia" agenda import-ics "$ics" minha.za --from 01/01/2027 --to 31/12/2027 >/dev/null \
  || fail "import-ics through the installed command"
[ -f "$scratch/elsewhere/minha.za" ] || fail "a relative name is not taken from the caller's directory"
listed="$(HOME="$scratch/home" XDG_DATA_HOME="" TMPDIR="$scratch/tmp" "$scratch/prefix/bin/almanaquia" agenda list minha.za)"
[ "$(printf '%s\n' "$listed" | wc -l)" = 2 ] || fail "agenda list through the installed command: $listed"
echo "installed command line takes names from $scratch/elsewhere"
