#!/usr/bin/env bash
# Two builds of the same source in two folders of other names and depths, as
# two clean clones would be, make the same Debian package, the same one-file
# page and the same demo.exe, byte for byte (times from SOURCE_DATE_EPOCH, as
# release.sh sets it). Only what the package, the page and demo.exe hold is
# built, through the presets release.sh uses: the release tree, and the web
# and windows trees over it (SDL2 for Windows comes from its cache, built
# once); the compilers go through ccache (the presets' launcher, paths
# relative to each copy), so most of the work is linking, the art and music,
# and packing.
#
# usage: reproducible_test.sh SOURCE_DIR
set -uo pipefail
source=$1

fail() { echo "reproducible_test: $*" >&2; exit 1; }
work=$(mktemp -d /tmp/reproducible-test-XXXXXX)
trap 'rm -rf "$work"' EXIT
trap "exit 1" TERM INT HUP

# The source as a checkout has it: tracked files and new ones not ignored.
copy() {
  mkdir -p "$1"
  if git -C "$source" rev-parse --git-dir >/dev/null 2>&1; then
    (cd "$source" && git ls-files -z -co --exclude-standard | tar --null -T - --ignore-failed-read -cf - 2>/dev/null) |
      tar -xf - -C "$1"
  else
    . "$source/tools/source_files.sh"
    source_files "$source" | tar -xf - -C "$1"
  fi
}

export SOURCE_DATE_EPOCH=1700000000 TZ=UTC

made() {
  local tree=$1
  copy "$tree" || fail "cannot copy the source into $tree"
  (
    cd "$tree" && cmake --preset release && cmake --build --preset release -j"$(nproc)" &&
      (cd build-release && cpack -G DEB -B "$tree/deb") &&
      cmake --preset web -DDEMO_NATIVE_TREE="$tree/build-release" && cmake --build --preset web -j"$(nproc)" &&
      sdl2=$(platforms/windows/sdl2.sh) &&
      SDL2_PREFIX=$sdl2 cmake --preset windows -DDEMO_NATIVE_TREE="$tree/build-release" &&
      cmake --build --preset windows -j"$(nproc)"
  ) >"$tree.log" 2>&1 || fail "the build in $tree failed: $(tail -n 20 "$tree.log")"
}
made "$work/one/demo"
made "$work/two/deeper/another-name"

a=$work/one/demo b=$work/two/deeper/another-name
deb=$(cd "$a/deb" && echo *.deb)
[ -f "$a/deb/$deb" ] && [ -f "$b/deb/$deb" ] || fail "cpack made $(ls "$a/deb") and $(ls "$b/deb")"

# On a difference: which member of the package, and which files in it differ
# in their listing (owner, mode, time) or their bytes.
if ! cmp -s "$a/deb/$deb" "$b/deb/$deb"; then
  for d in "$a" "$b"; do
    mkdir "$d/x" && (cd "$d/x" && ar x "../deb/$deb")
  done
  report=
  for m in $(cd "$a/x" && ls); do
    cmp -s "$a/x/$m" "$b/x/$m" && continue
    report+="$m differs. "
    [[ $m == *.tar.* ]] || continue
    for d in "$a" "$b"; do
      mkdir "$d/x/${m%%.*}" && tar -xf "$d/x/$m" -C "$d/x/${m%%.*}"
      tar --full-time -tvf "$d/x/$m" >"$d/x/$m.list"
    done
    report+="Listing: $(diff "$a/x/$m.list" "$b/x/$m.list" | head -n 6 | tr '\n' ' ') "
    report+="Bytes: $(diff -rq "$a/x/${m%%.*}" "$b/x/${m%%.*}" | head -n 6 | tr '\n' ' ') "
  done
  fail "the two packages differ: $report"
fi
cmp "$a/build-web/demo.html" "$b/build-web/demo.html" || fail "the two one-file pages differ"
diff -r "$a/build-windows/demo" "$b/build-windows/demo" >/dev/null || fail "the two Windows folders differ: $(diff -rq "$a/build-windows/demo" "$b/build-windows/demo" | head -n 3)"
echo "reproducible_test: $deb ($(stat -c %s "$a/deb/$deb") bytes), demo.html ($(stat -c %s "$a/build-web/demo.html") bytes)" \
     "and demo.exe ($(stat -c %s "$a/build-windows/demo/demo.exe") bytes) the same from $a and $b"
