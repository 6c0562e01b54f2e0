#!/usr/bin/env bash
# The share MP4 as a browser plays it: a stretch across both scenes made by
# the capture with its default settings and as the party's videos (--size
# 1920x1080 --fps 50, in 4:2:0 and as the party command makes it, in 4:4:4),
# with the same stretch as PNG frames, then played in
# headless Chromium by video_browser.test.mjs, with the test drivers of the
# browser tests (the fixture web_node_modules).
# Usage: tests/web/video_browser.sh CAPTURE DATA_DIR TIMELINE_VALUES
set -euo pipefail
capture=$1 data=$2 timeline_values=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../toolkit.sh"
# The timeline's marks (second_after, the video stretch).
declare second_after video_from video_until
eval "$("$timeline_values")"
scratch video-browser
scratch=$REPLY

# The video tests' stretch: the handover into the second scene, then its
# circles.
stretch=(--from "$video_from" --until "$video_until")
"$capture" --data "$data" "${stretch[@]}" --out "$scratch/clip.mp4" >/dev/null 2>"$scratch/err" ||
  { cat "$scratch/err" >&2; exit 1; }
"$capture" --data "$data" "${stretch[@]}" --png "$scratch/frames" --png-level 0 >/dev/null 2>"$scratch/err" ||
  { cat "$scratch/err" >&2; exit 1; }
# The party's videos of the same stretch: 1920x1080 at 50 frames a second.
"$capture" --data "$data" "${stretch[@]}" --out "$scratch/party.mp4" --size 1920x1080 --fps 50 >/dev/null \
  2>"$scratch/err" || { cat "$scratch/err" >&2; exit 1; }
"$capture" --data "$data" "${stretch[@]}" --out "$scratch/party444.mp4" --size 1920x1080 --fps 50 --chroma 444 \
  --crf 6 >/dev/null 2>"$scratch/err" || { cat "$scratch/err" >&2; exit 1; }

VIDEO="$scratch/clip.mp4" PARTY="$scratch/party.mp4" PARTY_444="$scratch/party444.mp4" FRAMES="$scratch/frames" \
  FIRST_READING="$video_from" LAST_READING="$video_until" SECOND_AFTER="$second_after" \
  node --test "$here/video_browser.test.mjs"
