#!/usr/bin/env bash
# Debian's package checker on the package cpack makes from this build: no
# error and no warning (its notes on hardening flags are shown, not failed).
#
# usage: lintian_test.sh BUILD_DIR
set -uo pipefail
build=$1

fail() { echo "lintian_test: $*" >&2; exit 1; }
work=$(mktemp -d /tmp/lintian-test-XXXXXX)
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
echo "lintian_test: $(basename "$deb"): no error, no warning"
