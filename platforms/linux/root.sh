#!/usr/bin/env bash
# A minimal Debian root (mmdebstrap's minbase variant) of one suite with the
# packages named, made once per recipe (the suite and the packages) into a
# cache that outlives build folders and clones:
#   ${XDG_CACHE_HOME:-~/.cache}/demo/root-<suite>-<recipe>/
# Prints that folder on standard output; mmdebstrap's lines go to standard
# error. Needs no root: mmdebstrap installs the packages in a user namespace
# (--mode=unshare: an ordinary user needs the subordinate ids adduser gives,
# /etc/subuid and /etc/subgid) and writes a tarball, which is unpacked as the
# user's own files; in_root (platforms/linux/in_root.sh) enters it. With
# --made it only prints the folder of a root made before, or fails.
#   platforms/linux/root.sh [--made] SUITE [PACKAGE...]
set -euo pipefail
cd "$(dirname "$0")/../.."
made_only=0
[ "${1:-}" = --made ] && { made_only=1; shift; }
[ $# -ge 1 ] || { echo "usage: platforms/linux/root.sh [--made] SUITE [PACKAGE...]" >&2; exit 2; }
suite=$1
shift
packages=("$@")
fail() { echo "platforms/linux/root.sh: $*" >&2; exit 1; }
. platforms/linux/in_root.sh

cache=${XDG_CACHE_HOME:-$HOME/.cache}/demo
recipe=$(echo "$suite minbase unshare ${packages[*]}" | sha256sum | cut -c1-12)
root=$cache/root-$suite-$recipe
if [ -f "$root/.made" ]; then
  echo "$root"
  exit 0
fi
[ $made_only = 0 ] || fail "the $suite root is not made yet ($root)"
in_root_check || exit 1
command -v mmdebstrap >/dev/null || fail "mmdebstrap is missing (tools/install-deps.sh linux installs it)"
if [ "$(id -u)" -ne 0 ] && ! grep -q "^$(id -un):" /etc/subuid 2>/dev/null; then
  fail "$(id -un) has no subordinate ids in /etc/subuid, which mmdebstrap needs (adduser gives them; usermod --add-subuids 100000-165535 --add-subgids 100000-165535 $(id -un) as root)"
fi

echo "making a minimal Debian $suite root into $root, once (a few minutes: docs/linux.md)" >&2
mkdir -p "$cache"
work=$(mktemp -d "$cache/.root-$suite-XXXXXX")
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf --one-file-system "$work"' EXIT
start=$SECONDS
include=$(IFS=,; echo "${packages[*]}")
mmdebstrap --mode=unshare --variant=minbase --skip=output/dev ${include:+--include="$include"} "$suite" "$work/root.tar" \
  >"$work/mmdebstrap.log" 2>&1 || { tail -n 30 "$work/mmdebstrap.log" >&2; fail "mmdebstrap $suite failed"; }
mkdir "$work/root"
tar -x -C "$work/root" -f "$work/root.tar" || fail "unpacking the $suite root failed"
rm "$work/root.tar"
touch "$work/root/.made"
rm -rf --one-file-system "$root"
mv "$work/root" "$root"
echo "made the $suite root in $((SECONDS - start)) s: $root" >&2
echo "$root"
