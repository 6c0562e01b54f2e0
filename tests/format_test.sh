#!/usr/bin/env bash
# The source as its formatter and linter want it:
#   format_test.sh cpp SOURCE_DIR      every C++ file as clang-format writes it
#                                      (.clang-format; tools/format.sh writes them so)
#   format_test.sh scripts SOURCE_DIR  every shell script clean of shellcheck's
#                                      warnings and errors
# Each file that is not is named, with what the tool said of it.
set -euo pipefail
what=${1:-} source=${2:-}
fail() { echo "tests/format_test.sh $what: $*" >&2; exit 1; }
[ -n "$source" ] || fail "usage: format_test.sh cpp|scripts SOURCE_DIR"
. "$source/tools/source_files.sh"
cd "$source"
case $what in
  cpp)
    command -v clang-format >/dev/null || fail "clang-format is missing (tools/install-deps.sh test installs it)"
    mapfile -d '' files < <(cpp_files .)
    [ ${#files[@]} -gt 0 ] || fail "no C++ files in $source"
    clang-format --dry-run -Werror "${files[@]}" ||
      fail "the files above are not as clang-format writes them: tools/format.sh formats them"
    echo "format_test: ${#files[@]} C++ files as clang-format writes them" ;;
  scripts)
    command -v shellcheck >/dev/null || fail "shellcheck is missing (tools/install-deps.sh test installs it)"
    mapfile -d '' files < <(script_files .)
    [ ${#files[@]} -gt 0 ] || fail "no scripts in $source"
    shellcheck -S warning "${files[@]}" || fail "shellcheck warns of the scripts above"
    echo "format_test: ${#files[@]} scripts clean of shellcheck's warnings" ;;
  *) fail "usage: format_test.sh cpp|scripts SOURCE_DIR" ;;
esac
