#!/usr/bin/env bash
# Packs the source into OUT (a .tar.gz), its files in a folder demo-VERSION/.
# In a git checkout they are the last commit's (git archive HEAD); without
# git, this folder's but for builds, dist/ and node_modules, as .gitignore
# keeps them out of commits: the same files give the same bytes either way.
# Names sorted, every time SOURCE_DATE_EPOCH, owner root, modes 644 and 755,
# gzip without a name or time. OUT is replaced only once it is whole.
#
# usage: SOURCE_DATE_EPOCH=SECONDS tools/source_tarball.sh VERSION OUT
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: SOURCE_DATE_EPOCH=SECONDS tools/source_tarball.sh VERSION OUT" >&2; exit 2; }
version=$1 out=$2
[[ ${SOURCE_DATE_EPOCH:-} =~ ^[0-9]+$ ]] ||
  { echo "source_tarball: SOURCE_DATE_EPOCH is \"${SOURCE_DATE_EPOCH:-}\", not a time in seconds" >&2; exit 2; }
source=$(cd "$(dirname "$0")/.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch" "$out.tmp"' EXIT

tree=demo-$version
mkdir "$scratch/$tree"
if [ "$(git -C "$source" rev-parse --show-toplevel 2>/dev/null)" = "$source" ]; then
  git -C "$source" archive --format=tar HEAD | tar -xf - -C "$scratch/$tree"
else
  . "$source/tools/source_files.sh"
  source_files "$source" | tar -xf - -C "$scratch/$tree"
fi
chmod -R u=rwX,go=rX "$scratch/$tree"
tar --sort=name --format=gnu --mtime="@$SOURCE_DATE_EPOCH" --owner=0 --group=0 --numeric-owner \
  -C "$scratch" -cf - "$tree" | gzip -9n >"$out.tmp"
mv "$out.tmp" "$out"
