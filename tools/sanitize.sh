#!/usr/bin/env bash
# Builds the program and all its tests with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-asan/ and runs the whole test suite
# there. Any finding stops the test that made it, so the run fails.
#
# Leak checking is off: the program keeps its pictures, words and sounds until
# the process ends, by design, and SDL's drivers keep their own.
# allocator_may_return_null lets a picture that declares a size beyond any
# machine's memory fail to load as it does outside the sanitizer.
# The real-window and package tests are left out: they play the demo on the
# real clock, and the sanitizers' slowdown says nothing about their subject.
set -euo pipefail
cd "$(dirname "$0")/.."

flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
. tools/logged.sh
logged "configuring build-asan/" cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags"
cmake --build build-asan -j"$(nproc)"

export ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=1:abort_on_error=0:halt_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd build-asan
ctest -j"$(nproc)" --output-on-failure -LE 'window|package' "$@"
