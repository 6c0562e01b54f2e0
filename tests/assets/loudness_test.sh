#!/usr/bin/env bash
# The generated music as heard: the capture's sound.wav of a whole run on the
# generated data, measured by tools/loudness.sh. The whole run plays at
# -14 +/- 1 LUFS integrated with its true peak at most -1.0 dBTP (no sample
# clips in the mix), every scene's true peak too (its own sounds with the
# music), and the opening is quieter than the second scene.
#
# usage: loudness_test.sh CAPTURE DATA_DIR TIMELINE_VALUES
set -uo pipefail
capture=$1 data=$2
declare scene_starts
eval "$("$3")" || { echo "loudness_test: $3 failed" >&2; exit 1; }
here=$(cd "$(dirname "$0")" && pwd)

fail() { echo "loudness_test: $*" >&2; exit 1; }
work=$(mktemp -d /tmp/loudness-test-XXXXXX)
trap 'rm -rf "$work"' EXIT
trap "exit 1" TERM INT HUP

"$capture" --png "$work/run" --data "$data" >"$work/capture.log" 2>&1 ||
  fail "the capture failed: $(tail -n 3 "$work/capture.log")"
rm -f "$work"/run/frame-*.png
# Each scene from its start to the next one's (the last to the end).
ranges=() names=()
starts=$(tr , '\n' <<<"$scene_starts" | cut -d: -f2 | awk '{ print $1 / 1000 }')
mapfile -t names < <(tr , '\n' <<<"$scene_starts" | cut -d: -f1)
mapfile -t ranges < <(awk 'NR > 1 { print prev "-" $1 } { prev = $1 } END { print prev "-" }' <<<"$starts")
opening=${ranges[0]} second=${ranges[1]}
"$here/../../tools/loudness.sh" "$work/run/sound.wav" 0- "${ranges[@]}" >"$work/measured" ||
  fail "tools/loudness.sh failed on the capture's sound.wav"
cat "$work/measured"

# The figure named $2 in the block for range $1.
figure() { awk -v range="$1" -v key="$2" '$1 == "range" { r = $2 } r == range && $1 == key { print $2 }' "$work/measured"; }
whole=$(figure 0- integrated) peak=$(figure 0- true-peak)
for i in "${!ranges[@]}"; do
  scene_peak=$(figure "${ranges[$i]}" true-peak)
  [ -n "$scene_peak" ] || fail "tools/loudness.sh gave no true peak for ${names[$i]} (${ranges[$i]} s)"
  awk -v v="$scene_peak" 'BEGIN { exit !(v <= -1.0) }' ||
    fail "the scene ${names[$i]} (${ranges[$i]} s) has a true peak of $scene_peak dBTP, above -1.0"
done
opening=$(figure "$opening" integrated) second=$(figure "$second" integrated)
[ -n "$whole" ] && [ -n "$peak" ] && [ -n "$opening" ] && [ -n "$second" ] || fail "tools/loudness.sh gave no figures"

awk -v v="$whole" 'BEGIN { exit !(v >= -15 && v <= -13) }' ||
  fail "the whole run measures $whole LUFS integrated, not -14 +/- 1"
awk -v v="$peak" 'BEGIN { exit !(v <= -1.0) }' ||
  fail "the whole run's true peak is $peak dBTP, above -1.0"
awk -v a="$opening" -v b="$second" 'BEGIN { exit !(a < b) }' ||
  fail "the opening ($opening LUFS) is not quieter than the second scene ($second LUFS)"
echo "loudness_test: $whole LUFS integrated, true peak $peak dBTP; opening $opening, second scene $second LUFS"
