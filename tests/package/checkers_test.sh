#!/usr/bin/env bash
# Debian's checkers on the package cpack makes from this build: lintian (no
# error, no warning, and no hardening note even at its pedantic and
# informational levels), hardening-check on both programs, the software
# centres' entry through appstreamcli and the desktop entry through
# desktop-file-validate.
#
# usage: checkers_test.sh BUILD_DIR
set -uo pipefail
build=$1

fail() { echo "checkers_test: $*" >&2; exit 1; }
work=$(mktemp -d /tmp/checkers-test-XXXXXX)
trap 'rm -rf "$work"' EXIT
trap "exit 1" TERM INT HUP

(cd "$work" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/made") >"$work/cpack.log" 2>&1 ||
  fail "cpack failed: $(tail -n 5 "$work/cpack.log")"
deb=$(echo "$work"/made/*.deb)
[ -f "$deb" ] || fail "cpack made no package"

# As root lintian warns of it on standard error; that line is not about the package.
lintian --fail-on error,warning --display-info --pedantic "$deb" >"$work/lintian" 2>"$work/lintian.err"
status=$?
cat "$work/lintian"
[ $status -eq 0 ] || fail "lintian found errors or warnings (status $status): $(grep -v 'root privileges' "$work/lintian.err")"
! grep -q '^[EW]: ' "$work/lintian" || fail "lintian reported errors or warnings"
! grep -q 'hardening' "$work/lintian" || fail "lintian notes missing hardening: $(grep hardening "$work/lintian")"

root=$work/root
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb cannot unpack $deb"

# Control-flow protection is left out: Debian 12's C start files (crt1.o and
# the like) carry no IBT/SHSTK marks, so the linker marks no program built on
# it, Debian's own (ls, ffmpeg) included.
hardening-check --nocfprotection "$root/usr/libexec/demo/demo" "$root/usr/bin/demo-capture" >"$work/hardening" ||
  fail "hardening-check: $(cat "$work/hardening")"
cat "$work/hardening"

# The entry names the desktop entry it launches; validate-tree checks the two
# together as installed.
metainfo=$(echo "$root"/usr/share/metainfo/*.metainfo.xml)
[ -f "$metainfo" ] || fail "the package holds no metainfo file"
id=$(basename "$metainfo" .metainfo.xml)
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
  fail "$id.metainfo.xml does not launch $id.desktop"
desktop=$root/usr/share/applications/$id.desktop
[ -f "$desktop" ] || fail "no desktop entry $id.desktop beside $id.metainfo.xml"
appstreamcli validate --pedantic --no-net "$metainfo" >"$work/appstream" 2>&1 ||
  fail "appstreamcli validate: $(cat "$work/appstream")"
appstreamcli validate-tree --pedantic --no-net "$root" >"$work/appstream-tree" 2>&1 ||
  fail "appstreamcli validate-tree: $(cat "$work/appstream-tree")"
desktop-file-validate "$desktop" >"$work/desktop" 2>&1 && [ ! -s "$work/desktop" ] ||
  fail "desktop-file-validate: $(cat "$work/desktop")"
echo "checkers_test: $(basename "$deb"): lintian no error, warning or hardening note;" \
     "hardening-check passes; $id's metainfo and desktop entry validate"
