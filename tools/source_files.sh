# shellcheck shell=bash
# Sourced: what the source in DIR holds, without what .gitignore keeps out of
# commits (builds, dist/, a release being made, node_modules) nor .git: the
# source as a checkout's commit holds it, where there is no git to ask.
#   source_files DIR   a tar of it on standard output
#   cpp_files DIR      its C++ files, each name ending in a NUL
#   script_files DIR   its shell scripts (by their name or their first line)
source_files() {
  (cd "$1" && tar --exclude='./build*' --exclude=./dist --exclude='./.dist.tmp-*' --exclude=./.git \
    --exclude=node_modules -cf - .)
}

source_files_find() { # DIR, find's tests
  local dir=$1
  shift
  (cd "$dir" && find . \( -path './build*' -o -path ./dist -o -path './.dist.tmp-*' -o -path ./.git \
    -o -name node_modules \) -prune -o -type f \( "$@" \) -print0 | LC_ALL=C sort -z)
}
cpp_files() { source_files_find "$1" -name '*.cpp' -o -name '*.h'; }
script_files() {
  local file
  while IFS= read -r -d '' file; do
    case $file in
      *.sh) printf '%s\0' "$file" ;;
      *) head -n1 "$1/$file" | grep -qE '^#!.*\b(ba)?sh\b' && printf '%s\0' "$file" ;;
    esac
  done < <(source_files_find "$1" -name '*.sh' -o -perm -u+x)
}
