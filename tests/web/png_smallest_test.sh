#!/usr/bin/env bash
# png_smallest (the page's copies of the pictures) on a picture of the data:
# fewer bytes, the same pixels and format as ImageMagick reads them; on bad
# input it names the file and the reason, fails, and leaves OUT as it was.
#   png_smallest_test.sh PNG_SMALLEST PICTURE
set -euo pipefail
# shellcheck source=tests/toolkit.sh
. "$(dirname "$0")/../toolkit.sh"
tool=$1 picture=$2
scratch png-smallest
dir=$REPLY
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

"$tool" "$picture" "$dir/out.png"
before=$(stat -c %s "$picture") after=$(stat -c %s "$dir/out.png")
[ "$after" -lt "$before" ] || fail "$picture: $after bytes written, not fewer than its $before"
differ=$(compare -metric AE "$picture" "$dir/out.png" null: 2>&1 || true)
[ "$differ" = 0 ] || fail "$picture: $differ pixels differ"
format() { identify -format '%w x %h, %[channels], depth %z' "$1"; }
[ "$(format "$dir/out.png")" = "$(format "$picture")" ] ||
  fail "written as $(format "$dir/out.png"), not as $(format "$picture")"
# Already as small as it finds: the same bytes.
"$tool" "$dir/out.png" "$dir/again.png"
cmp -s "$dir/out.png" "$dir/again.png" || fail "a second pass changed the bytes"

# Each bad input: its name, what the message says.
echo nope >"$dir/text.png"
head -c 3000 "$picture" >"$dir/truncated.png"
convert "$picture" -type Palette "$dir/palette.png"
cases=(
  "text.png|ends early"
  "truncated.png|ends early"
  "palette.png|not an 8-bit RGB or RGBA picture"
  "missing.png|No such file"
)
for row in "${cases[@]}"; do
  name=${row%%|*} says=${row#*|}
  echo "earlier" >"$dir/kept.png"
  if "$tool" "$dir/$name" "$dir/kept.png" 2>"$dir/err"; then
    fail "$name: accepted"
  fi
  grep -qF "$dir/$name: " "$dir/err" && grep -qF "$says" "$dir/err" ||
    fail "$name: said \"$(cat "$dir/err")\", not its name and \"$says\""
  [ "$(cat "$dir/kept.png")" = earlier ] || fail "$name: OUT overwritten"
done
leftover=$(find "$dir" -name '.*tmp*')
[ -z "$leftover" ] || fail "temporaries left: $leftover"
[ $failures -eq 0 ] && echo "png_smallest: $before -> $after bytes, same pixels; bad input refused"
exit $((failures > 0))
