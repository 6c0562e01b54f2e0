#!/usr/bin/env bash
# The Debian 11 root the portable Linux build is made in (platforms/linux/root.sh,
# cached): its glibc, 2.31, is the oldest the binary asks for. It holds the
# compiler and the headers of every library SDL2 loads at run time, which
# SDL2 must see when it is built to load them (without a -dev package it
# links the library directly, or leaves that back end out).
# Prints the root's folder (with --made, only if it is made: root.sh).
#   platforms/linux/build_root.sh [--made]
set -euo pipefail
cd "$(dirname "$0")/../.."
exec platforms/linux/root.sh "$@" bullseye build-essential cmake pkg-config \
  libx11-dev libxext-dev libxrandr-dev libxcursor-dev libxi-dev libxss-dev libxfixes-dev libxrender-dev \
  libxkbcommon-dev libwayland-dev wayland-protocols libegl-dev libgl-dev libgles-dev \
  libasound2-dev libpulse-dev libdbus-1-dev libudev-dev
