#!/usr/bin/env bash
# Installs the Debian packages the project needs, when any is missing. Safe to
# run again: it does nothing once all are present.
#
#   tools/install-deps.sh play   what building and playing the demo needs
#   tools/install-deps.sh web    that and the browser build's (web.sh)
#   tools/install-deps.sh windows
#                                that and the Windows build's (windows.sh)
#   tools/install-deps.sh linux  that and the portable Linux build's (linux.sh)
#   tools/install-deps.sh test   all that and what the tests, the sanitizer and
#                                memcheck runs, the capture's MP4, the package,
#                                the benchmarks and the fuzz target need
#                                (the default)
set -euo pipefail

# ccache: every build tree's compiler launcher (CMakePresets.json).
play=(
  build-essential cmake pkg-config ccache
  libsdl1.2-compat-dev libsdl-image1.2-dev libsdl-mixer1.2-dev
  libpng-dev libvorbis-dev libogg-dev
)
# The browser build and its tests (web.sh): emscripten, stb's decoders, webp's
# cwebp for the page's poster, the three engines the page is tested in
# (Chromium, Firefox ESR, WebKitGTK's driver and MiniBrowser, on an Xvfb
# screen); node's npm for the test drivers.
web=(
  "${play[@]}"
  emscripten libstb-dev webp chromium firefox-esr webkit2gtk-driver xvfb
)
command -v npm >/dev/null || [ -e /usr/lib/node_modules/npm/bin/npm-cli.js ] || web+=(npm)
# The Windows build (windows.sh): mingw-w64, SDL2's source package fetched
# with dpkg-dev's dpkg-source at the version of SDL2 installed here, stb's
# decoders and PNG writer; wine runs demo.exe in the tests.
windows=(
  "${play[@]}"
  g++-mingw-w64-x86-64-posix dpkg-dev libsdl2-2.0-0 libstb-dev wine64
)
# The portable Linux build (linux.sh): mmdebstrap makes the Debian 11 root it
# is built in (and the roots it is tested in) in a user namespace, with
# uidmap's newuidmap for an ordinary user, and bubblewrap enters them;
# SDL2's source package as for Windows; this machine's stb.
linux=(
  "${play[@]}"
  mmdebstrap uidmap bubblewrap dpkg-dev libsdl2-2.0-0 libstb-dev
)
# dpkg-dev (from build-essential) has dpkg-shlibdeps for the package's
# dependencies; bc is bench/whole_run.sh's arithmetic. CPack's DEB generator
# runs file; lintian checks the package, devscripts' hardening-check its
# programs, appstream and desktop-file-utils its software-centre and desktop
# entries; release.sh zips the site, and the reproducibility stage unzips
# two zips that differ to say which files do; sox
# measures the music's octave bands (tools/loudness.sh); icoutils reads
# demo.exe's icon and resources back (tests/assets/ico_test.sh,
# tests/windows/resources.sh, with libxml2-utils' xmllint); gcovr reports the coverage build's figures;
# pulseaudio and pulseaudio-utils' parec are the sound server the tests of
# what is heard play through and record (tests/heard/); python3 runs the
# layering check (tests/layering.py); clang-format and shellcheck check the
# source's form (tests/format_test.sh).
test=(
  "${web[@]}"
  "${windows[@]}"
  "${linux[@]}"
  libgtest-dev libbenchmark-dev
  xvfb xdotool imagemagick libx11-dev evilwm twm x11-utils
  ffmpeg valgrind clang libclang-rt-14-dev bc gcovr
  file lintian devscripts appstream desktop-file-utils zip unzip sox icoutils libxml2-utils
  pulseaudio pulseaudio-utils python3 clang-format shellcheck
)

case "${1:-test}" in
  play) packages=("${play[@]}") ;;
  web) packages=("${web[@]}") ;;
  windows) packages=("${windows[@]}") ;;
  linux) packages=("${linux[@]}") ;;
  test) packages=("${test[@]}") ;;
  *) echo "usage: tools/install-deps.sh [play|web|windows|linux|test]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Missing Debian packages: ${missing[*]}" >&2
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "tools/install-deps.sh: installing them needs root, and this is not root and has no sudo." >&2
    echo "Run it again as root, or install them as root with: apt-get install ${missing[*]}" >&2
    exit 1
  fi
  sudo="sudo"
  echo "Installing them through sudo (it may ask for your password)." >&2
fi
# apt's own lines, one a step: the lists fetched, each package fetched,
# unpacked and set up. A first install takes minutes. apt-get is the one
# command run through sudo, with debconf's frontend set on sudo's command line
# (sudo drops it from the environment), so that one sudoers rule allows it:
#   USER ALL=(root) NOPASSWD:SETENV: /usr/bin/apt-get
export DEBIAN_FRONTEND=noninteractive
echo "Updating apt's package lists ..." >&2
$sudo ${sudo:+DEBIAN_FRONTEND=noninteractive} apt-get update -q
echo "Installing them and what they depend on ..." >&2
$sudo ${sudo:+DEBIAN_FRONTEND=noninteractive} apt-get install -y -q --no-install-recommends "${missing[@]}"
echo "Installed: ${missing[*]}" >&2
