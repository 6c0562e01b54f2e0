#!/usr/bin/env bash
# SDL2 for Windows: Debian's libsdl2 source package, at the version installed
# here, cross-built with mingw-w64 as a static library, once per version (and
# per recipe: the options below and the toolchain file), into a cache that
# outlives build folders and clones:
#   ${XDG_CACHE_HOME:-~/.cache}/demo/sdl2-<version>-mingw64-<recipe>/
# Only what demo.exe uses is built: video, audio, events, timers and threads,
# the Direct3D and software renderers; no joysticks, haptics, sensors, OpenGL
# or Vulkan. The dynamic API (a table of every SDL2 function, so that a
# program's copy can be replaced by a DLL at run time) is turned off: it
# would link all of SDL2 into demo.exe.
# Prints that folder (its include/ and lib/) on standard output; the build's
# own lines go to standard error. Needs apt-get (root or sudo not needed: the
# apt configuration is the script's own) for the first build only.
set -euo pipefail
cd "$(dirname "$0")/../.."
. platforms/sdl2/source.sh
root=$PWD

version=$(sdl2_version platforms/windows/sdl2.sh)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/demo
options=(-DCMAKE_BUILD_TYPE=Release -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
  -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF
  -DSDL_OPENGL=OFF -DSDL_OPENGLES=OFF -DSDL_VULKAN=OFF)
recipe=$( (echo "${options[*]} without the dynamic API" && cat platforms/windows/mingw64.cmake) | sha256sum | cut -c1-12)
prefix=$cache/sdl2-$version-mingw64-$recipe
if [ -f "$prefix/.built" ]; then
  echo "$prefix"
  exit 0
fi

echo "building SDL2 $version for Windows into $prefix, once (minutes: docs/windows.md)" >&2
mkdir -p "$cache"
work=$(mktemp -d "$cache/.sdl2-build-XXXXXX")
trap 'rm -rf "$work"' EXIT
start=$SECONDS
{
  sdl2_source "$work" "$work/src"
  # No build path is kept in the library (SDL's assertions name their files).
  flags="-ffile-prefix-map=$work/src=sdl2"
  cmake -S "$work/src" -B "$work/build" -DCMAKE_TOOLCHAIN_FILE="$root/platforms/windows/mingw64.cmake" \
    -DCMAKE_INSTALL_PREFIX="$work/prefix" -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    "${options[@]}" >"$work/configure.log" 2>&1 ||
    { tail -n 30 "$work/configure.log"; exit 1; }
  cmake --build "$work/build" -j"$(nproc)" >"$work/build.log" 2>&1 || { tail -n 30 "$work/build.log"; exit 1; }
  cmake --install "$work/build" >/dev/null
  # The licence SDL2 is under, for what ships with it.
  cp "$work/src/LICENSE.txt" "$work/prefix/LICENSE-SDL2.txt"
} >&2
touch "$work/prefix/.built"
rm -rf "$prefix"
mv "$work/prefix" "$prefix"
echo "built SDL2 $version for Windows in $((SECONDS - start)) s: $prefix" >&2
echo "$prefix"
