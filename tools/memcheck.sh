#!/usr/bin/env bash
# One full timeline on the driven clock under valgrind's memcheck:
# the fault matrix's run with every data file in place (real PNG pictures),
# then a shortened run of another row in the same process, whose reset to
# start-up state frees what the first run loaded; built with debug
# information in build-memcheck/. Fails on any invalid read
# or write, use of uninitialised memory or bad free in our code or the
# libraries under it; tools/memcheck.supp holds the dynamic loader's noise.
#
# Leaks are reported, not failed on: the program keeps every picture, word
# surface and sound chunk until the process ends, by design, and Font's
# destructor releases its list but none of the surfaces in it, so the words
# show up as "definitely lost" at exit.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v valgrind >/dev/null; then
  echo "tools/memcheck.sh: valgrind is not installed (Debian package valgrind; tools/install-deps.sh test installs it)" >&2
  exit 1
fi

. tools/logged.sh
logged "configuring build-memcheck/" cmake -S . -B build-memcheck -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build-memcheck -j"$(nproc)" --target fault_tests

log=build-memcheck/memcheck.log
rm -f "$log"
valgrind --tool=memcheck --error-exitcode=1 --errors-for-leak-kinds=none \
  --leak-check=full --show-leak-kinds=definite --num-callers=30 \
  --suppressions=tools/memcheck.supp --log-file="$log" \
  build-memcheck/tests/faults/fault_tests \
  --gtest_filter='Matrix/Fault.SaysWhatFailedAndGoesOnOrEndsCleanly/EveryFileInPlace:Matrix/Fault.SaysWhatFailedAndGoesOnOrEndsCleanly/SmallBackground' || status=$?

if [ ! -s "$log" ]; then
  echo "tools/memcheck.sh: valgrind wrote no log to $log (exit status ${status:-0}): it did not run the tests" >&2
  exit 1
fi
invalid=$(grep -cE "Invalid (read|write)" "$log" || true)
grep -E "ERROR SUMMARY|definitely lost:|indirectly lost:|possibly lost:|still reachable:|suppressed:" "$log" | sed 's/^==[0-9]*== //'
echo "invalid reads and writes: $invalid (log: $log)"
[ "$invalid" -eq 0 ] && [ "${status:-0}" -eq 0 ]
