#!/usr/bin/env bash
# A minimal Debian root (debootstrap's minbase variant) of one suite with the
# packages named, made once per recipe (the suite and the packages) into a
# cache that outlives build folders and clones:
#   ${XDG_CACHE_HOME:-~/.cache}/demo/root-<suite>-<recipe>/
# Prints that folder on standard output; debootstrap's and apt's lines go to
# standard error. Needs root (debootstrap and chroot) and debootstrap.
#   platforms/linux/root.sh SUITE [PACKAGE...]
set -euo pipefail
cd "$(dirname "$0")/../.."
[ $# -ge 1 ] || { echo "usage: platforms/linux/root.sh SUITE [PACKAGE...]" >&2; exit 2; }
suite=$1
shift
packages=("$@")
. platforms/linux/in_root.sh

cache=${XDG_CACHE_HOME:-$HOME/.cache}/demo
recipe=$(echo "$suite minbase ${packages[*]}" | sha256sum | cut -c1-12)
root=$cache/root-$suite-$recipe
if [ -f "$root/.made" ]; then
  echo "$root"
  exit 0
fi
[ "$(id -u)" -eq 0 ] || { echo "platforms/linux/root.sh: making a Debian root needs root (debootstrap, chroot)" >&2; exit 1; }
command -v debootstrap >/dev/null ||
  { echo "platforms/linux/root.sh: debootstrap is missing (tools/install-deps.sh linux installs it)" >&2; exit 1; }

echo "making a minimal Debian $suite root into $root, once (a few minutes: docs/linux.md)" >&2
mkdir -p "$cache"
work=$(mktemp -d "$cache/.root-$suite-XXXXXX")
trap 'in_root_release "$work/root"; rm -rf --one-file-system "$work"' EXIT
start=$SECONDS
{
  debootstrap --variant=minbase "$suite" "$work/root" >"$work/debootstrap.log" 2>&1 ||
    { tail -n 30 "$work/debootstrap.log"; echo "platforms/linux/root.sh: debootstrap $suite failed"; exit 1; }
  if [ ${#packages[@]} -gt 0 ]; then
    in_root "$work/root" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${packages[@]}" \
      >"$work/apt.log" 2>&1 || { tail -n 30 "$work/apt.log"; echo "platforms/linux/root.sh: apt-get install in $suite failed"; exit 1; }
  fi
  in_root "$work/root" apt-get clean
} >&2
in_root_release "$work/root"
touch "$work/root/.made"
rm -rf --one-file-system "$root"
mv "$work/root" "$root"
echo "made the $suite root in $((SECONDS - start)) s: $root" >&2
echo "$root"
