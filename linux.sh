#!/usr/bin/env bash
# The demo for every Linux: installs what it needs, builds the art, music and
# icon natively (the "default" preset), then build-linux/demo/ in a Debian 11
# root (platforms/linux/build.sh): demo, which needs only glibc 2.31's own
# libraries, with its data, README.txt, LICENSE and a desktop entry beside
# it. Copy that folder to any Linux machine and run ./demo. Needs no root
# beyond installing packages (the roots: platforms/linux/root.sh).
#   ./linux.sh
set -euo pipefail
cd "$(dirname "$0")"
[ $# -eq 0 ] || { echo "usage: ./linux.sh" >&2; exit 2; }

tools/install-deps.sh linux
. tools/logged.sh
logged "configuring the native build" cmake --preset default
logged "building the art, music and icon" cmake --build build -j"$(nproc)" --target assets package_files timeline_values
exec platforms/linux/build.sh build
