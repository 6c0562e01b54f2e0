#!/usr/bin/env bash
# Copies the demo's data files (tools/data_files.sh) from one folder into
# another, keeping their paths: font.png and data/.
#   tools/copy_data.sh FROM TO
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: tools/copy_data.sh FROM TO" >&2; exit 2; }
from=$1 to=$2
# Listed first, so that a failing list fails the copy.
files=$("$(dirname "$0")/data_files.sh")
for f in $files; do
  mkdir -p "$(dirname "$to/$f")"
  cp "$from/$f" "$to/$f"
done
