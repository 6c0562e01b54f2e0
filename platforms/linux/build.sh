#!/usr/bin/env bash
# The portable Linux folder, TREE/demo/ (build-linux/demo/ unless named), from
# a built native tree (the art, music, icon and timeline_values of the
# "default" preset's build/, or the tree named): makes the Debian 11 build
# root and SDL2 in it once (build_root.sh, sdl2.sh, cached), builds demo there
# (the program on the SDL 1.2 layer over SDL2: it needs only glibc 2.31's own
# libraries), and puts beside it its data (font.png and data/), README.txt,
# LICENSE, and a desktop entry with its icon. ./linux.sh builds the native
# tree first; the tests' fixture demo_linux runs this on theirs. Needs no
# root (platforms/linux/root.sh).
#   platforms/linux/build.sh [NATIVE_TREE [TREE]]
set -euo pipefail
[ $# -le 2 ] || { echo "usage: platforms/linux/build.sh [NATIVE_TREE [TREE]]" >&2; exit 2; }
native=${1:+$(realpath -m "$1")}
tree=${2:+$(realpath -m "$2")}
cd "$(dirname "$0")/../.."
native=${native:-$PWD/build}
tree=${tree:-$PWD/build-linux}
fail() { echo "platforms/linux/build.sh: $*" >&2; exit 1; }
[ -x "$native/tools/timeline/timeline_values" ] || fail "$native holds no built native tree (./linux.sh builds one first)"

. tools/logged.sh
. platforms/linux/in_root.sh

root=$(platforms/linux/build_root.sh)
sdl2=$(platforms/linux/sdl2.sh)

# The sources are seen in the root as /src and the tree as /build (so that
# every clone builds the same bytes), with SDL2 and this machine's stb headers
# copied into the tree.
mkdir -p "$tree/stb_system"
cp -p /usr/include/stb/stb_image.h /usr/include/stb/stb_vorbis.h /usr/include/stb/stb_image_write.h "$tree/stb_system/"
rm -rf "$tree/sdl2"
cp -a "$sdl2" "$tree/sdl2"
IN_ROOT_BIND=("$PWD=/src" "$tree=/build")
# The root's CMake (3.18) reads no presets.
logged "configuring the Linux build (in a Debian 11 root)" in_root "$root" cmake -S /src -B /build \
  -DCMAKE_TOOLCHAIN_FILE=/src/platforms/linux/portable.cmake -DSDL2_PREFIX=/build/sdl2 -DDEMO_STB_DIR=/build/stb_system
logged "building demo (in a Debian 11 root)" in_root "$root" cmake --build /build -j"$(nproc)"

out=$tree/demo
tools/copy_data.sh "$native/run" "$out"
"$native/tools/timeline/timeline_values" platforms/linux/README.txt.in "$out"/README.txt
cp packaging/demo.desktop "$out"/demo.desktop
cp "$native/packaging/demo.png" "$out"/demo.png
platforms/sdl2/notices.sh linux "$sdl2" >"$out"/LICENSE.tmp
mv "$out"/LICENSE.tmp "$out"/LICENSE
echo "built $out/demo: $(($(stat -c %s "$out"/demo) / 1024)) KB, with its data beside it" >&2
