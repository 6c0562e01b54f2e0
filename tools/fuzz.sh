#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer in build-fuzz/ and runs
# every input of their corpora once: the program's loading of pictures and
# sounds (fuzz/corpus-picture, fuzz/corpus-sound) and the browser layer's
# (fuzz/corpus-web-picture, fuzz/corpus-web-sound). A crash, a sanitizer
# finding or an input that takes over 10 s fails the run. Campaigns that
# search for new inputs are run by hand: docs/faults.md.
set -euo pipefail
cd "$(dirname "$0")/.."

# clang with its libFuzzer runtime; without them CMake leaves the targets out.
command -v clang++ >/dev/null ||
  { echo "tools/fuzz.sh: clang is not installed (Debian package clang; tools/install-deps.sh test installs it)" >&2; exit 1; }
echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }' |
  clang++ -fsanitize=fuzzer -x c++ - -o /dev/null 2>/dev/null ||
  { echo "tools/fuzz.sh: clang cannot link libFuzzer (Debian package libclang-rt-14-dev; tools/install-deps.sh test installs it)" >&2; exit 1; }

. tools/logged.sh
logged "configuring build-fuzz/" cmake --preset fuzz
cmake --build --preset fuzz -j"$(nproc)"

export ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=1:max_allocation_size_mb=64
for kind in picture sound web-picture web-sound; do
  echo "fuzz_${kind//-/_}: $(ls fuzz/corpus-$kind | wc -l) inputs"
  # Absolute: the program's targets work in a scratch folder of their own.
  build-fuzz/fuzz/fuzz_${kind//-/_} -runs=0 -timeout=10 -close_fd_mask=3 "$PWD/fuzz/corpus-$kind"
done
