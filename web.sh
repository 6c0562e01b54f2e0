#!/usr/bin/env bash
# The demo in a web browser: installs what it needs, builds the page, the
# program in WebAssembly and the generated data into build-web/site/ (static
# files any web host serves as they are) and all of it into one file,
# build-web/demo.html, that plays opened from disk; then serves the site on
# this machine, compressed as a web host sends it, and prints its address.
#   ./web.sh               build and serve (PORT=8000 by default)
#   ./web.sh --build-only  build only
set -euo pipefail
cd "$(dirname "$0")"

build_only=0
case "${1:-}" in
  --build-only) build_only=1 ;;
  "") ;;
  *) echo "usage: ./web.sh [--build-only]" >&2; exit 2 ;;
esac

tools/install-deps.sh web
. tools/logged.sh

# The art and music, the page's poster and icon: the native build makes them.
logged "configuring the native build" cmake --preset default
logged "building the art and music, the poster's capture" cmake --build build -j"$(nproc)" --target assets capture timeline_values

# The site and the one-file page (platforms/browser/CMakeLists.txt).
logged "configuring the browser build" cmake --preset web
logged "building the browser build" cmake --build --preset web -j"$(nproc)"

site=build-web/site
mapfile -t files < <(tools/data_files.sh)

# What a visitor downloads: the page, its scripts and the program as the
# server sends them (Brotli), the rest as they are.
br() { local n=0 f; for f in "$@"; do n=$((n + $(node -e "process.stdout.write(String(require('zlib').brotliCompressSync(require('fs').readFileSync(process.argv[1])).length))" "$f"))); done; echo "$n"; }
size() { local n=0 f; for f in "$@"; do n=$((n + $(stat -c %s "$f"))); done; echo "$n"; }
code=$(br "$site"/index.html "$site"/clock.js "$site"/page.js "$site"/demo.js "$site"/demo.wasm)
shown=$(size "$site"/poster.webp "$site"/icon.png)
data=$(size "${files[@]/#/$site/}")
echo "built $site: $(((code + shown + data) / 1024)) KB to download: $((code / 1024)) KB page and program (Brotli)," \
     "$((shown / 1024)) KB poster and icon, $((data / 1024)) KB data" >&2
echo "built build-web/demo.html: $(($(stat -c %s build-web/demo.html) / 1024)) KB, plays opened from disk" >&2

[ "$build_only" = 1 ] && exit 0
# Served as a web host would: each file with its length, the page, scripts
# and program compressed where the browser takes it (platforms/browser/serve.mjs).
exec node platforms/browser/serve.mjs "$site" "${PORT:-8000}"
