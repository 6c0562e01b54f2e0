#!/usr/bin/env bash
# The browser tests: builds the site (web.sh --build-only) and the native
# capture's stills at the readings compared, then plays the page in
# Chromium, Firefox ESR and WebKitGTK (tests/web/web.test.mjs).
set -euo pipefail
cd "$(dirname "$0")/../.."

# Every phase: black, the cross at rest, the split, the scroll with the
# zipper, the circles, the square, the dissolve, the dissolve with the blobs,
# the last frame. Multiples of 40: one driven run renders them all.
seed=1

./web.sh --build-only
cmake --build build -j"$(nproc)" --target capture timeline_values >/dev/null
eval "$(build/tools/timeline/timeline_values)"
readings=$compared_stills
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# The frame report on standard output is left out; the capture's errors show.
stills() {
  build/capture --still "$1" --out-dir "$2" --data "$3" --seed "$seed" >/dev/null ||
    { echo "tests/web/run.sh: the native stills at $1 from $3 failed (the capture's message is above)" >&2; exit 1; }
}
stills "$readings" "$scratch/stills" build/run

# The scene pictures in the other forms a PNG takes, the other data files as
# they are, at the same readings.
formats=$scratch/formats
declare -A form=(
  [cross]="-colors 256 -define png:color-type=3"
  [zipper]="-colorspace Gray -alpha set -define png:color-type=4"
  [pitkahatti]="-alpha set -channel A -evaluate set 50% +channel -define png:color-type=6"
  [tausta]="-depth 16 -define png:bit-depth=16 -define png:color-type=2"
  [satan]="-colorspace Gray -define png:color-type=0"
)
while read -r f; do
  mkdir -p "$(dirname "$formats/$f")"
  name=$(basename "$f" .png)
  if [ -n "${form[$name]:-}" ]; then
    convert "build/run/$f" ${form[$name]} "$formats/$f"
  else
    cp "build/run/$f" "$formats/$f"
  fi
done < <(tools/data_files.sh)
stills "$readings" "$scratch/format-stills" "$formats"

cd tests/web
npm=(npm)
command -v npm >/dev/null || npm=(node /usr/lib/node_modules/npm/bin/npm-cli.js)
"${npm[@]}" ci --no-audit --no-fund --loglevel=error >/dev/null
SITE="$OLDPWD/build-web/site" ONE_FILE="$OLDPWD/build-web/demo.html" STILLS="$scratch/stills" READINGS="$readings" SEED="$seed" LAST_FRAME="$last_frame" OPENING_AFTER="$opening_after" PARAS_CUE="$paras_cue" \
  STILL_SPLIT="$still_split" STILL_DISSOLVE="$still_dissolve" \
  FORMATS="$formats" FORMAT_STILLS="$scratch/format-stills" \
  node --test web.test.mjs
