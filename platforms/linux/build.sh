#!/usr/bin/env bash
# build-linux/demo/ from a built native tree (the art, music, icon and
# timeline_values of the "default" preset's build/, or the tree named): makes
# the Debian 11 build root and SDL2 in it once (build_root.sh, sdl2.sh,
# cached), builds demo there (the program on the SDL 1.2 layer over SDL2: it
# needs only glibc 2.31's own libraries), and puts beside it its data
# (font.png and data/), README.txt, LICENSE, and a desktop entry with its
# icon. ./linux.sh builds the native tree first; the tests' fixture demo_linux
# runs this on theirs. Needs root (chroot, mount).
#   platforms/linux/build.sh [NATIVE_BUILD]
set -euo pipefail
[ $# -le 1 ] || { echo "usage: platforms/linux/build.sh [NATIVE_BUILD]" >&2; exit 2; }
native=${1:+$(realpath -m "$1")}
cd "$(dirname "$0")/../.."
native=${native:-$PWD/build}
fail() { echo "platforms/linux/build.sh: $*" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || fail "needs root: it builds in a Debian 11 root (debootstrap, chroot, mount)"
[ -x "$native/tools/timeline/timeline_values" ] || fail "$native holds no built native tree (./linux.sh builds one first)"

. tools/logged.sh
. platforms/linux/in_root.sh

root=$(platforms/linux/build_root.sh)
sdl2=$(platforms/linux/sdl2.sh)

# The tree is seen in the root as /src (so that every clone builds the same
# bytes), with SDL2 and this machine's stb headers copied beside the build.
mkdir -p build-linux/stb_system
cp -p /usr/include/stb/stb_image.h /usr/include/stb/stb_vorbis.h /usr/include/stb/stb_image_write.h build-linux/stb_system/
rm -rf build-linux/sdl2
cp -a "$sdl2" build-linux/sdl2
exec 9>"$root/.lock"
flock 9
mkdir -p "$root/src"
mount --bind "$PWD" "$root/src"
trap 'in_root_release "$root"; umount "$root/src"' EXIT
# The root's CMake reads no presets: the "linux" preset's settings file directly.
logged "configuring the Linux build (in a Debian 11 root)" in_root "$root" cmake -S /src -B /src/build-linux \
  -DCMAKE_TOOLCHAIN_FILE=/src/platforms/linux/portable.cmake
logged "building demo (in a Debian 11 root)" in_root "$root" cmake --build /src/build-linux -j"$(nproc)"
umount "$root/src"
trap - EXIT

out=build-linux/demo
tools/copy_data.sh "$native/run" $out
"$native/tools/timeline/timeline_values" platforms/linux/README.txt.in $out/README.txt
cp packaging/demo.desktop $out/demo.desktop
cp "$native/packaging/demo.png" $out/demo.png
platforms/sdl2/notices.sh linux "$sdl2" >$out/LICENSE.tmp && mv $out/LICENSE.tmp $out/LICENSE
echo "built $out/demo: $(($(stat -c %s $out/demo) / 1024)) KB, with its data beside it" >&2
