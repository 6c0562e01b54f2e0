#!/usr/bin/env bash
# Builds the program and all its tests with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-asan/ and runs the whole test suite
# there. Any finding stops the test that made it, so the run fails.
# The flags, the sanitizers' options and the tests left out (and why) are the
# "asan" presets' (CMakePresets.json).
set -euo pipefail
cd "$(dirname "$0")/.."

. tools/logged.sh
logged "configuring build-asan/" cmake --preset asan
cmake --build --preset asan -j"$(nproc)"
ctest --preset asan -j"$(nproc)" "$@"
