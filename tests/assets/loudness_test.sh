#!/usr/bin/env bash
# The generated music as heard: the capture's sound.wav of a whole run on the
# generated data, measured by tools/loudness.sh, every scene by its name. The
# whole run plays at -14 +/- 1 LUFS integrated with its true peak at most
# -1.0 dBTP (no sample clips in the mix), every scene's true peak too (its
# own sounds with the music); the opening is quieter than the second scene;
# and a later scene's own sound is heard at its level: within 6 LU of all
# its scene plays.
#
# usage: loudness_test.sh CAPTURE DATA_DIR TIMELINE_VALUES
# shellcheck disable=SC2154 # scene_starts, scene_sounds: timeline_values' names, set by its eval
set -uo pipefail
capture=$1 data=$2
declare scene_starts
eval "$("$3")" || { echo "loudness_test: $3 failed" >&2; exit 1; }
here=$(cd "$(dirname "$0")" && pwd)

fail() { echo "loudness_test: $*" >&2; exit 1; }
. "$here/../toolkit.sh"
scratch loudness-test || fail "no scratch folder"
work=$REPLY

"$capture" --png "$work/run" --data "$data" >"$work/capture.log" 2>&1 ||
  fail "the capture failed: $(tail -n 3 "$work/capture.log")"
rm -f "$work"/run/frame-*.png

# Each scene by name, from its start to the next one's (the last to the end),
# in seconds.
declare -A range
mapfile -t names < <(tr , '\n' <<<"$scene_starts" | cut -d: -f1)
mapfile -t ranges < <(tr , '\n' <<<"$scene_starts" | cut -d: -f2 |
  awk '{ s = $1 / 1000 } NR > 1 { print prev "-" s } { prev = s } END { print prev "-" }')
for i in "${!names[@]}"; do range[${names[$i]}]=${ranges[$i]}; done
"$here/../../tools/loudness.sh" "$work/run/sound.wav" 0- "${ranges[@]}" >"$work/measured" ||
  fail "tools/loudness.sh failed on the capture's sound.wav"
echo "scenes: $(for n in "${names[@]}"; do printf '%s %s s; ' "$n" "${range[$n]}"; done)"
cat "$work/measured"

# The figure named $2 in the block for range $1 of file $3.
figure() { awk -v range="$1" -v key="$2" '$1 == "range" { r = $2 } r == range && $1 == key { print $2 }' "$3"; }
whole=$(figure 0- integrated "$work/measured") peak=$(figure 0- true-peak "$work/measured")
[ -n "$whole" ] && [ -n "$peak" ] || fail "tools/loudness.sh gave no figures for the whole run"
awk -v v="$whole" 'BEGIN { exit !(v >= -15 && v <= -13) }' ||
  fail "the whole run measures $whole LUFS integrated, not -14 +/- 1"
awk -v v="$peak" 'BEGIN { exit !(v <= -1.0) }' ||
  fail "the whole run's true peak is $peak dBTP, above -1.0"
for name in "${names[@]}"; do
  scene_peak=$(figure "${range[$name]}" true-peak "$work/measured")
  [ -n "$scene_peak" ] || fail "tools/loudness.sh gave no true peak for the scene $name (${range[$name]} s)"
  awk -v v="$scene_peak" 'BEGIN { exit !(v <= -1.0) }' ||
    fail "the scene $name (${range[$name]} s) has a true peak of $scene_peak dBTP, above -1.0"
done

opening=$(figure "${range[opening]:-}" integrated "$work/measured")
second=$(figure "${range[second]:-}" integrated "$work/measured")
[ -n "$opening" ] && [ -n "$second" ] || fail "tools/loudness.sh gave no figures for the opening and the second scene"
awk -v a="$opening" -v b="$second" 'BEGIN { exit !(a < b) }' ||
  fail "the opening ($opening LUFS) is not quieter than the second scene ($second LUFS)"
echo "loudness_test: $whole LUFS integrated, true peak $peak dBTP; opening $opening, second scene $second LUFS"

# The opening's sounds are the two songs, which play on through the run.
for sound in ${scene_sounds//,/ }; do
  path=${sound%%:*} scene=${sound#*:}
  [ "$scene" != "${names[0]}" ] || continue
  ffmpeg -nostdin -v error -i "$data/$path" "$work/sound.wav" -y || fail "ffmpeg cannot decode $data/$path"
  "$here/../../tools/loudness.sh" "$work/sound.wav" >"$work/sound" || fail "tools/loudness.sh failed on $path"
  own=$(figure 0- integrated "$work/sound") all=$(figure "${range[$scene]}" integrated "$work/measured")
  [ -n "$own" ] && [ -n "$all" ] || fail "tools/loudness.sh gave no figures for $path or the scene $scene"
  awk -v a="$own" -v b="$all" 'BEGIN { exit !(a >= b - 6) }' ||
    fail "$path measures $own LUFS alone, more than 6 LU under all the scene $scene plays ($all LUFS): it is not heard"
  echo "loudness_test: $path $own LUFS alone, the scene $scene $all LUFS with it"
done
