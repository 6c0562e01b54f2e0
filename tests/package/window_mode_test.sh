#!/usr/bin/env bash
# `demo --window` through the installed launcher on the 1024x768 Xvfb screen
# of the "xvfb" fixture, with a window manager (evilwm, which honours
# full-screen requests): an 800x600 window, the scene drawn in it, ended by
# Escape with status 0. Then `demo` without arguments on the same screen:
# full screen as always, its window the screen's size (sdl12-compat scales
# the 800x600 surface into the desktop's mode). Without a window manager both
# would stay 800x600.
#
# usage: window_mode_test.sh BUILD_DIR SOURCE_DIR XVFB_DISPLAY_FILE
# Waits are polls with a bounded timeout: this runs a real-time program.
set -uo pipefail
build=$1 source_dir=$2 display_file=$3

fail() { echo "window_mode_test: $*" >&2; exit 1; }
. "$source_dir/tests/toolkit.sh"
# What the test needs: tools/install-deps.sh test installs it.
for tool in xdotool import xprop; do
  command -v $tool >/dev/null || fail "$tool is missing (tools/install-deps.sh test installs it)"
done

scratch window-mode-test || fail "no scratch folder"
work=$REPLY
demo_pid=''
at_exit 'wm_stop "$work"'
at_exit 'stop $demo_pid'
export MAGICK_THREAD_LIMIT=1 # each ImageMagick start is slow on a busy machine

cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 ||
  fail "cmake --install failed: $(tail -n 5 "$work/install.log")"

[ -s "$display_file" ] || fail "no Xvfb screen: $display_file is missing (the xvfb fixture's)"
DISPLAY=:$(head -n1 "$display_file")
export DISPLAY
# SDL looks for the window manager once, as it starts: a program started
# before the manager has announced itself takes the screen for one without,
# and its forced focus then races the manager's reparenting (BadMatch).
wm_start "$work" || fail "no window manager"

# play EXPECTED_SIZE ARGS...: starts the launcher, waits for its window to be
# shown at EXPECTED_SIZE with a scene in it, ends it with Escape.
play() {
  local size=$1; shift
  (cd "$work" && SDL_AUDIODRIVER=dummy exec "$work/prefix/bin/demo" "$@") >"$work/out" 2>"$work/err" &
  demo_pid=$!
  # The program's own window, by its process id (the launcher execs it).
  shown() {
    window=$(xdotool search --onlyvisible --pid "$demo_pid" 2>/dev/null | tail -n 1)
    [ -n "$window" ] && eval "$(xdotool getwindowgeometry --shell "$window")" && [ "${WIDTH}x${HEIGHT}" = "$size" ]
  }
  poll 60 shown || fail "demo $*: no $size window came up ($(xdotool getwindowgeometry "$window" 2>/dev/null |
                        tr -s ' \n' ' ')) $(cat "$work/err")"
  geometry=$(xdotool getwindowgeometry "$window" | tr -s ' \n' ' ')
  # The opening scene draws from 2 s on; its picture must show in the window.
  lit() {
    shown && import -window "$window" "$work/shot.png" 2>/dev/null &&
      awk -v m="$(convert "$work/shot.png" -format '%[fx:mean]' info:)" 'BEGIN { exit !(m > 0.05) }'
  }
  poll 60 lit || fail "demo $*: the window stays dark"
  [ "$(identify -format '%wx%h' "$work/shot.png")" = "$size" ] || fail "demo $*: the shot is not $size"
  timeout 5 xdotool windowfocus --sync "$window" keydown Escape 2>/dev/null
  gone() { ! kill -0 "$demo_pid" 2>/dev/null; }
  poll 10 gone || fail "demo $*: still runs 10 s after Escape"
  wait "$demo_pid"; local status=$?
  demo_pid=''
  timeout 5 xdotool keyup Escape 2>/dev/null
  [ $status -eq 0 ] || fail "demo $*: ended with status $status: $(cat "$work/err")"
  echo "window_mode_test: demo $*: $geometry"
}

play 800x600 --window
play 1024x768
