#!/usr/bin/env bash
# The demo for every Linux: installs what it needs, makes the Debian 11 build
# root and SDL2 in it once (platforms/linux/build_root.sh, sdl2.sh, cached),
# then build-linux/demo/ with demo (the program on the SDL 1.2 layer over
# SDL2, built in that root: it needs only glibc 2.31's own libraries), its
# data beside it (font.png and data/), README.txt, LICENSE, and a desktop
# entry with its icon. Copy that folder to any Linux machine and run ./demo.
# Needs root (debootstrap and chroot).
#   ./linux.sh
set -euo pipefail
cd "$(dirname "$0")"
[ $# -eq 0 ] || { echo "usage: ./linux.sh" >&2; exit 2; }
[ "$(id -u)" -eq 0 ] || { echo "./linux.sh: needs root: it builds in a Debian 11 root (debootstrap, chroot, mount)" >&2; exit 1; }

tools/install-deps.sh linux
. tools/logged.sh
. platforms/linux/in_root.sh

# The art, music and icon: the native build generates them.
logged "configuring the native build" cmake --preset default
logged "building the art, music and icon" cmake --build build -j"$(nproc)" --target assets package_files timeline_values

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
tools/copy_data.sh build/run $out
build/tools/timeline/timeline_values platforms/linux/README.txt.in $out/README.txt
cp packaging/demo.desktop $out/demo.desktop
cp build/packaging/demo.png $out/demo.png
platforms/sdl2/notices.sh linux "$sdl2" >$out/LICENSE.tmp && mv $out/LICENSE.tmp $out/LICENSE
echo "built $out/demo: $(($(stat -c %s $out/demo) / 1024)) KB, with its data beside it" >&2
