#!/usr/bin/env bash
# Builds everything and runs all tests: the Debian packages they need, then
# the workflow presets in order (CMakePresets.json; docs/builds.md lists
# them), each a stage with its time: the suite in a Release build, the
# tests that follow the timeline again on another one (tests/trial/), the
# browsers, demo.exe under Wine, the portable Linux build in Debian 11 and 13
# roots, two releases from two clones compared file by file, the suite again
# under AddressSanitizer and UndefinedBehaviorSanitizer, one full timeline
# under valgrind's memcheck, the fuzz targets' corpora.
set -euo pipefail
cd "$(dirname "$0")"
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}

# Runs one stage under a header with the time it starts, and says how long it
# took; a stage that fails ends the script there.
stage() {
  local name=$1 start=$SECONDS
  shift
  printf '\n=== %s  %s\n' "$(date +%H:%M:%S)" "$name"
  "$@"
  printf '=== %s: done in %d s\n' "$name" $((SECONDS - start))
}
# -T memcheck, which no preset can name, runs the tests under valgrind with
# the options the "memcheck" configure preset keeps.
memcheck() {
  cmake --preset memcheck
  cmake --build --preset memcheck
  ctest --preset memcheck --test-dir build-memcheck -T memcheck
}

stage "Debian packages the tests need" tools/install-deps.sh test
stage "Release build and tests (workflow default)" cmake --workflow --preset default
stage "The tests that follow the timeline, on the trial timeline (workflow timeline-trial)" cmake --workflow --preset timeline-trial
stage "Browser tests (workflow browser)" cmake --workflow --preset browser
stage "Windows build under Wine (workflow wine)" cmake --workflow --preset wine
stage "Portable Linux build in Debian 11 and 13 roots (workflow roots)" cmake --workflow --preset roots
stage "The same release from two clones (tests/package/reproducible_test.sh)" tests/package/reproducible_test.sh .
stage "Sanitized build and tests (workflow asan)" cmake --workflow --preset asan
stage "Memcheck of a whole timeline (build-memcheck, ctest -T memcheck)" memcheck
stage "Fuzz targets' corpora (workflow fuzz)" cmake --workflow --preset fuzz
printf '\n=== %s  all stages passed\n' "$(date +%H:%M:%S)"
