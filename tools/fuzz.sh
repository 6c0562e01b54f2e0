#!/usr/bin/env bash
# Builds the two fuzz targets with clang and libFuzzer in build-fuzz/ and runs
# every input of their corpora once (fuzz/corpus-picture, fuzz/corpus-sound).
# A crash, a sanitizer finding or an input that takes over 10 s fails the
# run. Campaigns that search for new inputs are run by hand: docs/faults.md.
set -euo pipefail
cd "$(dirname "$0")/.."

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDEMO_TESTS=OFF >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target fuzz_picture fuzz_sound

export ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=1:max_allocation_size_mb=64
for kind in picture sound; do
  echo "fuzz_$kind: $(ls fuzz/corpus-$kind | wc -l) inputs"
  # Absolute: each target works in a scratch folder of its own.
  build-fuzz/fuzz/fuzz_$kind -runs=0 -timeout=10 -close_fd_mask=3 "$PWD/fuzz/corpus-$kind"
done
