#!/usr/bin/env bash
# One copy per user, wherever the temporary directory points: the real program with TMPDIR at a
# missing folder or at a file starts (it used to abort), a second copy in the same session ends
# at once, and a copy of another session (its own runtime folder) runs beside the first.
# Usage: InstanceControlTest.sh <program> <library archive>
set -euo pipefail
program="$1"
archive="$2"
scratch="$(mktemp -d)"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# start NAME VAR=VALUE...: the program in a work folder of its own, offscreen, in the background.
start() {
  local name="$1"; shift
  mkdir -p "$scratch/$name"
  cp "$archive" "$scratch/$name/AgBiblioteca.kor"
  (cd "$scratch/$name" && exec env -u XDG_RUNTIME_DIR HOME="$scratch/$name" QT_QPA_PLATFORM=offscreen "$@" \
     "$program" >"$scratch/$name.log" 2>&1) &
  last=$!
  pids+=("$last")
}
# Running once its library is unpacked, and still running a moment later.
running() {
  local name="$1" pid="$2"
  for _ in $(seq 1 150); do
    [ -n "$(ls -A "$scratch/$name/AgBiblioteca" 2>/dev/null)" ] && break
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  sleep 0.5
  kill -0 "$pid" 2>/dev/null
}
# Ended by itself within a few seconds, with its exit code in $code.
ended() {
  local pid="$1"
  for _ in $(seq 1 100); do
    if ! kill -0 "$pid" 2>/dev/null; then set +e; wait "$pid"; code=$?; set -e; return 0; fi
    sleep 0.1
  done
  return 1
}

echo "not a folder" >"$scratch/a-file"
runtime="$scratch/runtime"
mkdir -m 700 "$runtime"
for tmpdir in "$scratch/missing/tmp" "$scratch/a-file"; do
  start first TMPDIR="$tmpdir" XDG_RUNTIME_DIR="$runtime"
  first=$last
  running first "$first" || fail "TMPDIR=$tmpdir: the program did not keep running: $(cat "$scratch/first.log")"
  start second TMPDIR="$tmpdir" XDG_RUNTIME_DIR="$runtime"
  ended "$last" || fail "TMPDIR=$tmpdir: a second copy of the same session kept running"
  [ "$code" = 0 ] || fail "TMPDIR=$tmpdir: the second copy ended with $code: $(cat "$scratch/second.log")"
  kill -TERM "$first"; ended "$first" || fail "the first copy did not end on SIGTERM"
  echo "TMPDIR=$tmpdir: one copy runs, a second ends at once"
  rm -rf "$scratch/first" "$scratch/second"
done

# Without a runtime folder, TMPDIR missing: the control file goes to the user's own folder in
# /tmp, and the guard still holds there.
start first TMPDIR="$scratch/missing/tmp"
first=$last
running first "$first" || fail "no runtime folder, TMPDIR missing: the program did not keep running: $(cat "$scratch/first.log")"
[ -f "/tmp/almanaquia-$(id -u)/KorAgenda.ins" ] || fail "no control file in /tmp/almanaquia-$(id -u)"
kill -TERM "$first"; ended "$first" || true
rm -rf "$scratch/first"

# Two sessions with runtime folders of their own never count each other.
other="$scratch/other-runtime"
mkdir -m 700 "$other"
start first TMPDIR="$scratch" XDG_RUNTIME_DIR="$runtime"
first=$last
start second TMPDIR="$scratch" XDG_RUNTIME_DIR="$other"
second=$last
running first "$first" || fail "the first session's copy ended: $(cat "$scratch/first.log")"
running second "$second" || fail "a copy of another session ended: $(cat "$scratch/second.log")"
[ -f "$runtime/KorAgenda.ins" ] && [ -f "$other/KorAgenda.ins" ] || fail "each session keeps its control file in its runtime folder"
echo "two sessions with their own runtime folders run side by side"
