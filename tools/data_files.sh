#!/bin/sh
# Prints the demo's data files, one path a line, as data_files.h lists them,
# then as each ROWS header names them (the timeline-trial tree's
# tests/trial/trial_data_files.h), each a path from the source tree's top.
#   tools/data_files.sh [ROWS ...]
top=$(dirname "$0")/..
for rows in data_files.h "$@"; do
  sed -n 's/^const char [a-z_]*\[\] = "\([^"]*\)";$/\1/p' "$top/$rows" || exit 1
done
