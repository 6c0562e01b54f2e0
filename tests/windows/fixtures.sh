#!/usr/bin/env bash
# The Wine stage's fixtures (tests/windows/CMakeLists.txt), on the "xvfb"
# fixture's screen:
#   fixtures.sh prefix start|stop DIR DISPLAY_FILE
#       a Wine prefix in WINEPREFIX (the environment's) with a persistent
#       server, so that one session (and its desktop, on the screen) lasts
#       from test to test; stop ends its server and every Wine process of it
#   fixtures.sh wm start|stop DIR DISPLAY_FILE
#       a window manager, as a desktop has: without one, Wine waits seconds
#       for a full-screen window's placement
# Nothing started keeps CTest's streams: each writes to a file in DIR.
set -euo pipefail
. "$(dirname "$0")/../toolkit.sh"
what=${1:-} how=${2:-} dir=${3:-} display_file=${4:-}
fail() { echo "tests/windows/fixtures.sh $what $how: $*" >&2; exit 1; }
[ -n "$display_file" ] || fail "usage: fixtures.sh prefix|wm start|stop DIR DISPLAY_FILE"
[ -n "${WINEPREFIX:-}" ] || fail "WINEPREFIX is not set (tests/windows/CMakeLists.txt sets it)"
[ -s "$display_file" ] || fail "no Xvfb display in $display_file (the \"xvfb\" fixture starts it)"
DISPLAY=:$(head -n1 "$display_file")
export DISPLAY WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$dir"

case $what/$how in
  prefix/start)
    /usr/lib/wine/wineserver -k 2>/dev/null || true
    rm -rf "$WINEPREFIX" && mkdir -p "$WINEPREFIX"
    start=$(now_ms)
    /usr/lib/wine/wineserver -p </dev/null >"$dir/wineserver.log" 2>&1 || fail "wineserver did not start: $(cat "$dir/wineserver.log")"
    /usr/lib/wine/wine64 wineboot -i </dev/null >"$dir/wineboot.log" 2>&1 ||
      fail "wine could not set up its prefix: $(cat "$dir/wineboot.log")"
    echo "a Wine prefix in $WINEPREFIX in $((($(now_ms) - start) / 1000)) s"
    ;;
  prefix/stop) /usr/lib/wine/wineserver -k 2>/dev/null || true ;;
  wm/start) wm_start "$dir" || exit 1 ;;
  wm/stop) wm_stop "$dir" ;;
  *) fail "usage: fixtures.sh prefix|wm start|stop DIR DISPLAY_FILE" ;;
esac
