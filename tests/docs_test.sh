#!/usr/bin/env bash
# Keeps docs/architecture.md, docs/builds.md and README.md true: the timeline
# table against timeline_values (timeline.h), the texts that give a timeline
# value (tests/timeline_texts.txt), the files and names the "Adding a scene"
# steps give, the glossary's names in the program's code, the table of build
# trees against CMakePresets.json and the scripts; and every page's Markdown
# whole (its fences closed, its links to files that exist).
# usage: docs_test.sh BUILD_DIR [--update]
#   --update first writes the timeline table (timeline_values --table, every
#   value of timeline.h) and those texts' values, then checks.
set -uo pipefail
build=$1 update=${2:-}
cd "$(dirname "$0")/.." || exit 2
doc=docs/architecture.md
failures=0
fail() { echo "docs_test: $*" >&2; failures=$((failures + 1)); }

values=$("$build/tools/timeline/timeline_values") || { echo "docs_test: timeline_values failed" >&2; exit 1; }
eval "$values"

# Rewrites a file through sed, by a temporary beside it.
rewrite() {
  local file=$1 temp
  shift
  temp=$(mktemp "$file.XXXXXX") && sed "$@" "$file" >"$temp" && chmod 644 "$temp" && mv "$temp" "$file"
}
# FILE|TEXT, @NAME@ in TEXT standing for the value timeline_values gives.
mapfile -t texts < <(grep -v '^#' tests/timeline_texts.txt)
# A text with its values filled in; with --pattern, a sed pattern that
# matches it with any numbers in their places.
filled() {
  local text=$2 name
  for name in $(grep -o '@[a-z_]*@' <<<"$text" | tr -d @); do
    if [ "$1" = --pattern ]; then
      text=${text//@$name@/[0-9][0-9]*}
    else
      text=${text//@$name@/$(sed -n "s/^$name=//p" <<<"$values")}
    fi
  done
  printf '%s' "$text"
}

if [ "$update" = --update ]; then
  # The timeline section's table, whole, as timeline_values --table prints it.
  table_file=$(mktemp) && "$build/tools/timeline/timeline_values" --table >"$table_file" &&
    temp=$(mktemp "$doc.XXXXXX") &&
    awk -v t="$table_file" '/^## /{s=($0=="## The timeline")} s&&/^\|/{if(!done){while((getline l<t)>0)print l;done=1};next} {print}' "$doc" >"$temp" &&
    chmod 644 "$temp" && mv "$temp" "$doc"
  rm -f "$table_file"
  for row in "${texts[@]}"; do
    pattern=$(filled --pattern "${row#*|}") value=$(filled --value "${row#*|}")
    rewrite "${row%%|*}" "s/${pattern//\//\\/}/${value//\//\\/}/"
  done
fi

# The timeline table: every row as timeline_values gives it. The values only
# for texts (the length in seconds) are left out of the table.
table=$(sed -n '/^## The timeline/,/^## /s/^| `\([a-z_]*\)` | \([0-9.]*\) |.*/\1=\2/p' "$doc")
[ -n "$table" ] || fail "$doc has no timeline table"
while IFS= read -r row; do
  [ -z "$row" ] && continue
  grep -qx "$row" <<<"$values" || fail "$doc: the timeline table says ${row/=/ = }; timeline.h gives $(grep "^${row%%=*}=" <<<"$values" || echo 'no such value')"
done <<<"$table"
while IFS= read -r value; do
  case ${value%%=*} in timeline_seconds | run_seconds | compared_stills | release_stills | scene_count | scene_starts | scene_sounds) continue ;; esac
  grep -q "^${value%%=*}=" <<<"$table" || fail "$doc: the timeline table lacks ${value%%=*}"
done <<<"$values"

# Whole, with each value's "what" from timeline.h's comment.
[ "$(awk '/^## /{s=($0=="## The timeline")} s&&/^\|/' "$doc")" = "$("$build/tools/timeline/timeline_values" --table)" ] ||
  fail "$doc: the timeline table is not timeline_values --table's (tests/docs_test.sh $build --update writes it)"

for row in "${texts[@]}"; do
  grep -qF -- "$(filled --value "${row#*|}")" "${row%%|*}" ||
    fail "${row%%|*} does not say \"$(filled --value "${row#*|}")\" (tests/docs_test.sh BUILD_DIR --update writes it)"
  # One line of its file has its shape, so that --update rewrites that one.
  pattern=$(filled --pattern "${row#*|}")
  [ "$(grep -c -- "$pattern" "${row%%|*}")" = 1 ] ||
    fail "${row%%|*}: $(grep -c -- "$pattern" "${row%%|*}") lines have the shape of \"${row#*|}\" (tests/timeline_texts.txt): make it one"
done

# "Adding a scene": the files it names exist (NAME stands for the new scene),
# and the names it gives are where it says.
steps=$(sed -n '/^## Adding a scene/,/^## /p' "$doc")
[ -n "$steps" ] || fail "$doc has no \"Adding a scene\" section"
for path in $(grep -o '`[^` ]*`' <<<"$steps" | tr -d '`' | grep -E '/|\.(h|cpp|txt)$' | grep -v NAME | sort -u); do
  [ -e "$path" ] || fail "$doc names $path, which does not exist"
done
while read -r name file; do
  grep -q "$name" <<<"$steps" || fail "$doc's steps do not mention $name"
  grep -q "$name" "$file" || fail "$doc says $name is in $file; it is not"
done <<'NAMES'
hand_over runtime/scene_table.h
as_at_start runtime/scene_table.h
scene_rows scenes/scenes.cpp
demo_scenes scenes/scenes.cpp
program_files data_files.h
drawn_by tools/assetgen/generators.h
composed_by tools/assetgen/generators.h
program_timings timeline.h
master_scene_sound tools/assetgen/music.h
scene_sound runtime/scene_sounds.h
load_display_picture runtime/picture.h
scene_end runtime/scene_table.h
scene_stage tests/harness.h
scene_opening scenes/opening/CMakeLists.txt
demo_scenes scenes/CMakeLists.txt
NAMES

# The glossary's names are the program's: each is in its code, not only in
# a comment (the sources read through the preprocessor, which takes the
# comments out and leaves the rest as it is).
glossary=$(sed -n '/^## Glossary/,/^## /s/^| `\([A-Za-z_0-9]*\)`.*/\1/p' "$doc")
[ -n "$glossary" ] || fail "$doc has no glossary"
code=$(find demo.cpp demo.h data_files.h runtime text scenes \( -name '*.h' -o -name '*.cpp' \) \
  -exec g++ -fpreprocessed -dD -E -P -w -x c++ {} \;) || fail "the program's sources cannot be read without their comments"
for name in $glossary; do
  grep -qw "$name" <<<"$code" || fail "$doc's glossary names $name, which the program's code does not use"
done

# Broken Markdown: a fenced block left open (it swallows the rest of the
# file), an indented code block with a sentence run onto its line (an inline
# code span in it) or followed at once by text (no blank line between), and
# a link or picture to no file.
for md in README.md BENCHMARKS.md docs/*.md; do
  while IFS= read -r broken; do
    fail "$broken"
  done < <(awk '
    /^```/ { fence = !fence; fence_line = FNR; next }
    fence { next }
    /^    / && (blank || code) {
      code = 1
      if ($0 ~ /`/) print FILENAME ":" FNR ": an inline code span on an indented code line (a sentence run onto it?)"
      next
    }
    {
      if (code && $0 != "") print FILENAME ":" FNR ": text right after an indented code block, with no blank line between"
      code = 0
      blank = $0 == ""
      line = $0
      while (match(line, /\]\([^)]+\)/)) {
        target = substr(line, RSTART + 2, RLENGTH - 3)
        line = substr(line, RSTART + RLENGTH)
        sub(/#.*/, "", target)
        if (target == "" || target ~ /^[a-z]+:/) continue
        dir = FILENAME
        sub(/[^\/]*$/, "", dir)
        if (system("test -e \"" dir target "\"") != 0) print FILENAME ":" FNR ": a link to " target ", which does not exist"
      }
    }
    END { if (fence) print FILENAME ":" fence_line ": a fenced code block that never closes" }' "$md")
done

# The build trees: the table's first four columns as tests/presets_table.cmake
# prints them from CMakePresets.json, its presets cmake --list-presets' own,
# and its last column exactly the scripts that name a preset of its row.
builds=docs/builds.md
rows=$(grep '^| `' "$builds")
expected=$(cmake -P tests/presets_table.cmake 2>&1) || fail "tests/presets_table.cmake failed: $expected"
differs=$(diff <(sed 's/[^|]*|$//' <<<"$rows") <(grep '^| `' <<<"$expected") | grep '^[<>]' | head -n 2)
[ -z "$differs" ] ||
  fail "$builds: the table is not CMakePresets.json's (cmake -P tests/presets_table.cmake prints its first four columns): $differs"
[ "$(cut -d'`' -f2 <<<"$rows")" = "$(cmake --list-presets 2>&1 | sed -n 's/^  "\([^"]*\)".*/\1/p')" ] ||
  fail "$builds: the table's presets are not those cmake --list-presets gives"
scripts=$(find . -name '*.sh' -not -path './build*' -not -path '*/node_modules/*' | sed 's|^\./||' | LC_ALL=C sort)
while IFS= read -r row; do
  names=$(cut -d'|' -f2,5 <<<"$row" | grep -o '`[^`]*`' | tr -d '`')
  said=$(cut -d'|' -f6 <<<"$row" | grep -o '`[^`]*\.sh`' | tr -d '`' | LC_ALL=C sort)
  using=$(for name in $names; do
    grep -lE -- "--preset $name([^a-z0-9-]|\$)" $scripts
  done | LC_ALL=C sort -u)
  [ "$said" = "$using" ] ||
    fail "$builds: the row of $(cut -d'`' -f2 <<<"$row") says it is used by $(echo $said); the scripts that name its presets are $(echo $using)"
done <<<"$rows"

# Every path, script, preset, CMake target and CMake option the docs name
# exists: a path (with a "/" or a file's extension, in backquotes) in the
# source tree unless it is the build's (build*/) or a placeholder's (in
# capitals); a preset (`--preset NAME`) in CMakePresets.json; a target
# (`--target NAME`) made by a CMake file; an option (`-DNAME=`) read by one.
named_docs=(README.md BENCHMARKS.md docs/*.md)
presets=$(sed -n 's/^ *"name": *"\([^"]*\)".*/\1/p' CMakePresets.json)
cmake_files=$(find . \( -name CMakeLists.txt -o -name '*.cmake' \) -not -path './build*' -not -path '*/node_modules/*')
targets=$(sed -n 's/^ *add_\(executable\|library\|custom_target\)( *\([A-Za-z0-9_]*\).*/\2/p' $cmake_files)
# The source tree's top-level folders and files: a path the docs give from one
# of them is the source's (any other is an output: an install, a release).
tops=$(find . -mindepth 1 -maxdepth 1 -not -name '.*' -not -name 'build*' -not -name node_modules | sed 's|^\./||')
for doc_file in "${named_docs[@]}"; do
  for path in $(grep -o '`[^` ]*`' "$doc_file" | tr -d '`' | sed 's|^\./||; s|[.,:;]$||' | grep -E '^[a-z][A-Za-z0-9_./-]*$' |
    grep -vE '[A-Z]{3}' | sort -u); do
    grep -qx "${path%%/*}" <<<"$tops" || continue
    [ "${path%%/*}" != "$path" ] || [[ $path == *.* ]] || continue
    [ -e "$path" ] || fail "$doc_file names $path, which does not exist"
  done
  for preset in $(grep -oE -- '--preset[ =][a-z0-9-]+' "$doc_file" | sed 's/--preset[ =]//' | sort -u); do
    grep -qx "$preset" <<<"$presets" || fail "$doc_file names the preset $preset, which CMakePresets.json lacks"
  done
  for target in $(grep -oE -- '--target [a-z0-9_]+' "$doc_file" | sed 's/--target //' | sort -u); do
    grep -qx "$target" <<<"$targets" || fail "$doc_file names the CMake target $target, which no CMake file makes"
  done
  for option in $(grep -oE -- '-D[A-Z][A-Z0-9_]+=' "$doc_file" | sed 's/^-D//; s/=$//' | sort -u); do
    case $option in CMAKE_*) continue ;; esac
    grep -qw "$option" $cmake_files || fail "$doc_file names the CMake option $option, which no CMake file reads"
  done
done

[ $failures -eq 0 ] && echo "docs_test: the docs agree with the source"
[ $failures -eq 0 ]
