#!/usr/bin/env bash
# Rewrites what records the timeline's values, after the timeline or the
# scene table has changed: the golden frames' digests
# (tests/capture/golden.txt) and the capture's pinned outputs'
# (tests/capture/golden_outputs.txt), docs/architecture.md's timeline table
# and the docs' texts of tests/timeline_texts.txt. Builds what it runs first.
#   tools/regenerate.sh BUILD_DIR
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: tools/regenerate.sh BUILD_DIR" >&2; exit 2; }
build=$1
cd "$(dirname "$0")/.."
cmake --build "$build" -j"$(nproc)" --target golden_update timeline_values assets >/dev/null
"$build/tests/capture/golden_update"
tests/docs_test.sh "$build" --update
