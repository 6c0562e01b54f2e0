#!/usr/bin/env bash
# The demo for every Linux: installs what it needs, builds the art, music and
# icon natively (the "default" preset), then the "linux" preset's
# build-linux/demo/ (configuring it makes the Debian 11 build root and SDL2
# in it once, platforms/linux/sdl2.sh, cached): demo, compiled in that root so that it needs
# only glibc 2.31's own libraries, with its data, README.txt, LICENSE and a
# desktop entry beside it. Copy that folder to any Linux machine and run
# ./demo. Needs no root beyond installing packages (the roots:
# platforms/linux/root.sh).
#   ./linux.sh
set -euo pipefail
cd "$(dirname "$0")"
[ $# -eq 0 ] || { echo "usage: ./linux.sh" >&2; exit 2; }

tools/install-deps.sh linux
. tools/logged.sh
logged "configuring the native build" cmake --preset default
logged "building the art, music and icon" cmake --build build -j"$(nproc)" --target assets package_files timeline_values
# A build-linux/ configured for sources elsewhere cannot be configured again.
if [ -f build-linux/CMakeCache.txt ] && ! grep -qxF "CMAKE_HOME_DIRECTORY:INTERNAL=$PWD" build-linux/CMakeCache.txt; then
  rm -rf build-linux
fi
logged "configuring the Linux build (its Debian 11 root and SDL2, the first time)" cmake --preset linux
logged "building demo (in the Debian 11 root) and its folder" cmake --build --preset linux -j"$(nproc)"
echo "built build-linux/demo/demo: $(($(stat -c %s build-linux/demo/demo) / 1024)) KB, with its data beside it" >&2
