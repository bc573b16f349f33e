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
# To look at the page: ALMANAQUIA_KEEP_PRINT=/some/dir keeps the printed PDF there.
if [ -n "${ALMANAQUIA_KEEP_PRINT:-}" ]; then cp "$printed" "$ALMANAQUIA_KEEP_PRINT/printed.pdf"; fi

# The report as the pages show it. pdftotext places a line's start by estimate, so the page is
# read as words: every word of the report, whole and in order (a line wider than the page goes
# on on the next printed line, broken between words), on lines no wider than the page, in pages
# of no more lines than the page holds.
compare() {
  local pdf=$1 what=$2
  pdftotext -layout -enc UTF-8 "$pdf" "$work/read.txt" || fail "the $what cannot be read by pdftotext"
  python3 - "$work/report.txt" "$work/read.txt" "$what" <<'PY' || fail "the $what differs from the report"
import sys
report, read, what = sys.argv[1:4]
columns, rows = map(int, open(report + ".layout").read().split())
assert 60 <= columns <= 140 and 40 <= rows <= 120, (columns, rows)
want = open(report, encoding="utf-8").read().split()
pages = open(read, encoding="utf-8").read().split("\f")
if pages and not pages[-1].strip():
    pages.pop()
got = []
for n, page in enumerate(pages, 1):
    lines = page.split("\n")
    while lines and not lines[-1].strip():
        lines.pop()
    if len(lines) > rows:
        sys.exit(f"{what}, page {n}: {len(lines)} lines, the page holds {rows}")
    for line in lines:
        # A column of slack for pdftotext's estimate of where a line starts.
        if len(line.rstrip()) > columns + 1:
            sys.exit(f"{what}, page {n}: a line wider than the page ({columns}): {line!r}")
        got += line.split()
for i in range(max(len(want), len(got))):
    w = want[i] if i < len(want) else "<nothing>"
    g = got[i] if i < len(got) else "<nothing>"
    if w != g:
        sys.exit(f"{what}, word {i + 1}: expected {w!r}, read {g!r}; before it: {' '.join(want[max(0, i - 6):i])!r}")
if len(pages) < 2:
    sys.exit(f"{what}: {len(pages)} page, the report fills two")
print(f"ok: the {what} reads back as the report ({len(want)} words on {len(pages)} pages)")
PY
}

compare "$printed" "printed page"
[ -s "$work/saved.pdf" ] || fail "the PDF was not saved"
compare "$work/saved.pdf" "saved PDF"
grep -q "REUNIÃO de pais" "$work/read.txt" || fail "accented capitals lost"

# A job the print system does not print says so as a missing printer does, and leaves no job
# behind: a queue that refuses jobs, a stopped queue, and a queue whose backend fails.
jobs_done() { lpstat -W completed -o "$1" 2>/dev/null | wc -l; }
pages_out() { find "$work/pdf" -name '*.pdf' | wc -l; }
refused() {
  local what=$1
  local before; before=$(pages_out)
  out=$("$probe" "$work/refused.txt")
  code=$?
  [ "$code" -eq 3 ] || fail "$what: the probe ended with $code: $out"
  [ "$out" = "Não foi possível acessar a impressora padrão." ] || fail "$what: it said: $out"
  [ -z "$(lpstat -o PDF 2>/dev/null)" ] || fail "$what: a job was left in the queue: $(lpstat -o PDF)"
  sleep 0.5
  [ "$(pages_out)" = "$before" ] || fail "$what: a job was printed"
  echo "ok: $what: $out"
}
cupsreject PDF
refused "a queue that refuses jobs"
cupsaccept PDF
cupsdisable PDF
refused "a stopped queue"
cupsenable PDF

# cups-pdf reads its settings at each job: an output folder that cannot be made fails it.
cp "$work/cups-pdf.conf" "$work/cups-pdf.conf.good"
sed "s|^Out .*|Out /dev/null/nada|" "$work/cups-pdf.conf.good" > "$work/cups-pdf.conf.bad"
cat "$work/cups-pdf.conf.bad" > "$work/cups-pdf.conf"
refused "a queue whose backend fails"
cat "$work/cups-pdf.conf.good" > "$work/cups-pdf.conf"
cupsenable PDF

# "Conf. Impressora": the set-up answers with "OK", and the next print goes where it says.
lpadmin -p Outra -E -v cups-pdf:/ -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
lpadmin -p Outra -o pdftops-renderer-default=pdftocairo
before=$(pages_out)
out=$("$probe" --setup Outra "$work/outra.txt")
code=$?
[ "$code" -eq 0 ] || fail "printing after the set-up ended with $code: $out"
[ "$out" = "botão: OK" ] || fail "the set-up said: $out"
for _ in $(seq 1 600); do
  [ "$(jobs_done Outra)" -ge 1 ] && [ "$(pages_out)" -gt "$before" ] && break
  sleep 0.1
done
[ "$(jobs_done Outra)" -ge 1 ] && [ "$(pages_out)" -gt "$before" ] || fail "the job did not go to the queue chosen in the set-up: $(lpstat -W all -o 2>&1)"
echo "ok: the set-up's printer takes the next job"
exit 0
