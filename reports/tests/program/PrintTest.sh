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

# The report as the pages show it: tabs become the blanks up to the next eighth column, a long
# line continues on the next printed line, a full page goes on on the next one. pdftotext drops
# trailing blanks and the blank lines at the top and bottom of a page, so both sides are
# compared in that form, page by page.
compare() {
  local pdf=$1 what=$2
  pdftotext -layout -enc UTF-8 "$pdf" "$work/read.txt" || fail "the $what cannot be read by pdftotext"
  python3 - "$work/report.txt" "$work/read.txt" "$what" <<'PY' || fail "the $what differs from the report"
import sys
report, read, what = sys.argv[1:4]
columns, rows = map(int, open(report + ".layout").read().split())
assert 60 <= columns <= 140 and 40 <= rows <= 120, (columns, rows)
printed = []
for line in open(report, encoding="utf-8").read().split("\n")[:-1]:
    line = line.expandtabs(8)
    printed += [line[i:i + columns] for i in range(0, len(line), columns)] or [""]
expected_pages = [printed[i:i + rows] for i in range(0, len(printed), rows)]
got_pages = open(read, encoding="utf-8").read().split("\f")
if got_pages and not got_pages[-1].strip():
    got_pages.pop()

# pdftotext places a line's start by estimate, a column off now and then: an indent is
# compared as its rank among the page's indents (none, one tab, two tabs).
def normal(lines):
    lines = [l.rstrip() for l in lines]
    while lines and not lines[0]: lines.pop(0)
    while lines and not lines[-1]: lines.pop()
    indents = sorted({len(l) - len(l.lstrip()) for l in lines if l})
    return [">" * indents.index(len(l) - len(l.lstrip())) + l.lstrip() if l else "" for l in lines]

if len(got_pages) != len(expected_pages):
    sys.exit(f"{what}: {len(got_pages)} pages, expected {len(expected_pages)}")
for n, (want, got) in enumerate(zip(expected_pages, got_pages), 1):
    want, got = normal(want), normal(got.split("\n"))
    for i in range(max(len(want), len(got))):
        w = want[i] if i < len(want) else "<nothing>"
        g = got[i] if i < len(got) else "<nothing>"
        if w != g:
            sys.exit(f"{what}, page {n}, line {i + 1}:\n  expected: {w!r}\n  read:     {g!r}")
print(f"ok: the {what} reads back as the report ({len(printed)} lines on {len(expected_pages)} pages)")
PY
}

compare "$printed" "printed page"
[ -s "$work/saved.pdf" ] || fail "the PDF was not saved"
compare "$work/saved.pdf" "saved PDF"
grep -q "REUNIÃO de pais" "$work/read.txt" || fail "accented capitals lost"
exit 0
