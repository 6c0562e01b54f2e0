#!/usr/bin/env bash
# Writes the LICENSE that goes beside an SDL2 target's binary to OUT: the
# demo's own licence, then the notices of what the binary holds of others:
# SDL2 (its own LICENSE.txt, from the source it was built from), stb's
# decoders and PNG writer, and for Windows mingw-w64's thread library. OUT is
# written under a temporary name and renamed when whole.
#   platforms/sdl2/notices.sh windows|linux SDL2_PREFIX OUT
set -euo pipefail
cd "$(dirname "$0")/../.."
[ $# -eq 3 ] || { echo "usage: platforms/sdl2/notices.sh windows|linux SDL2_PREFIX OUT" >&2; exit 2; }
target=$1 sdl2=$2 out=$3
stb=/usr/include/stb/stb_image.h
winpthreads=/usr/share/doc/mingw-w64-common/copyright
case $target in
  windows) binary=demo.exe needs=("$sdl2/LICENSE-SDL2.txt" "$stb" "$winpthreads") ;;
  linux) binary=demo needs=("$sdl2/LICENSE-SDL2.txt" "$stb") ;;
  *) echo "platforms/sdl2/notices.sh: $target is neither windows nor linux" >&2; exit 2 ;;
esac
for f in "${needs[@]}"; do
  [ -f "$f" ] || { echo "platforms/sdl2/notices.sh: $f is missing" >&2; exit 1; }
done

exec >"$out.new"
cat LICENSE
cat <<TEXT

------------------------------------------------------------------------------
$binary also holds the following, under their own licences.

SDL2 (Simple DirectMedia Layer), https://libsdl.org/, built from Debian's
source package:

TEXT
cat "$sdl2/LICENSE-SDL2.txt"
cat <<'TEXT'

stb_image, stb_vorbis and stb_image_write by Sean Barrett and contributors,
https://github.com/nothings/stb:

TEXT
# The licence block at the end of stb_image.h, the same in every stb file.
sed -n '/^This software is available under 2 licenses/,/^WITH THE SOFTWARE OR THE USE OR OTHER DEALINGS IN THE SOFTWARE\./p' "$stb"
if [ "$target" = windows ]; then
  cat <<'TEXT'

winpthreads, mingw-w64's POSIX threads library (linked in with the C++
runtime), Copyright (c) 2011-2016 mingw-w64 project:

TEXT
  awk '/^License: expat$/ { take = 1; next } take && /^[^ ]/ { take = 0 } take { sub(/^ /, ""); if ($0 == ".") $0 = ""; print }' "$winpthreads" | head -n 19
fi
mv "$out.new" "$out"
