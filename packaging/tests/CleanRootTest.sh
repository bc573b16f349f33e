#!/usr/bin/env bash
# The package in a clean Debian 12 root: "apt-get install ./almanaquia_*.deb" brings in what it
# needs, the installed command answers, a window starts under Xvfb for an ordinary user, and
# "apt-get remove" leaves nothing of ours outside that user's own data.
# Usage: CleanRootTest.sh <the .deb>
# Exit 77 (a skip) when this machine cannot make a root: no mmdebstrap, not root, no mounts,
# or no Debian mirror within reach.
set -euo pipefail
deb="$(readlink -f "$1")"
here="$(cd "$(dirname "$0")" && pwd)"
[ -f "$deb" ] || { echo "FAIL: no package at $1" >&2; exit 1; }

skip() { echo "SKIP: $*"; exit 77; }
command -v mmdebstrap >/dev/null || skip "mmdebstrap is not installed"
[ "$(id -u)" = 0 ] || skip "making a root with its /proc and /dev mounted needs root"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/clean-root.XXXXXX")"
cleanup() {
  # A hook that failed half-way may leave the root's mounts behind.
  for m in $(awk -v r="$scratch/" 'index($2, r) == 1 {print $2}' /proc/mounts | sort -r); do umount -l "$m" || true; done
  rm -rf --one-file-system "$scratch"
}
trap cleanup EXIT
mkdir "$scratch/m" && mount -t tmpfs none "$scratch/m" 2>/dev/null && umount "$scratch/m" \
  || skip "this machine does not let us mount (no /proc or /dev for the root)"
mirror="http://deb.debian.org/debian"
if ! (exec 3<>/dev/tcp/deb.debian.org/80) 2>/dev/null; then skip "Debian's mirror is out of reach"; fi

cp "$deb" "$scratch/"
cp "$here/clean_root_inside.sh" "$scratch/inside.sh"
name="$(basename "$deb")"
# The mirror's Release files may be older than their Valid-Until on a snapshot mirror.
mmdebstrap --variant=apt --mode=root \
  --aptopt='Acquire::Check-Valid-Until "false"' --aptopt='Acquire::Check-Date "false"' \
  --aptopt='APT::Install-Recommends "true"' \
  --include=passwd,ca-certificates \
  --customize-hook="copy-in $scratch/$name $scratch/inside.sh /root" \
  --customize-hook="chroot \"\$1\" sh /root/inside.sh /root/$name" \
  bookworm "$scratch/root" \
  "deb $mirror bookworm main" "deb $mirror bookworm-updates main" \
  "deb http://deb.debian.org/debian-security bookworm-security main"
echo "clean root: installed, used and removed"
