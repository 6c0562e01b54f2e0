#!/usr/bin/env bash
# The layering docs/architecture.md draws, checked on the sources' own
# #include "..." lines: each part includes only the parts before it in the
# drawing, its own folder, and what the drawing lets it reach besides. A line
# that breaks it fails the test with the file, the line and the rule.
#   tests/layering_test.sh [SOURCE_DIR]
set -uo pipefail
cd "${1:-$(dirname "$0")/..}" || exit 2

# A quoted include, as a path from the top, into REPLY: beside the file,
# else from the top (the include folders are the top and the file's own).
resolve() {
  local from=$1 name=$2 dir=${1%/*}
  [ "$dir" = "$from" ] && dir=.
  if [ -e "$dir/$name" ]; then
    case $name in
      *..*) REPLY=$(realpath -m --relative-to=. "$dir/$name") ;;
      *) REPLY=$dir/$name REPLY=${REPLY#./} ;;
    esac
  else
    REPLY=$name
  fi
}

# The part a path is in, its place in the drawing, into REPLY.
part() {
  case $1 in
    timeline.h | data_files.h | data_bounds.h | data_open.h) REPLY=base ;;
    runtime/*) REPLY=runtime ;;
    text/*) REPLY=text ;;
    scenes/scenes.* | scenes/program_table.cpp) REPLY=rows ;;
    scenes/*/*) REPLY=${1#scenes/} REPLY=scene:${REPLY%%/*} ;;
    demo.cpp | demo.h) REPLY=program ;;
    platforms/sdl12/*) REPLY=layer ;;
    tools/* | tests/* | bench/* | fuzz/* | platforms/*) REPLY=top:${1%%/*} ;;
    *) REPLY=other ;;
  esac
}

# May a file of part $1 include one of part $2?
allowed() {
  local from=$1 to=$2
  [ "$from" = "$to" ] && return 0
  case $to in base) return 0 ;; other) return 1 ;; esac
  case $from in
    base) return 1 ;;
    runtime) return 1 ;;
    text | scene:*) [ "$to" = runtime ] ;;
    rows) [ "$to" = runtime ] || [[ $to == scene:* ]] ;;
    program) [[ $to == runtime || $to == text || $to == rows || $to == scene:* ]] ;;
    # The layer stands under the program: it answers the seam (runtime/seam.h,
    # with end_run() from runtime/state.h).
    layer) [ "$to" = runtime ] ;;
    # The tools, tests, benchmarks, fuzz targets and platforms reach anything
    # below them; of each other: the tools and the platforms none, the tests,
    # benchmarks and fuzz targets the tools' libraries and the platforms, and
    # nothing reaches the tests'.
    top:tools | top:platforms) [[ $to != top:* ]] ;;
    top:tests | top:bench | top:fuzz) [[ $to == top:tools || $to == top:platforms || $to != top:* ]] ;;
    *) return 1 ;;
  esac
}

# Only the layer's runtime headers are the seam's.
layer_reaches() { [ "$1" = runtime/seam.h ] || [ "$1" = runtime/state.h ]; }

broken=0 checked=0
while IFS= read -r file; do
  part "$file"
  from=$REPLY
  while IFS=: read -r line name; do
    resolve "$file" "$name"
    target=$REPLY
    [ -e "$target" ] || continue # a generated header of the build tree
    part "$target"
    to=$REPLY
    checked=$((checked + 1))
    ok=1
    allowed "$from" "$to" || ok=0
    [ "$from" = layer ] && [ "$to" = runtime ] && ! layer_reaches "$target" && ok=0
    if [ $ok = 0 ]; then
      echo "layering_test: $file:$line includes $target: $from may not include $to (docs/architecture.md)" >&2
      broken=$((broken + 1))
    fi
  done < <(grep -n '^#include "' "$file" | sed 's/^\([0-9]*\):#include "\([^"]*\)".*/\1:\2/')
done < <(find . -path './build*' -prune -o -path ./.git -prune -o \( -name '*.h' -o -name '*.cpp' \) -print | sed 's|^\./||')

[ $checked -gt 0 ] || { echo "layering_test: no #include lines found" >&2; exit 1; }
[ $broken = 0 ] || exit 1
echo "layering_test: $checked includes follow the drawing"
