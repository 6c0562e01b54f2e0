#!/usr/bin/env bash
# Builds everything and runs all tests: the suite in a Release build, then
# again under AddressSanitizer and UndefinedBehaviorSanitizer, then one full
# timeline under valgrind's memcheck, then the fuzz targets' corpora.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)"
(cd build && ctest -j"$(nproc)" --output-on-failure)
tools/sanitize.sh
tools/memcheck.sh
tools/fuzz.sh
