#!/usr/bin/env bash
# Installs the Debian packages the project needs, when any is missing. Safe to
# run again: it does nothing once all are present.
#
#   tools/install-deps.sh play   what building and playing the demo needs
#   tools/install-deps.sh web    that and the browser build's (web.sh)
#   tools/install-deps.sh test   all that and what the tests, the sanitizer and
#                                memcheck runs, the capture's MP4, the package,
#                                the benchmarks and the fuzz target need
#                                (the default)
set -euo pipefail

play=(
  build-essential cmake pkg-config
  libsdl1.2-compat-dev libsdl-image1.2-dev libsdl-mixer1.2-dev
  libpng-dev libvorbis-dev libogg-dev
)
# The browser build and its tests (web.sh): emscripten, stb's decoders,
# Chromium; node's npm for the test driver.
web=(
  "${play[@]}"
  emscripten libstb-dev chromium
)
command -v npm >/dev/null || [ -e /usr/lib/node_modules/npm/bin/npm-cli.js ] || web+=(npm)
# dpkg-dev (from build-essential) has dpkg-shlibdeps for the package's
# dependencies; bc is bench/whole_run.sh's arithmetic. CPack's DEB generator
# runs file; lintian checks the package; release.sh zips the site.
test=(
  "${web[@]}"
  libgtest-dev libbenchmark-dev
  xvfb xdotool imagemagick libx11-dev evilwm x11-utils
  ffmpeg valgrind clang libclang-rt-14-dev bc ccache
  file lintian zip
)

case "${1:-test}" in
  play) packages=("${play[@]}") ;;
  web) packages=("${web[@]}") ;;
  test) packages=("${test[@]}") ;;
  *) echo "usage: tools/install-deps.sh [play|web|test]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}" >&2
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
