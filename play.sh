#!/usr/bin/env bash
# Builds the demo and its generated art and music, then plays it from
# build/run, which holds "font.png" and "data/". Installs only what building
# and playing needs; the tests' packages come with ./test.sh.
#   ./play.sh            full screen, as the demo always starts
#   ./play.sh --window   in an 800x600 window (./play.sh --help: the options)
set -euo pipefail
cd "$(dirname "$0")"

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${SDL_VIDEODRIVER:-}" ]; then
  echo "play.sh: there is no display to play the demo on (DISPLAY is not set)." >&2
  echo "Render it to a video instead: cmake --build build --target capture, then" >&2
  echo "build/capture --out demo.mp4 (see docs/capture.md)." >&2
  exit 1
fi

tools/install-deps.sh play
. tools/logged.sh
logged "configuring build/" cmake --preset default
cmake --build --preset play -j"$(nproc)"

missing=()
for f in $(tools/data_files.sh); do
  [ -f "build/run/$f" ] || missing+=("$f")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "play.sh: build/run lacks ${missing[*]}; the demo plays without them." >&2
fi

cd build/run
exec ../demo "$@"
