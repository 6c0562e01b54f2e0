#!/usr/bin/env bash
# The demo for Windows: installs what it needs, builds SDL2 for Windows once
# per version (platforms/windows/sdl2.sh, cached), then build-windows/demo/
# with demo.exe (the program on the SDL 1.2 layer over SDL2, linked
# statically), its data beside it (font.png and data\), README.txt and
# LICENSE. Copy that folder anywhere on a Windows machine and double-click
# demo.exe.
#   ./windows.sh
set -euo pipefail
cd "$(dirname "$0")"
[ $# -eq 0 ] || { echo "usage: ./windows.sh" >&2; exit 2; }

tools/install-deps.sh windows
. tools/logged.sh

# The art and music, and demo.exe's icon: the native build's generator draws them.
logged "configuring the native build" cmake --preset default
logged "building the art and music" cmake --build build -j"$(nproc)" --target assets timeline_values

sdl2=$(platforms/windows/sdl2.sh)
SDL2_PREFIX=$sdl2 logged "configuring the Windows build" cmake --preset windows
logged "building demo.exe" cmake --build --preset windows -j"$(nproc)"

out=build-windows/demo

tools/copy_data.sh build/run $out
build/tools/timeline/timeline_values platforms/windows/README.txt.in $out/README.txt
platforms/sdl2/notices.sh windows "$sdl2" >$out/LICENSE.tmp && mv $out/LICENSE.tmp $out/LICENSE
echo "built $out/demo.exe: $(($(stat -c %s $out/demo.exe) / 1024)) KB, with its data beside it" >&2
