#!/usr/bin/env bash
# assetgen --ico: demo.exe's icon, read back with icoutils' icotool. One
# picture each at 16, 32, 48 and 256 pixels, 32 bits; each the desktop icon's
# art (assetgen --icon, 64 pixels): scaled to 64 pixels it is close to it.
# An unwritable path fails with the reason and leaves no file.
#
# usage: ico_test.sh ASSETGEN
set -euo pipefail
assetgen=$1
fail() { echo "ico_test: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$assetgen" --ico "$work/demo.ico" >/dev/null
"$assetgen" --icon "$work/desktop.png" >/dev/null
listed=$(icotool -l "$work/demo.ico" | sed -n 's/.*--width=\([0-9]*\) --height=\([0-9]*\) --bit-depth=\([0-9]*\).*/\1x\2x\3/p' | tr '\n' ' ')
[ "$listed" = "16x16x32 32x32x32 48x48x32 256x256x32 " ] || fail "the icon holds $listed, not 16, 32, 48 and 256 pixels at 32 bits"
icotool -x -o "$work" "$work/demo.ico"
for size in 16 32 48 256; do
  picture=$(ls "$work"/demo_*_${size}x${size}x32.png)
  # Root mean square difference on a 0..1 scale: 0.011 (256) to 0.057 (16);
  # upside down (a bitmap's rows are stored bottom first) or with red and
  # blue swapped (a bitmap's are stored B, G, R), 0.089 or more.
  convert "$picture" -alpha off -resize 64x64! "$work/scaled.png"
  rmse=$(compare -metric RMSE "$work/scaled.png" "$work/desktop.png" null: 2>&1 | sed 's/.*(\(.*\))/\1/') || true
  awk -v e="$rmse" 'BEGIN { exit !(e != "" && e < 0.07) }' || fail "the ${size}-pixel picture differs from the desktop icon by $rmse"
done

out=$("$assetgen" --ico "$work/no/such/folder/demo.ico" 2>&1) && fail "writing into a missing folder succeeded"
grep -q "no/such/folder" <<<"$out" || fail "writing into a missing folder said \"$out\", not the path"
[ ! -e "$work/no" ] || fail "a failed run left files"
echo "demo.ico: 16, 32, 48 and 256 pixels, the desktop icon's art"
