#!/usr/bin/env bash
# The source tarball as someone downloading it gets it: made from the last
# commit by tools/source_tarball.sh, holding no build, dist/ or node_modules;
# unpacked into an empty folder, built there (only what a still needs) and a
# still on the driven clock rendered from it, which must be the build's own.
# Packed again from the unpacked folder, where there is no git and now a
# build, a dist/ and a node_modules, it gives the same bytes.
#
# usage: source_tarball_test.sh SOURCE_DIR BUILD_DIR CAPTURE
set -uo pipefail
source=$1 build=$2 capture=$3

fail() { echo "source_tarball_test: $*" >&2; exit 1; }
work=$(mktemp -d /tmp/source-tarball-test-XXXXXX)
trap 'rm -rf "$work"' EXIT
trap "exit 1" TERM INT HUP

export SOURCE_DATE_EPOCH=1700000000
tarball=$work/demo-test.tar.gz
"$source/tools/source_tarball.sh" test "$tarball" 2>"$work/err" || fail "packing failed: $(cat "$work/err")"

tar -tzf "$tarball" >"$work/names" || fail "the tarball cannot be listed"
! grep -qv '^demo-test/' "$work/names" || fail "files outside demo-test/: $(grep -v '^demo-test/' "$work/names" | head -n 3)"
! grep -E '^demo-test/(build[^/]*|dist|\.git)/|/node_modules/' "$work/names" >"$work/unwanted" ||
  fail "it holds what is no source: $(head -n 3 "$work/unwanted" | tr '\n' ' ')"
for file in CMakeLists.txt LICENSE play.sh tools/install-deps.sh packaging/changelog; do
  grep -qxF "demo-test/$file" "$work/names" || fail "it lacks $file"
done

mkdir "$work/empty"
tar -xzf "$tarball" -C "$work/empty" || fail "the tarball cannot be unpacked"
tree=$work/empty/demo-test
started=$SECONDS
(cd "$tree" && cmake --preset release -B build &&
   cmake --build build -j"$(nproc)" --target capture assets) >"$work/build.log" 2>&1 ||
  fail "the build from the tarball failed: $(tail -n 20 "$work/build.log")"
built_in=$((SECONDS - started))

eval "$("$build/tools/timeline/timeline_values")" || fail "timeline_values failed"
# shellcheck disable=SC2154 # still_circles: set by the eval above
still=still-$(printf %05d "$still_circles").png
"$tree/build/capture" --data "$tree/build/run" --still "$still_circles" --out-dir "$work/unpacked" >/dev/null 2>"$work/err" ||
  fail "the unpacked build's capture failed: $(cat "$work/err")"
"$capture" --data "$build/run" --still "$still_circles" --out-dir "$work/built" >/dev/null 2>"$work/err" ||
  fail "the build's capture failed: $(cat "$work/err")"
cmp -s "$work/unpacked/$still" "$work/built/$still" ||
  fail "the still from the tarball's build differs from this build's (uncommitted changes to the program?)"

mkdir -p "$tree/dist" "$tree/node_modules/some-package"
touch "$tree/dist/demo.html" "$tree/node_modules/some-package/index.js"
"$tree/tools/source_tarball.sh" test "$work/again.tar.gz" 2>"$work/err" || fail "packing without git failed: $(cat "$work/err")"
cmp -s "$tarball" "$work/again.tar.gz" ||
  fail "packed without git, the unpacked folder differs: $(diff <(tar -tvzf "$tarball") <(tar -tvzf "$work/again.tar.gz") | head -n 6 | tr '\n' ' ')"
echo "source_tarball_test: $(stat -c %s "$tarball") bytes, $(wc -l <"$work/names") names;" \
     "built from it in $built_in s; its still is the build's; packed again without git, the same bytes"
