#!/usr/bin/env bash
# One full timeline on the driven clock under valgrind's memcheck (the test
# memcheck_timeline: the fault matrix's run with every data file in place,
# then a shortened run of another row in the same process, whose reset to
# start-up state frees what the first run loaded), built with debug
# information in build-memcheck/ by the "memcheck" presets, which hold
# valgrind's options. Fails on any invalid read or write, use of
# uninitialised memory or bad free in our code or the libraries under it
# (valgrind's exit status fails the test); tools/memcheck.supp holds the
# dynamic loader's noise.
#
# Leaks are reported (CTest's "Memory Leak" defects), not failed on: the
# program keeps every picture, word surface and sound chunk until the process
# ends, by design, and Font's destructor releases its list but none of the
# surfaces in it, so the words show up as "definitely lost" at exit.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v valgrind >/dev/null; then
  echo "tools/memcheck.sh: valgrind is not installed (Debian package valgrind; tools/install-deps.sh test installs it)" >&2
  exit 1
fi

. tools/logged.sh
logged "configuring build-memcheck/" cmake --preset memcheck
cmake --build --preset memcheck -j"$(nproc)"
# -T memcheck reads its settings from the tree's DartConfiguration.tcl.
ctest --preset memcheck --test-dir build-memcheck -T memcheck
