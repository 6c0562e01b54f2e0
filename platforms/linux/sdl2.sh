#!/usr/bin/env bash
# SDL2 for the portable Linux build: Debian's libsdl2 source package, at the
# version installed here (as for Windows), built as a static library in the
# Debian 11 build root (platforms/linux/build_root.sh), once per version and
# recipe (the options below and the root's), into a cache that outlives build
# folders and clones:
#   ${XDG_CACHE_HOME:-~/.cache}/demo/sdl2-<version>-linux-<recipe>/
# X11, Wayland, ALSA and PulseAudio (PipeWire through its PulseAudio server)
# are loaded at run time where the machine has them (SDL2's *_SHARED options,
# on by default); no joysticks, haptics, sensors, Vulkan or KMSDRM. The
# dynamic API is off (platforms/sdl2/source.sh).
# Prints that folder (its include/ and lib/) on standard output; the build's
# own lines go to standard error. Needs no root (platforms/linux/root.sh).
set -euo pipefail
cd "$(dirname "$0")/../.."
. platforms/sdl2/source.sh
. platforms/linux/in_root.sh

version=$(sdl2_version platforms/linux/sdl2.sh)
root=$(platforms/linux/build_root.sh)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/demo
options=(-DCMAKE_BUILD_TYPE=Release -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_RPATH=OFF
  -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF
  -DSDL_VULKAN=OFF -DSDL_KMSDRM=OFF -DSDL_PIPEWIRE=OFF)
recipe=$(echo "${options[*]} without the dynamic API in $(basename "$root")" | sha256sum | cut -c1-12)
prefix=$cache/sdl2-$version-linux-$recipe
if [ -f "$prefix/.built" ]; then
  echo "$prefix"
  exit 0
fi

echo "building SDL2 $version for Linux into $prefix, once (minutes: docs/linux.md)" >&2
# The build happens inside the root, in a folder of its /tmp.
work=$(mktemp -d "$root/tmp/sdl2-build-XXXXXX")
inside=/tmp/$(basename "$work")
trap 'rm -rf "$work"' EXIT
start=$SECONDS
{
  sdl2_source "$work" "$work/src"
  flags="-ffile-prefix-map=$inside/src=sdl2"
  in_root "$root" cmake -S "$inside/src" -B "$inside/build" -DCMAKE_INSTALL_PREFIX="$inside/prefix" \
    -DCMAKE_C_FLAGS="$flags" "${options[@]}" >"$work/configure.log" 2>&1 ||
    { tail -n 30 "$work/configure.log"; exit 1; }
  in_root "$root" cmake --build "$inside/build" -j"$(nproc)" >"$work/build.log" 2>&1 || { tail -n 30 "$work/build.log"; exit 1; }
  in_root "$root" cmake --install "$inside/build" >/dev/null
  cp "$work/src/LICENSE.txt" "$work/prefix/LICENSE-SDL2.txt"
  cp "$work/configure.log" "$work/prefix/configure.log"
} >&2
mkdir -p "$cache"
touch "$work/prefix/.built"
rm -rf "$prefix"
mv "$work/prefix" "$prefix"
echo "built SDL2 $version for Linux in $((SECONDS - start)) s: $prefix" >&2
echo "$prefix"
