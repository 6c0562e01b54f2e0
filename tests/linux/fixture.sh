#!/usr/bin/env bash
# What the portable Linux build's tests share (CTest fixtures of
# tests/linux/CMakeLists.txt). Needs no root (platforms/linux/root.sh).
#   fixture.sh root FILE SUITE [PACKAGE...]
#       a Debian root of SUITE with the packages (platforms/linux/root.sh,
#       cached); its folder goes to FILE
#   fixture.sh release FILE FOLDER
#       the root in FILE left as the tests found it: no FOLDER, the tree's
#       own in the root, which every root is shared by (each test clears
#       its own part; this is for one killed)
set -euo pipefail
what=${1:-}
fail() { echo "tests/linux/fixture.sh $what: $*" >&2; exit 1; }
[ $# -ge 2 ] || fail "usage: fixture.sh root FILE SUITE [PACKAGE...] | release FILE FOLDER"
cd "$(dirname "$0")/../.."
file=$2
shift 2

case $what in
  root)
    mkdir -p "$(dirname "$file")"
    platforms/linux/root.sh "$@" >"$file.new" || fail "the $1 root could not be made"
    mv "$file.new" "$file"
    echo "Debian $(cat "$(cat "$file")/etc/debian_version"): $(cat "$file")"
    ;;
  release)
    case ${1:-} in /tmp/?*) ;; *) fail "usage: fixture.sh release FILE FOLDER, FOLDER under /tmp" ;; esac
    [ -s "$file" ] || exit 0
    root=$(cat "$file")
    rm -rf "$root$1"
    ;;
  *) fail "usage: fixture.sh root FILE SUITE [PACKAGE...] | release FILE FOLDER" ;;
esac
