#!/usr/bin/env bash
# Prints a report through the program's own print path on a real CUPS queue and reads the
# page back. The test runs its own cupsd (own configuration, spool and socket, nothing of
# the machine's print system is touched) with a cups-pdf queue as the default printer.
# cups-pdf reads its settings from a fixed path, so the daemon runs in a private mount
# namespace where that path shows this test's own file.
#
#   PrintTest.sh PROBE
# Exit code 77 (skipped) when CUPS cannot be started here, with the reason.
set -uo pipefail

probe=$1

skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }

for tool in cupsd lpadmin lpstat pdftotext unshare mount; do
  command -v "$tool" >/dev/null 2>&1 || skip "$tool not installed (scripts/install-deps)"
done
[ -x /usr/lib/cups/backend/cups-pdf ] || skip "the cups-pdf backend is not installed"
[ -f /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd ] || skip "the cups-pdf PPD is not installed"
[ -f /etc/cups/cups-pdf.conf ] || skip "/etc/cups/cups-pdf.conf is missing"
[ "$(id -u)" -eq 0 ] || skip "cups-pdf runs only under a root cupsd, and this test is not root"

work=$(mktemp -d /tmp/almanaquia-print.XXXXXX)
chmod 755 "$work"
cupsd_pid=""
cleanup() {
  if [ -n "$cupsd_pid" ]; then kill "$cupsd_pid" 2>/dev/null; wait "$cupsd_pid" 2>/dev/null; fi
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work"/{conf/ppd,spool,cache,state,tmp,log,pdf,pdfspool,home}
chmod 755 "$work"/{conf,spool,cache,state,log,pdf,pdfspool}
chmod 1777 "$work/tmp"
socket="$work/cups.sock"

cat > "$work/conf/cupsd.conf" <<CONF
LogLevel info
Listen $socket
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF

cat > "$work/conf/cups-files.conf" <<CONF
ServerRoot $work/conf
RequestRoot $work/spool
CacheDir $work/cache
StateDir $work/state
TempDir $work/tmp
AccessLog $work/log/access_log
ErrorLog $work/log/error_log
PageLog $work/log/page_log
FileDevice No
Sandboxing Relaxed
CONF

cat > "$work/cups-pdf.conf" <<CONF
Out $work/pdf
AnonDirName $work/pdf
Spool $work/pdfspool
Log $work/log
Grp root
UserUMask 0022
AnonUMask 0022
CONF

unshare --mount --propagation private \
  sh -c 'mount --bind "$1" /etc/cups/cups-pdf.conf || exit 90; exec cupsd -f -c "$2" -s "$3"' \
  sh "$work/cups-pdf.conf" "$work/conf/cupsd.conf" "$work/conf/cups-files.conf" \
  >"$work/log/cupsd.out" 2>&1 &
cupsd_pid=$!

for _ in $(seq 1 100); do
  [ -S "$socket" ] && break
  kill -0 "$cupsd_pid" 2>/dev/null || break
  sleep 0.1
done
if [ ! -S "$socket" ]; then
  reason=$(tail -n 3 "$work/log/cupsd.out" "$work/log/error_log" 2>/dev/null | tr '\n' ' ')
  skip "cupsd did not start here: $reason"
fi

# The clients talk to this daemon only, with nothing of the user's own printer choices.
export CUPS_SERVER="$socket"
export HOME="$work/home"
unset PRINTER LPDEST

# With no printer at all, the window says so and prints nothing.
out=$("$probe" "$work/none.txt")
code=$?
[ "$code" -eq 3 ] || fail "without a printer the probe ended with $code: $out"
[ "$out" = "Não foi possível acessar a impressora padrão." ] || fail "without a printer it said: $out"
echo "ok: without a printer: $out"

lpadmin -p PDF -E -v cups-pdf:/ -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd 2>"$work/log/lpadmin" \
  || skip "lpadmin could not add the PDF queue: $(cat "$work/log/lpadmin")"
lpadmin -p PDF -o pdftops-renderer-default=pdftocairo
lpadmin -d PDF
[ "$(lpstat -d 2>/dev/null)" = "system default destination: PDF" ] || fail "PDF is not the default: $(lpstat -d 2>&1)"

out=$("$probe" "$work/report.txt" "$work/saved.pdf")
code=$?
[ "$code" -eq 0 ] || fail "printing ended with $code: $out"

printed=""
for _ in $(seq 1 600); do
  printed=$(find "$work/pdf" -name '*.pdf' -size +0 | head -n 1)
  if [ -n "$printed" ] && [ -z "$(lpstat -o PDF 2>/dev/null)" ]; then break; fi
  printed=""
  sleep 0.1
done
[ -n "$printed" ] || fail "no PDF came out of the queue; $(tail -n 20 "$work/log/error_log" 2>/dev/null)"

# The report as the page shows it: tabs become the blanks up to the next eighth column, the
# long line continues on the next printed line, trailing blanks do not show.
expected=$(python3 - "$work/report.txt" <<'PY'
import sys
lines = open(sys.argv[1], encoding="utf-8").read().split("\n")[:-1]
width = int(open(sys.argv[1] + ".columns").read())
assert 80 <= width <= 120, width
for line in lines:
    line = line.expandtabs(8)
    if not line:
        print("")
    for i in range(0, len(line), width):
        print(line[i:i + width].rstrip())
PY
)

compare() {
  local pdf=$1 what=$2
  pdftotext -layout -enc UTF-8 "$pdf" "$work/read.txt" || fail "pdftotext could not read the $what"
  # pdftotext ends the page with a form feed and drops the page's left margin.
  got=$(sed -e 's/\f//g' -e 's/[[:space:]]*$//' "$work/read.txt" | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}')
  want=$(printf '%s\n' "$expected" | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}')
  # Leading blank lines of the page are not seen by the reader either.
  got=$(printf '%s\n' "$got" | sed '/./,$!d')
  want=$(printf '%s\n' "$want" | sed '/./,$!d')
  if [ "$got" != "$want" ]; then
    diff <(printf '%s\n' "$want") <(printf '%s\n' "$got") | head -n 20
    fail "the $what differs from the report"
  fi
  echo "ok: the $what reads back as the report ($(printf '%s\n' "$want" | wc -l) lines)"
}

compare "$printed" "printed page"
# To look at the page: ALMANAQUIA_KEEP_PRINT=/some/dir keeps the printed PDF there.
if [ -n "${ALMANAQUIA_KEEP_PRINT:-}" ]; then cp "$printed" "$ALMANAQUIA_KEEP_PRINT/printed.pdf"; fi
[ -s "$work/saved.pdf" ] || fail "the PDF was not saved"
compare "$work/saved.pdf" "saved PDF"
grep -q "REUNIÃO de pais" "$work/read.txt" || fail "accented capitals lost"
exit 0
