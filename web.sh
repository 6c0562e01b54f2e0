#!/usr/bin/env bash
# The demo in a web browser: installs what it needs, builds the page, the
# program in WebAssembly and the generated data into build-web/site/ (static
# files any web host serves as they are) and all of it into one file,
# build-web/demo.html, that plays opened from disk; then serves the site on
# this machine and prints its address.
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
export CMAKE_CXX_COMPILER_LAUNCHER=ccache CMAKE_C_COMPILER_LAUNCHER=ccache
command -v ccache >/dev/null || unset CMAKE_CXX_COMPILER_LAUNCHER CMAKE_C_COMPILER_LAUNCHER

# The art and music: the native build generates them.
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" --target assets >/dev/null

# The program: emcc needs node's modules at -O1 and above.
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DDEMO_TESTS=OFF >/dev/null
cmake --build build-web -j"$(nproc)" >/dev/null

site=build-web/site
mapfile -t files < <(tools/data_files.sh)
for f in "${files[@]}"; do
  mkdir -p "$(dirname "$site/$f")" && cp "build/run/$f" "$site/$f"
done

# The one-file page.
node platforms/browser/one_file.mjs "$site" build-web/demo.html "${files[@]}"

# What a visitor downloads, each file gzipped as a web host would send it.
gz() { local n=0 f; for f in "$@"; do n=$((n + $(gzip -9 <"$f" | wc -c))); done; echo "$n"; }
code=$(gz "$site"/index.html "$site"/page.js "$site"/demo.js "$site"/demo.wasm)
data=$(gz "${files[@]/#/$site/}")
echo "built $site: $(((code + data) / 1024)) KB to download gzipped: $((code / 1024)) KB page and program, $((data / 1024)) KB data" >&2
echo "built build-web/demo.html: $(($(stat -c %s build-web/demo.html) / 1024)) KB, plays opened from disk" >&2

[ "$build_only" = 1 ] && exit 0
port=${PORT:-8000}
echo "serving the demo at http://127.0.0.1:$port/ (Ctrl-C stops)"
cd "$site" && exec python3 -m http.server "$port" --bind 127.0.0.1
