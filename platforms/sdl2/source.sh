# shellcheck shell=bash
# SDL2's source as the SDL2 targets build it (platforms/windows/sdl2.sh,
# platforms/linux/sdl2.sh): Debian's libsdl2 source package at the version
# installed here, with the dynamic API turned off (a table of every SDL2
# function, so that a program's copy can be replaced by a shared library at
# run time: it would link all of SDL2 into the program). Sourced.
#
#   sdl2_version SCRIPT    prints that version; fails, naming SCRIPT, without it
#   sdl2_source WORK DEST  unpacks it into DEST, with apt's files in WORK/apt
#                          and the fetch's log in WORK/fetch.log

. tools/deb_source.sh

sdl2_version() {
  local version
  version=$(dpkg-query -W -f='${source:Version}' libsdl2-2.0-0 2>/dev/null || true)
  [ -n "$version" ] || { echo "$1: libsdl2-2.0-0 is not installed (tools/install-deps.sh installs it)" >&2; return 1; }
  echo "$version"
}

sdl2_source() {
  local work=$1 dest=$2 dynapi=$2/src/dynapi/SDL_dynapi.h
  deb_source_init "$work/apt" >/dev/null
  deb_source_fetch libsdl2 "$(sdl2_version sdl2_source)" "$dest" >"$work/fetch.log" 2>&1 ||
    { cat "$work/fetch.log"; echo "the libsdl2 source package could not be fetched"; return 1; }
  sed -i 's/^#define SDL_DYNAMIC_API 1$/#define SDL_DYNAMIC_API 0/' "$dynapi"
  grep -q '^#define SDL_DYNAMIC_API 0$' "$dynapi" || { echo "$dynapi has no SDL_DYNAMIC_API to turn off"; return 1; }
}
