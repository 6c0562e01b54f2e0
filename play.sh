#!/usr/bin/env bash
# Builds everything (the program and its generated art and music) and plays
# the demo full screen from build/run, which holds "font.png" and "data/".
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)"

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${SDL_VIDEODRIVER:-}" ]; then
  echo "play.sh: there is no display to play the demo on (DISPLAY is not set)." >&2
  echo "Render it to a video instead: build/capture --out demo.mp4 (see README.md)." >&2
  exit 1
fi

missing=()
for f in font.png data/cross.png data/zipper.png data/pitkahatti.png data/tausta.png \
         data/satan.png data/sample.ogg data/paras.ogg; do
  [ -f "build/run/$f" ] || missing+=("$f")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "play.sh: build/run lacks ${missing[*]}; the demo plays without them." >&2
fi

cd build/run
exec ../demo
