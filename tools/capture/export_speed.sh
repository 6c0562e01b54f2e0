#!/usr/bin/env bash
# The capture's export against ffmpeg alone, in one run: the MP4 and the PNG
# sequence of the whole timeline, and ffmpeg encoding the same frames (read
# raw from a file in memory) at the capture's settings; then zlib alone on
# the PNG frames (deflate_floor). Exit status 1 when the MP4 is over its
# budget (BENCHMARKS.md): 1.3 times ffmpeg alone's wall time.
# Usage: tools/capture/export_speed.sh [BUILD_DIR] [OTHER_CAPTURE]
#   OTHER_CAPTURE, when given, is timed the same way right after each of
#   this build's runs (an earlier build, on the same data).
# Scratch files (2.2 GB of raw frames) go to $TMPDIR, /dev/shm when unset.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
other=${2:-}
data="$build/run"
# The run's length in seconds (run_seconds), as timeline.h gives it.
declare run_seconds
eval "$("$build/tools/timeline/timeline_values")"
scratch=$(mktemp -d "${TMPDIR:-/dev/shm}/export-speed-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"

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
# The capture's default MP4 settings (tools/capture/video.cpp, encoder_args).
x264=(-vf "scale=1600:1200:flags=neighbor:out_color_matrix=bt709:out_range=tv,format=yuv420p"
      -c:v libx264 -preset veryfast -crf 12 -profile:v high -x264-params sync-lookahead=0 -threads 3
      -colorspace bt709 -color_primaries bt709 -color_trc bt709 -color_range tv)
read -r alone alone_cpu <<<"$(timed ffmpeg -v error -y "${raw[@]}" "${x264[@]}" "$scratch/alone.mp4")"
echo "ffmpeg alone, the capture's settings: wall ${alone} s, CPU ${alone_cpu} s"

captures=("$build/capture")
[ -n "$other" ] && captures+=("$other")
budget=1.3
status=0
for c in "${captures[@]}"; do
  read -r mp4 mp4_cpu <<<"$(timed "$c" --data "$data" --out "$scratch/demo.mp4")"
  echo "$c --out demo.mp4: wall ${mp4} s, CPU ${mp4_cpu} s: $(ratio "$mp4" "$alone") x ffmpeg alone, $(ratio "$run_seconds" "$mp4") x real time"
  if [ "$c" = "$build/capture" ]; then
    verdict=ok
    (( $(echo "$mp4 <= $budget * $alone" | bc) )) || verdict=OVER status=1
    echo "capture --out wall time ${mp4} s against ${budget} x ffmpeg alone's ${alone} s: $verdict"
  fi
done
for c in "${captures[@]}"; do
  read -r png png_cpu <<<"$(timed "$c" --data "$data" --png "$scratch/png")"
  rm -rf "$scratch/png"
  echo "$c --png (level 1): wall ${png} s, CPU ${png_cpu} s: $(ratio "$run_seconds" "$png") x real time"
done
# The floor under --png: zlib alone on the frames it compresses.
"$build/tools/capture/deflate_floor" "$scratch/frames.raw"
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
exit $status
