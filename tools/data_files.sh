#!/bin/sh
# Prints the demo's data files, one path a line, as data_files.h lists them.
exec sed -n 's/^const char [a-z_]*\[\] = "\([^"]*\)";$/\1/p' "$(dirname "$0")/../data_files.h"
