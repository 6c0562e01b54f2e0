#!/usr/bin/env bash
# The share MP4 as a browser plays it: a stretch across both scenes made by
# the capture with its default settings, with the same stretch as PNG frames,
# then played in headless Chromium by video_browser.test.mjs, with the test
# drivers of the browser tests (the fixture web_node_modules).
# Usage: tests/web/video_browser.sh CAPTURE DATA_DIR TIMELINE_VALUES
set -euo pipefail
capture=$1 data=$2 timeline_values=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../toolkit.sh"
# The timeline's marks (second_after).
declare second_after
eval "$("$timeline_values")"
scratch video-browser
scratch=$REPLY

# 16000 to 22000 ms: the opening scene's last 2.5 s, then the circles.
stretch=(--from 16000 --until 22000)
"$capture" --data "$data" "${stretch[@]}" --out "$scratch/clip.mp4" >/dev/null 2>"$scratch/err" ||
  { cat "$scratch/err" >&2; exit 1; }
"$capture" --data "$data" "${stretch[@]}" --png "$scratch/frames" --png-level 0 >/dev/null 2>"$scratch/err" ||
  { cat "$scratch/err" >&2; exit 1; }

VIDEO="$scratch/clip.mp4" FRAMES="$scratch/frames" FIRST_READING=16000 SECOND_AFTER="$second_after" \
  node --test "$here/video_browser.test.mjs"
