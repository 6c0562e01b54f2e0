#!/usr/bin/env bash
# Formats every C++ file of the source in place with clang-format, as
# .clang-format says (what ctest -R format_cpp checks).
#   tools/format.sh
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "tools/format.sh: clang-format is missing (tools/install-deps.sh test installs it)" >&2; exit 1; }
. tools/source_files.sh
cpp_files . | xargs -0 clang-format -i
