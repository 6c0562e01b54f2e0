#!/usr/bin/env bash
# Writes the LICENSE that goes beside demo.exe to standard output: the demo's
# own licence, then the notices of what demo.exe holds of others: SDL2 (its
# own LICENSE.txt, from the source it was built from), stb's decoders and PNG
# writer, mingw-w64's thread library.
#   platforms/windows/notices.sh SDL2_PREFIX
set -euo pipefail
cd "$(dirname "$0")/../.."
sdl2=$1
stb=/usr/include/stb/stb_image.h
winpthreads=/usr/share/doc/mingw-w64-common/copyright
for f in "$sdl2/LICENSE-SDL2.txt" $stb $winpthreads; do
  [ -f "$f" ] || { echo "platforms/windows/notices.sh: $f is missing" >&2; exit 1; }
done

cat LICENSE
cat <<'TEXT'

------------------------------------------------------------------------------
demo.exe also holds the following, under their own licences.

SDL2 (Simple DirectMedia Layer), https://libsdl.org/, built from Debian's
source package:

TEXT
cat "$sdl2/LICENSE-SDL2.txt"
cat <<'TEXT'

stb_image, stb_vorbis and stb_image_write by Sean Barrett and contributors,
https://github.com/nothings/stb:

TEXT
# The licence block at the end of stb_image.h, the same in every stb file.
sed -n '/^This software is available under 2 licenses/,/^WITH THE SOFTWARE OR THE USE OR OTHER DEALINGS IN THE SOFTWARE\./p' $stb
cat <<'TEXT'

winpthreads, mingw-w64's POSIX threads library (linked in with the C++
runtime), Copyright (c) 2011-2016 mingw-w64 project:

TEXT
awk '/^License: expat$/ { take = 1; next } take && /^[^ ]/ { take = 0 } take { sub(/^ /, ""); if ($0 == ".") $0 = ""; print }' $winpthreads | head -n 19
