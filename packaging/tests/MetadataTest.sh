#!/usr/bin/env bash
# The desktop entry, the AppStream description and the manual page as a distribution checks
# them: desktop-file-validate, appstreamcli validate --no-net, and man's own warnings.
# Usage: MetadataTest.sh [folder holding the files]   (default: packaging/ of this tree)
set -euo pipefail
dir="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
id=io.github.almanaquia.Almanaquia
for tool in desktop-file-validate appstreamcli man; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
status=0
desktop="$(find "$dir" -name "$id.desktop" | head -1)"
metainfo="$(find "$dir" -name "$id.metainfo.xml" | head -1)"
manpage="$(find "$dir" -name 'almanaquia.1*' | head -1)"
[ -n "$desktop" ] && [ -n "$metainfo" ] && [ -n "$manpage" ] || { echo "FAIL: missing files in $dir"; exit 1; }

# desktop-file-validate prints nothing for a clean entry; hints are failures too.
out="$(desktop-file-validate "$desktop" 2>&1)" || status=1
[ -z "$out" ] || { echo "desktop-file-validate $desktop:"; echo "$out"; status=1; }

out="$(appstreamcli validate --no-net --pedantic "$metainfo" 2>&1)" || status=1
echo "appstreamcli validate --no-net --pedantic:"
echo "$out"
# Pedantic remarks are allowed only where named: the id's capitals follow the reverse-DNS
# convention the desktop entry and Wayland's application id share.
if echo "$out" | grep -E '^[EWI]:' >/dev/null; then status=1; fi
if echo "$out" | grep -E '^P:' | grep -v 'cid-contains-uppercase-letter' >/dev/null; then status=1; fi

# The id is one name across the entry, the description and what the description launches.
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || { echo "FAIL: launchable is not $id.desktop"; status=1; }
grep -q "<id>$id</id>" "$metainfo" || { echo "FAIL: component id is not $id"; status=1; }

# man --warnings reports what groff finds wrong; lintian checks the same.
out="$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$manpage" 2>&1 >/dev/null)" || status=1
[ -z "$out" ] || { echo "man --warnings $manpage:"; echo "$out"; status=1; }
text="$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$manpage" 2>/dev/null)"
for word in "agenda list" "agenda export-ics" "agenda import-ics" "agenda import-ama" "agenda due" \
            "catalog list" "catalog import-ace" "catalog import-csv" "catalog import-vcf" \
            "catalog export-vcf" "check cpf" "check cnpj" "CÓDIGOS DE SAÍDA"; do
  echo "$text" | grep -qF "$word" || { echo "FAIL: the manual page does not mention $word"; status=1; }
done
[ "$status" = 0 ] && echo "desktop entry, metainfo and manual page are clean"
exit "$status"
