#!/usr/bin/env bash
# Builds everything and runs all tests: the suite in a Release build, the
# browser's, demo.exe's under Wine, the portable Linux build's in Debian 11
# and 13 roots, then the suite again under
# AddressSanitizer and UndefinedBehaviorSanitizer, then one full timeline
# under valgrind's memcheck, then the fuzz targets' corpora.
set -euo pipefail
cd "$(dirname "$0")"

# Runs one stage under a header with the time it starts, and says how long it
# took; a stage that fails ends the script there.
stage() {
  local name=$1 start=$SECONDS
  shift
  printf '\n=== %s  %s\n' "$(date +%H:%M:%S)" "$name"
  "$@"
  printf '=== %s: done in %d s\n' "$name" $((SECONDS - start))
}

. tools/logged.sh
release_build() {
  logged "configuring build/" cmake --preset default
  cmake --build --preset default -j"$(nproc)"
}

# SDL2 for Windows is built once per version into a cache outside the tree;
# the Release tests (the reproducibility check builds demo.exe) and the Wine
# stage take it from there.
sdl2_for_windows() {
  platforms/windows/sdl2.sh >/dev/null
}

release_tests() {
  ctest --preset default -j"$(nproc)"
}

stage "Debian packages the tests need" tools/install-deps.sh test
stage "Release build (build/)" release_build
stage "SDL2 for Windows (platforms/windows/sdl2.sh, once per version)" sdl2_for_windows
stage "Release tests (ctest in build/)" release_tests
stage "Browser tests (tests/web/run.sh)" tests/web/run.sh
stage "Windows build under Wine (tests/windows/run.sh)" tests/windows/run.sh
stage "Portable Linux build in Debian 11 and 13 roots (tests/linux/run.sh)" tests/linux/run.sh
stage "Sanitized build and tests (tools/sanitize.sh)" tools/sanitize.sh
stage "Memcheck of a whole timeline (tools/memcheck.sh)" tools/memcheck.sh
stage "Fuzz targets' corpora (tools/fuzz.sh)" tools/fuzz.sh
printf '\n=== %s  all stages passed\n' "$(date +%H:%M:%S)"
