#!/usr/bin/env bash
# Installs the Debian packages the project builds, plays and tests with, when
# any is missing. Safe to run again: it does nothing once all are present.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libsdl1.2-compat-dev libsdl-image1.2-dev libsdl-mixer1.2-dev
  libpng-dev libvorbis-dev libogg-dev
  libgtest-dev libbenchmark-dev
  xvfb xdotool imagemagick libx11-dev x11-utils
  ffmpeg sox libsox-fmt-all valgrind clang libclang-rt-14-dev
  emscripten libstb-dev chromium
)
# npm for the browser tests: Debian's, unless the installed node brings its own.
command -v npm >/dev/null || [ -e /usr/lib/node_modules/npm/bin/npm-cli.js ] || packages+=(npm)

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
