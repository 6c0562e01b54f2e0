#!/usr/bin/env bash
# The share MP4 as a browser plays it: a stretch across both scenes made by
# the capture with its default settings, with the same stretch as PNG frames,
# then played in headless Chromium by video_browser.test.mjs.
# Usage: tests/capture/video_browser.sh CAPTURE DATA_DIR
# shellcheck disable=SC2154 # video_from, video_until, second_after: timeline_values' names, set by its eval below
set -euo pipefail
capture=$1 data=$2
here=$(cd "$(dirname "$0")" && pwd)
# The timeline's marks (second_after, the video stretch), from the capture's
# build.
eval "$("$(dirname "$capture")/tools/timeline/timeline_values")"
web=$here/../web
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The video tests' stretch: the handover into the second scene, then its
# circles.
stretch=(--from "$video_from" --until "$video_until")
"$capture" --data "$data" "${stretch[@]}" --out "$scratch/clip.mp4" >/dev/null 2>"$scratch/err" ||
  { cat "$scratch/err" >&2; exit 1; }
"$capture" --data "$data" "${stretch[@]}" --png "$scratch/frames" --png-level 0 >/dev/null 2>"$scratch/err" ||
  { cat "$scratch/err" >&2; exit 1; }

# playwright-core and pngjs, as the browser tests have them.
if [ ! -d "$web/node_modules/playwright-core" ] || [ ! -d "$web/node_modules/pngjs" ]; then
  npm=(npm)
  command -v npm >/dev/null || npm=(node /usr/lib/node_modules/npm/bin/npm-cli.js)
  (cd "$web" && "${npm[@]}" ci --no-audit --no-fund --loglevel=error >/dev/null)
fi
VIDEO="$scratch/clip.mp4" FRAMES="$scratch/frames" FIRST_READING="$video_from" LAST_READING="$video_until" \
  SECOND_AFTER="$second_after" WEB_TESTS="$web" \
  node --test "$here/video_browser.test.mjs"
