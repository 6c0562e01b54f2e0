#!/usr/bin/env bash
# version_info refuses what is not a whole version resource with a message
# naming the file and the reason, and decodes a small one made here.
#   version_info_test.sh VERSION_INFO SCRATCH
set -euo pipefail
version_info=$1 scratch=$2
fail() { echo "tests/windows/version_info_test.sh: $*" >&2; exit 1; }
rm -rf "$scratch" && mkdir -p "$scratch"
u16() { local c; for c in "$@"; do printf "\\x$(printf %02x $((c & 255)))\\x$(printf %02x $((c >> 8)))"; done; }
key() { local s=$1 i; for ((i = 0; i < ${#s}; i++)); do u16 "$(printf %d "'${s:i:1}")"; done; u16 0; }

# A string "A"="bc": 6 + key 4 bytes, aligned to 12, then 3 units of text.
string_node() { u16 18 3 1; key A; u16 0; key bc; }
# VS_VERSION_INFO: 6 + key 32 = 38, aligned to 40, 52 bytes of fixed
# information (signature, struct version, file 1.2.3.4, product 5.6.7.8, the
# rest 0), then StringFileInfo > a table > the string.
{
  u16 $((40 + 52 + 36 + 24 + 20)) 52 0; key VS_VERSION_INFO; u16 0
  u16 0x04bd 0xfeef 0 1 2 1 4 3 6 5 8 7 0 0 0 0 0 0 0 0 0 0 0 0 0 0
  u16 $((36 + 24 + 20)) 0 1; key StringFileInfo
  u16 $((24 + 20)) 0 1; key 040904b0
  string_node; u16 0
} >"$scratch/good.res"
cat >"$scratch/good.want" <<'TEXT'
key VS_VERSION_INFO
signature feef04bd
file_version 1.2.3.4
product_version 5.6.7.8
string A=bc
TEXT
"$version_info" "$scratch/good.res" >"$scratch/good.out" 2>&1 || fail "a good resource refused: $(cat "$scratch/good.out")"
diff "$scratch/good.want" "$scratch/good.out" >&2 || fail "a good resource decoded otherwise than above (- wanted, + got)"

# name|bytes|the reason expected
rows=(
  "empty||ends inside a node at byte 0"
  "long|$(head -c 40 "$scratch/good.res" | od -An -v -tx1 | tr -d ' \n')|runs past its parent's end"
  "no fixed|$(u16 12 0 0 | od -An -v -tx1 | tr -d ' \n')0000000000000000|no fixed file information"
  "value past end|$(u16 12 40 0 | od -An -v -tx1 | tr -d ' \n')0000000000000000|runs past its node's end"
)
for row in "${rows[@]}"; do
  IFS='|' read -r name hex reason <<<"$row"
  file=$scratch/${name// /_}.res
  printf "$(sed 's/../\\x&/g' <<<"$hex")" >"$file"
  if "$version_info" "$file" >"$file.out" 2>"$file.err"; then fail "$name: decoded, not refused: $(cat "$file.out")"; fi
  grep -qF "version_info: $file: not a version resource: " "$file.err" && grep -qF "$reason" "$file.err" ||
    fail "$name: not \"$reason\" but: $(cat "$file.err")"
done
echo "a good resource decoded; ${#rows[@]} bad ones refused with their reasons"
