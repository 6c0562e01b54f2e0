#!/usr/bin/env bash
# The demo for Windows: installs what it needs, builds SDL2 for Windows once
# per version (platforms/windows/sdl2.sh, cached), then the "windows" preset's
# build-windows/demo/: demo.exe (the program on the SDL 1.2 layer over SDL2,
# linked statically), its data beside it (font.png and data/), README.txt and
# LICENSE. Copy that folder anywhere on a Windows machine and double-click
# demo.exe.
#   ./windows.sh
set -euo pipefail
cd "$(dirname "$0")"
[ $# -eq 0 ] || { echo "usage: ./windows.sh" >&2; exit 2; }

tools/install-deps.sh windows
. tools/logged.sh

# The art and music, demo.exe's icon and README.txt's figures come from the native build.
logged "configuring the native build" cmake --preset default
logged "building the art and music" cmake --build build -j"$(nproc)" --target assets timeline_values
logged "configuring the Windows build (SDL2 for it, the first time)" cmake --preset windows
logged "building demo.exe and its folder" cmake --build --preset windows -j"$(nproc)"
echo "built build-windows/demo/demo.exe: $(($(stat -c %s build-windows/demo/demo.exe) / 1024)) KB, with its data beside it" >&2
