#!/usr/bin/env bash
# Two releases of the same commit, as two machines would make them, hold the
# same bytes in every file of dist/: ./release.sh run in two clones in
# folders of other names and depths, the second with ccache off (every
# object compiled anew, so an object that differs from build to build shows)
# and with another home folder, umask, time zone and locale. The caches of
# what the builds stand on (SDL2 for Windows and for the portable build, the
# Debian roots: ~/.cache/demo) are shared, as the Debian packages are. Both
# run on this machine, so the video's bytes are comparable too (x264's stream
# differs between kinds of CPU: docs/release.md). A stage of ./test.sh, not a
# CTest test: it builds trees of its own.
#
# usage: tests/package/reproducible_test.sh SOURCE_DIR
set -uo pipefail
[ $# -eq 1 ] || { echo "usage: tests/package/reproducible_test.sh SOURCE_DIR" >&2; exit 2; }
source=$(cd "$1" && pwd)

fail() { echo "reproducible_test: $*" >&2; exit 1; }
work=$(mktemp -d /tmp/reproducible-test-XXXXXX)
trap 'rm -rf "$work"' EXIT
trap "exit 1" TERM INT HUP
cache=${XDG_CACHE_HOME:-$HOME/.cache}

# A clone of the last commit; without git, the folder's files as a
# checkout has them (tools/source_files.sh).
clone() {
  if git -C "$source" rev-parse --git-dir >/dev/null 2>&1; then
    [ -z "$(git -C "$source" status --porcelain --untracked-files=no)" ] ||
      echo "reproducible_test: the releases are the last commit's; the changes not committed are not in them" >&2
    git clone -q --no-hardlinks "$source" "$1"
  else
    mkdir -p "$1" && (. "$source/tools/source_files.sh" && source_files "$source") | tar -xf - -C "$1"
  fi
}

# release DIR ENV...: ./release.sh in a clone at DIR with ENV, its log beside it.
release() {
  local dir=$1
  shift
  clone "$dir" || fail "cannot clone $source into $dir"
  (cd "$dir" && env "$@" ./release.sh) >"$dir.log" 2>&1 || fail "./release.sh in $dir failed: $(tail -n 20 "$dir.log")"
}
a=$work/one/demo b=$work/two/deeper/another-name
mkdir -p "$work/one" "$work/two/deeper" "$work/home"
start=$SECONDS
release "$a"
first=$((SECONDS - start))
release "$b" HOME="$work/home" XDG_CACHE_HOME="$cache" CCACHE_DISABLE=1 TZ=Pacific/Chatham LC_ALL=C.UTF-8 \
  bash -c 'umask 077 && exec "$@"' bash
second=$((SECONDS - start - first))

# On a difference: each file that differs, and for an archive which of its
# members differ, by listing (owner, mode, time) or by bytes.
members() { # archive folder: unpacked into folder, its listing in folder.list
  mkdir -p "$2"
  case $1 in
    *.deb) (cd "$2" && ar x "$1" && for t in *.tar.*; do mkdir "${t%%.*}" && tar -xf "$t" -C "${t%%.*}"; done) &&
      (cd "$2" && for t in *.tar.*; do tar --full-time -tvf "$t"; done) >"$2.list" ;;
    *.zip) unzip -q "$1" -d "$2" && unzip -Zl "$1" | tail -n +2 >"$2.list" ;;
    *.tar.gz) tar -xf "$1" -C "$2" && tar --full-time -tvzf "$1" >"$2.list" ;;
  esac
}
report=
for f in $(cd "$a/dist" && ls); do
  [ -f "$b/dist/$f" ] || { report+="$f is only in the first release. "; continue; }
  cmp -s "$a/dist/$f" "$b/dist/$f" && continue
  report+="$f differs. "
  case $f in
    *.deb | *.zip | *.tar.gz)
      members "$a/dist/$f" "$work/x1/$f" && members "$b/dist/$f" "$work/x2/$f" || continue
      report+="Listing: $(diff "$work/x1/$f.list" "$work/x2/$f.list" | head -n 6 | tr '\n' ' ') "
      report+="Bytes: $(diff -rq "$work/x1/$f" "$work/x2/$f" | head -n 6 | tr '\n' ' ') " ;;
  esac
done
for f in $(cd "$b/dist" && ls); do
  [ -f "$a/dist/$f" ] || report+="$f is only in the second release. "
done
[ -z "$report" ] || fail "the two releases differ: $report"
echo "reproducible_test: the $(ls "$a/dist" | wc -l) files of dist/ the same from $a ($first s) and $b" \
     "(ccache off, another HOME, umask, time zone and locale: $second s): $(cd "$a/dist" && ls | tr '\n' ' ')"
