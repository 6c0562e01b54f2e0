#!/usr/bin/env bash
# Whole-timeline figures that demo_bench cannot take from inside one process:
#   - the capture program rendering the timeline to PNGs plus a WAV with its
#     fastest setting (--png-level 0, stored PNGs), three times: median wall
#     time against the budget of a fifth of the run's length (five times
#     faster than real time), its CPU time and peak memory; then once at the default level
#     1, which compresses and is bound by zlib;
#   - with --play, one real-clock run of the demo (dummy video and audio
#     drivers, the whole timeline): its CPU time against the wall time and
#     its voluntary context switches, which show that it sleeps between
#     frames, and its peak memory.
# Usage: bench/whole_run.sh [BUILD_DIR] [--play]   (BUILD_DIR defaults to build)
# Exit status 1 when the capture is over its budget.
set -euo pipefail

build=build
play=0
for a in "$@"; do
  case "$a" in
    --play) play=1 ;;
    *) build="$a" ;;
  esac
done
build=$(cd "$build" && pwd)
for f in "$build/capture" "$build/demo" $("$(dirname "$0")/../tools/data_files.sh" | sed "s|^|$build/run/|"); do
  [ -e "$f" ] || { echo "$f: missing (build the capture, demo and assets targets)" >&2; exit 2; }
done

[ -x "$build/tools/timeline/timeline_values" ] ||
  { echo "$build/tools/timeline/timeline_values: missing (build the timeline_values target)" >&2; exit 2; }
declare timeline_seconds
eval "$("$build/tools/timeline/timeline_values")"
# shellcheck disable=SC2154 # timeline_seconds: set by timeline_values' eval
budget=$(echo "scale=1; $timeline_seconds / 5" | bc)

out=$(mktemp -d /tmp/whole-run-XXXXXX)
trap 'rm -rf "$out"' EXIT
times=()
for i in 1 2 3; do
  rm -rf "$out/png"
  /usr/bin/time -f "%e %U %S %M" -o "$out/time" "$build/capture" --png "$out/png" --png-level 0 >/dev/null 2>&1
  read -r wall user sys rss <"$out/time"
  echo "capture --png --png-level 0 run $i: wall ${wall} s, CPU $(echo "$user + $sys" | bc) s, peak memory ${rss} kB, $(ls "$out/png" | wc -l) files"
  times+=("$wall")
done
median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 2p)
rm -rf "$out/png"
/usr/bin/time -f "%e %U %S %M" -o "$out/time" "$build/capture" --png "$out/png" >/dev/null 2>&1
read -r wall user sys rss <"$out/time"
echo "capture --png (level 1): wall ${wall} s, CPU $(echo "$user + $sys" | bc) s, $(du -sm "$out/png" | cut -f1) MB"
status=0
if (( $(echo "$median <= $budget" | bc) )); then
  echo "capture --png median wall time ${median} s <= ${budget} s: ok"
else
  echo "capture --png median wall time ${median} s > ${budget} s: OVER"
  status=1
fi

if [ "$play" = 1 ]; then
  (cd "$build/run" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    /usr/bin/time -f "%e %U %S %M %w" -o "$out/play" "$build/demo" >"$out/report")
  read -r wall user sys rss switches <"$out/play"
  frames=$(awk 'NR % 2 == 1 { n += $1 } END { print n }' "$out/report")
  echo "demo (real clock, dummy drivers): wall ${wall} s, CPU $(echo "$user + $sys" | bc) s, peak memory ${rss} kB," \
    "${switches} voluntary context switches, ${frames} frames reported"
fi
exit $status
