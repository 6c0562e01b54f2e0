#!/usr/bin/env bash
# Makes a release into dist/: the Debian package, the one-file page, the
# served site as a zip, demo.exe with its data as a zip, the portable Linux
# folder as a tarball, the video, four
# screenshots, the source tarball, a release note and SHA256SUMS. Installs
# what it needs (tools/install-deps.sh) and builds,
# through ccache, only what goes into them. Every file's time is the last commit's (SOURCE_DATE_EPOCH),
# so two releases of the same commit, from any folder, are byte for byte the
# same (the video on a CPU with the same instruction sets: x264 picks its code
# by them). dist/ is replaced only once the whole release is made.
#   ./release.sh
set -euo pipefail
cd "$(dirname "$0")"
[ $# -eq 0 ] || { echo "usage: ./release.sh" >&2; exit 2; }

steps=11 step=0
progress() { step=$((step + 1)); echo "release: [$step/$steps] $*" >&2; }

progress "installing what the release needs"
tools/install-deps.sh test
. tools/logged.sh

version=$(sed -n '1s/^demo (\([^)]*\)).*/\1/p' packaging/changelog)
[ -n "$version" ] || { echo "release: packaging/changelog names no version" >&2; exit 1; }
# The last commit's time; without a git checkout, the changelog's.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null) ||
    SOURCE_DATE_EPOCH=$(date -d "$(sed -n 's/^ -- .*>  //p' packaging/changelog | head -n 1)" +%s)
fi
export SOURCE_DATE_EPOCH TZ=UTC
umask 022

out=$(mktemp -d "$PWD/.dist.tmp-XXXXXX")
scratch=$(mktemp -d)
trap 'rm -rf "$out" "$scratch"' EXIT

# A build of its own: no tests or benchmarks, and cpack builds nothing more.
progress "building the demo, the capture program and the art and music"
build="build-release"
logged "configuring the release build" cmake --preset release
logged "building the release build" cmake --build --preset release -j"$(nproc)"

# The run's length and its stills, as timeline.h gives them.
declare timeline_seconds release_stills
eval "$($build/tools/timeline/timeline_values)"

progress "making the Debian package"
(cd "$scratch" && cpack --config "$OLDPWD/$build/CPackConfig.cmake" -G DEB -B "$scratch/deb") >"$scratch/cpack.log" 2>&1 ||
  { tail -n 30 "$scratch/cpack.log" >&2; exit 1; }
deb=demo_${version}_$(dpkg --print-architecture).deb
cp "$scratch/deb/$deb" "$out/$deb"

# The browser, Windows and Linux trees take the release tree's art, music and tools.
progress "building the browser version"
logged "configuring the browser build" cmake --preset web -DDEMO_NATIVE_TREE="$PWD/$build"
logged "building the browser build" cmake --build --preset web -j"$(nproc)"
cp build-web/demo.html "$out/demo.html"

# dist/NAME.zip of the folder $scratch/NAME: its files in a fixed order with
# the same time and modes, no extra fields (owners, other times).
zip_folder() {
  find "$scratch/$1" -type d -exec chmod 755 {} + -o -type f -exec chmod 644 {} +
  find "$scratch/$1" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
  (cd "$scratch" && find "$1" -type f | LC_ALL=C sort | zip -q -X -D -9 "$out/$1.zip" -@)
}

# The site in a folder of its own.
progress "zipping the served site"
site=demo-$version-web
mkdir "$scratch/$site"
cp -r build-web/site/. LICENSE "$scratch/$site/"
zip_folder "$site"

# demo.exe beside its data, README.txt and LICENSE, in a folder of its own.
progress "building and zipping the Windows version"
logged "configuring the Windows build" cmake --preset windows -DDEMO_NATIVE_TREE="$PWD/$build"
logged "building the Windows build" cmake --build --preset windows -j"$(nproc)"
windows=demo-$version-windows
mkdir "$scratch/$windows"
cp -r build-windows/demo/. "$scratch/$windows/"
zip_folder "$windows"

# The portable Linux build beside its data, README.txt, LICENSE and desktop
# entry, in a folder of its own: sorted, one time, root's, gzip without a name.
progress "building and packing the Linux version"
logged "configuring the Linux build" cmake --preset linux -DDEMO_NATIVE_TREE="$PWD/$build"
logged "building the Linux build" cmake --build --preset linux -j"$(nproc)"
linux=demo-$version-linux-x86_64
mkdir "$scratch/$linux"
cp -r build-linux/demo/. "$scratch/$linux/"
find "$scratch/$linux" -type d -exec chmod 755 {} + -o -type f -exec chmod 644 {} +
chmod 755 "$scratch/$linux/demo"
(cd "$scratch" && tar --format=gnu --sort=name --mtime="@$SOURCE_DATE_EPOCH" --owner=0 --group=0 --numeric-owner \
  -cf - "$linux") | gzip -n -9 >"$out/$linux.tar.gz"

# The capture's default output, H.264 and AAC.
progress "rendering the video"
$build/capture --out "$out/demo-$version.mp4" >/dev/null

# The timeline's release stills (timeline.h): a moment of each scene.
progress "rendering the screenshots"
$build/capture --still "$(tr , '\n' <<<"$release_stills" | cut -d: -f1 | paste -sd,)" --out-dir "$scratch/stills" >/dev/null 2>"$scratch/stills.log" ||
  { cat "$scratch/stills.log" >&2; exit 1; }
n=1
for shot in ${release_stills//,/ }; do
  cp "$scratch/stills/still-$(printf %05d "${shot%%:*}").png" "$out/demo-$version-$n-${shot#*:}.png"
  n=$((n + 1))
done

progress "packing the source"
[ -z "$(git status --porcelain --untracked-files=no 2>/dev/null)" ] ||
  echo "release: the source tarball is the last commit's; the changes not committed are not in it" >&2
tools/source_tarball.sh "$version" "$out/demo-$version.tar.gz"

progress "writing the release note and SHA256SUMS"
cp LICENSE "$out/LICENSE"
cat >"$out/RELEASE.txt" <<EOF
demo $version

A short, self-running audiovisual demo: $timeline_seconds seconds at 800 x 600
with two songs, pictures and music all made by its own code. Under the zlib
licence (LICENSE).

demo.html
    The demo in a web browser, in one file: open it (double-click), click or
    press a key to start. F or a double-click: full screen; Escape: end.
    Needs a current browser (Chromium, Firefox, a WebKit one); no server,
    no network.

$site.zip
    The same page as separate files, for a web host: unzip and serve the
    folder $site (python3 -m http.server in it, for a look on your own
    machine). Opened from disk it cannot play; demo.html can.

$windows.zip
    The demo for 64-bit Windows: unzip it anywhere and double-click
    demo.exe in the folder $windows (full screen; Escape ends it;
    "demo --window" from a command prompt for a window). Nothing to
    install. README.txt inside says more.

$linux.tar.gz
    The demo for 64-bit PC Linux, any distribution with glibc 2.31 or later
    (Debian 11, Ubuntu 20.04 and since): unpack it anywhere and run ./demo
    in the folder $linux (full screen; Escape ends it; ./demo --window
    for a window). Nothing to install. README.txt inside says more.

$deb
    The demo and its capture program for Debian 12 (amd64):
    sudo apt install ./$deb, then "demo" (full screen; "demo --window"
    for a window; Escape ends it) or "demo-capture --out demo.mp4".
    Needs SDL 1.2 (sdl12-compat), SDL_image and SDL_mixer, which apt installs;
    ffmpeg for demo-capture's MP4 output.

demo-$version.mp4
    The whole demo rendered frame for frame (H.264 video, AAC sound, 25
    frames a second): plays in any video player or browser.

demo-$version-1-split.png ... demo-$version-4-blobs.png
    Four moments: the cross splitting over the hat, the circles, the
    dissolve, the glowing blobs.

demo-$version.tar.gz
    The source of this release: unpack it, then ./play.sh in demo-$version
    builds and plays the demo (./test.sh builds and runs all tests).

SHA256SUMS
    Check the files with: sha256sum -c SHA256SUMS
EOF
(cd "$out" && find . -maxdepth 1 -type f ! -name SHA256SUMS -printf '%f\n' | LC_ALL=C sort | xargs sha256sum >SHA256SUMS)
find "$out" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
chmod 755 "$out"

rm -rf dist
mv "$out" dist
echo "release: dist/ for demo $version (times from $(date -u -d "@$SOURCE_DATE_EPOCH" '+%F %T UTC')):" >&2
(cd dist && LC_ALL=C ls -l --time-style=+ | awk 'NR > 1 { printf "  %10d  %s\n", $5, $NF }')
