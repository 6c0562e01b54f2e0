#!/usr/bin/env bash
# Runs Debian 11's compiler in the build root (platforms/linux/build_root.sh,
# which must be made), so that the portable build, configured and assembled
# here (the "linux" preset), is compiled and linked against glibc 2.31. The
# root sees at their own paths the sources, the build tree (DEMO_LINUX_TREE,
# which the preset's toolchain, platforms/linux/portable.cmake, gives every
# compile and link), the user's cache of SDL2 builds, and this machine's CMake
# modules, which CMake compiles when it tries the compiler. platforms/linux/gcc
# and g++ are the preset's compilers.
#   platforms/linux/compile.sh gcc|g++ [ARG...]
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
tool=$1
shift
root=$("$here/platforms/linux/build_root.sh" --made)
. "$here/platforms/linux/in_root.sh"

tree=${DEMO_LINUX_TREE:?"no DEMO_LINUX_TREE: the portable build's toolchain (platforms/linux/portable.cmake) names the tree"}
cache=${XDG_CACHE_HOME:-$HOME/.cache}/demo
binds=(-b "$here=$here" -b "$tree=$tree")
[ -d "$cache" ] && binds+=(-b "$cache=$cache")
# (bwrap leaves the folders it binds to in the root, empty.)
for modules in /usr/share/cmake-*; do
  [ -e "$root$modules/Modules" ] || binds+=(-b "$modules=$modules")
done
case $PWD in
  "$here" | "$here"/* | "$tree" | "$tree"/*) ;;
  *) binds+=(-b "$PWD=$PWD") ;;
esac
in_root "$root" "${binds[@]}" -C "$PWD" "$tool" "$@"
