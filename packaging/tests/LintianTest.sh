#!/usr/bin/env bash
# lintian on the package: no error and no warning. Every tag it reports is printed for the
# record; info and pedantic tags are listed, not failed.
# Usage: LintianTest.sh <the .deb>
set -euo pipefail
deb="$1"
command -v lintian >/dev/null || { echo "SKIP: lintian is not installed"; exit 77; }
[ -f "$deb" ] || { echo "FAIL: no package at $deb"; exit 1; }
echo "lintian --display-info --pedantic $(basename "$deb"):"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
set +e
lintian --fail-on error,warning --display-info --pedantic "$deb" >"$scratch/lintian.txt" 2>&1
status=$?
set -e
# CI runs as root, which lintian remarks on; it changes nothing of what it checks.
grep -v '^running with root privileges' "$scratch/lintian.txt" || true
[ "$status" = 0 ] || { echo "FAIL: lintian found errors or warnings"; exit 1; }
echo "lintian: no errors, no warnings"

# The installed files pass the same checks as the ones in the source tree.
mkdir "$scratch/root"
dpkg-deb -x "$deb" "$scratch/root"
bash "$(dirname "$0")/MetadataTest.sh" "$scratch/root/usr/share"
