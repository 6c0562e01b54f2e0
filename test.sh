#!/usr/bin/env bash
# Builds everything and runs all tests: the suite in a Release build, then
# again under AddressSanitizer and UndefinedBehaviorSanitizer, then one full
# timeline under valgrind's memcheck, then the fuzz targets' corpora.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh test
# Every build below goes through ccache: a second run rebuilds little, also
# from a fresh clone in another folder (paths are hashed relative to it).
export CMAKE_CXX_COMPILER_LAUNCHER=ccache CMAKE_C_COMPILER_LAUNCHER=ccache
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)"
(cd build && ctest -j"$(nproc)" --output-on-failure)
tests/web/run.sh
tools/sanitize.sh
tools/memcheck.sh
tools/fuzz.sh
