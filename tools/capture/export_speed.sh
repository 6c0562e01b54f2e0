#!/usr/bin/env bash
# The capture's export against ffmpeg alone, in one run: the MP4 and the PNG
# sequence of the whole timeline, and ffmpeg encoding the same frames (read
# raw from a file in memory) at the capture's settings.
# Usage: tools/capture/export_speed.sh [BUILD_DIR] [OTHER_CAPTURE]
#   OTHER_CAPTURE, when given, is timed the same way (an earlier build).
# Scratch files (2.2 GB of raw frames) go to $TMPDIR, /dev/shm when unset.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
other=${2:-}
data="$build/run"
scratch=$(mktemp -d "${TMPDIR:-/dev/shm}/export-speed-XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# "WALL CPU" seconds of a command, its output dropped: on a shared machine the
# wall time follows the load, the CPU time (user + system) much less.
timed() {
  /usr/bin/time -f "%e %U %S" -o "$scratch/time" "$@" >/dev/null 2>&1
  awk '{ printf "%.1f %.1f", $1, $2 + $3 }' "$scratch/time"
}
ratio() { echo "scale=2; $1 / $2" | bc; }

"$build/capture" --data "$data" --png "$scratch/stored" --png-level 0 >/dev/null 2>&1
ffmpeg -v error -framerate 25 -i "$scratch/stored/frame-%05d.png" -f rawvideo -pix_fmt bgr0 "$scratch/frames.raw"
rm -rf "$scratch/stored"

raw=(-f rawvideo -pix_fmt bgr0 -video_size 800x600 -framerate 25 -i "$scratch/frames.raw")
x264=(-c:v libx264 -preset veryfast -crf 18 -pix_fmt yuv420p)
read -r alone alone_cpu <<<"$(timed ffmpeg -v error -y "${raw[@]}" "${x264[@]}" -x264-params sync-lookahead=0 -threads 3 "$scratch/alone.mp4")"
read -r mp4 mp4_cpu <<<"$(timed "$build/capture" --data "$data" --out "$scratch/demo.mp4")"
read -r png png_cpu <<<"$(timed "$build/capture" --data "$data" --png "$scratch/png")"
rm -rf "$scratch/png"
echo "ffmpeg alone, the capture's settings: wall ${alone} s, CPU ${alone_cpu} s"
echo "capture --out demo.mp4: wall ${mp4} s, CPU ${mp4_cpu} s: $(ratio "$mp4" "$alone") x ffmpeg alone, $(ratio 46.08 "$mp4") x real time"
echo "capture --png (level 1): wall ${png} s, CPU ${png_cpu} s: $(ratio 46.08 "$png") x real time"
if [ -n "$other" ]; then
  read -r before before_cpu <<<"$(timed ffmpeg -v error -y "${raw[@]}" "${x264[@]}" "$scratch/alone-before.mp4")"
  read -r omp4 omp4_cpu <<<"$(timed "$other" --data "$data" --out "$scratch/other.mp4")"
  read -r opng opng_cpu <<<"$(timed "$other" --data "$data" --png "$scratch/other-png")"
  echo "ffmpeg alone, without -x264-params sync-lookahead=0 -threads 3: wall ${before} s, CPU ${before_cpu} s"
  echo "$other --out: wall ${omp4} s, CPU ${omp4_cpu} s: $(ratio "$omp4" "$before") x ffmpeg alone at its settings, $(ratio 46.08 "$omp4") x real time"
  echo "$other --png: wall ${opng} s, CPU ${opng_cpu} s: $(ratio 46.08 "$opng") x real time"
fi
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
