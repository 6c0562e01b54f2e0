#!/usr/bin/env bash
# One part of demo.exe's tests under Wine (tests/windows/CMakeLists.txt gives
# the part and the environment below):
#   stills        stills on a driven clock with SDL's dummy drivers, compared
#                 pixel for pixel with the native capture program's at the
#                 browser tests' readings (seed 1) and through the dissolve at
#                 another seed
#   faults        missing and broken data files: the native messages
#   double_click  started as a double-click starts it (double_click.cpp: no
#                 console, no standard handles): the messages in a message
#                 box and the native status
#   escape, close, alone
#                 played in real time in a window under Xvfb: the window
#                 comes up, Escape or closing the window ends it, and left
#                 alone it ends by itself at the timeline's end with frames at
#                 25 a second and both sounds at their moments (SDL's disk
#                 audio driver writes what the device plays)
#   double_click_played
#                 double-clicked with no options, a data file missing, played
#                 until its window is closed; then the message box
#   scale         at a display scale of 125 %, the window sized in points
#   x_gone        played in a window on an X server of its own, which is then
#                 ended: demo.exe ends with Xlib's message and status 1, as
#                 the native build does, its frame report written
# Every wait is a poll for what the program shows with a deadline.
#
# Environment: DEMO_FOLDER (the tree's demo/), DEMO_LAUNCHER
# (double_click.exe), WINEPREFIX (the "wine_prefix" fixture's),
# DEMO_XVFB_DISPLAY_FILE, DEMO_NATIVE_STILLS (the "native_stills" fixture's),
# CLOSE_WINDOW, CONSTANT_SOUNDS, TIMELINE_VALUES, DEMO_RUN_DIR (the native
# build's data), SCRATCH (this part's own folder, emptied first).
#   wine_test.sh PART
set -euo pipefail
part=${1:-}
fail() { echo "tests/windows/wine_test.sh $part: $*" >&2; exit 1; }
for v in DEMO_FOLDER DEMO_LAUNCHER WINEPREFIX DEMO_XVFB_DISPLAY_FILE DEMO_NATIVE_STILLS CLOSE_WINDOW CONSTANT_SOUNDS \
  TIMELINE_VALUES DEMO_RUN_DIR SCRATCH; do
  [ -n "${!v:-}" ] || fail "$v is not set (tests/windows/CMakeLists.txt sets it)"
done
[ -x "$DEMO_FOLDER/demo.exe" ] || fail "no $DEMO_FOLDER/demo.exe (the tree's build makes it)"
[ -s "$DEMO_XVFB_DISPLAY_FILE" ] || fail "no Xvfb display in $DEMO_XVFB_DISPLAY_FILE (the \"xvfb\" fixture starts it)"
. "$(dirname "$0")/../toolkit.sh"
. "$(dirname "$0")/../sdl2_runs.sh"
declare compared_stills last_frame opening_after paras_cue timeline_end
eval "$("$TIMELINE_VALUES")"

scratch=$SCRATCH
rm -rf "$scratch" && mkdir -p "$scratch"
# Every run has the display, so that the Wine session's desktop, whichever
# run starts it, is on Xvfb's screen.
DISPLAY=:$(head -n1 "$DEMO_XVFB_DISPLAY_FILE")
export DISPLAY WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine=/usr/lib/wine/wine64
exe=$DEMO_FOLDER/demo.exe

demo_pid='' launcher_pid=''
at_exit 'stop $demo_pid $launcher_pid'

# demo.exe and its data in a folder of their own, started from another one.
copy() { rm -rf "$1" && mkdir -p "$1" && cp -r "$DEMO_FOLDER/." "$1/"; }
headless() { (cd "$scratch" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy $wine "$@"); }
# Windows' C library ends each line written in text mode with CR LF.
unix_lines() { local f; for f in "$@"; do tr -d '\r' <"$f" >"$f.lf" && mv "$f.lf" "$f"; done; }

compare_stills() { # seed readings
  local seed=$1 readings=$2 dir=$scratch/stills-$1 native=$DEMO_NATIVE_STILLS/seed-$1
  [ -d "$native" ] || fail "no native stills at seed $seed in $native (the fixture native_stills)"
  mkdir -p "$dir/wine"
  headless "$exe" --still "$readings" --seed "$seed" --out-dir "$dir/wine" >"$dir/out" 2>"$dir/err" ||
    fail "stills at seed $seed: status $?: $(cat "$dir/err")"
  same_stills "$native" "$dir/wine" "$seed" "$readings" "$dir/err" || fail "$REPLY"
  echo "stills at seed $seed, $readings: 0 pixels differ"
}

broken=$scratch/broken
break_file() { # file how: a copy of demo.exe's folder in $broken with that file broken
  copy "$broken"
  case $2 in
    missing) rm "$broken/$1" ;;
    text) echo "not a picture" >"$broken/$1" ;;
    half) head -c $(($(stat -c %s "$broken/$1") / 2)) "$DEMO_RUN_DIR/$1" >"$broken/$1" ;;
    folder) rm "$broken/$1" && mkdir "$broken/$1" ;;
    sparse) truncate -s 3G "$broken/$1" ;;
  esac
}
fault() { # file how expected-stream expected-line
  mkdir -p "$scratch/out"
  break_file "$1" "$2"
  headless "$broken/demo.exe" --still "$last_frame" --seed 1 --out-dir "$scratch/out" >"$scratch/fault.out" 2>"$scratch/fault.err" ||
    fail "$1 $2: status $?"
  unix_lines "$scratch/fault.out" "$scratch/fault.err"
  grep -qxF "$4" "$scratch/fault.$3" ||
    fail "$1 $2: not \"$4\" on standard $3 but: $(cat "$scratch/fault.out" "$scratch/fault.err")"
}

# The launcher starts demo.exe as Explorer does and writes what the message
# box said ("box: LINE") and the exit status ("status: N") to its report.
winpath() { local p=${1//\//\\}; echo "Z:$p"; }
double_click() { # SDL's drivers (NAME=VALUE,...), demo.exe's folder, demo.exe's options
  local drivers
  IFS=, read -ra drivers <<<"$1"
  rm -f "$scratch/report"
  (cd "$scratch" && exec env "${drivers[@]}" $wine "$DEMO_LAUNCHER" "$(winpath "$scratch/report")" 120 \
    "$(winpath "$2/demo.exe")" "${@:3}") >"$scratch/launcher.out" 2>&1 &
  launcher_pid=$!
}
saw() { # what expected-status expected-box-text
  local status=0 want
  wait "$launcher_pid" || status=$?
  launcher_pid=''
  [ $status -eq 0 ] || fail "double-clicked, $1: the launcher ended with $status: $(cat "$scratch/report" "$scratch/launcher.out" 2>/dev/null)"
  unix_lines "$scratch/report"
  want=$( ([ -z "$3" ] || printf 'box: %s\n' "$3") && echo "status: $2")
  [ "$(cat "$scratch/report")" = "$want" ] ||
    fail "double-clicked, $1: the launcher saw \"$(cat "$scratch/report")\", not \"$want\""
}

# SDL2's software renderer: Xvfb has no graphics card, and Direct3D through
# Wine's OpenGL on Mesa's software rasteriser costs more than a frame's 40 ms.
# The glue says when each sound starts (DEMO_SOUND_LOG); SDL's disk driver
# writes what the device played. The two sounds are replaced by two constant
# levels (tests/sdl2_runs.sh).
played=$scratch/played
start_playing() {
  [ -d "$played" ] || { copy "$played" && "$CONSTANT_SOUNDS" "$played/data"; }
  rm -f "$scratch/audio.raw"
  (SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$scratch/audio.raw" DEMO_SOUND_LOG=1 \
    exec $wine "$played/demo.exe" "$@") >"$scratch/play.out" 2>"$scratch/play.err" &
  demo_pid=$!
  started=$(now_ms)
}
close_demo() { # what: sends the close message to the window found, waits for the end and status 0
  "$CLOSE_WINDOW" "$(head -n1 "$scratch/window")" || fail "$1: cannot send the close message"
  poll 10 toolkit_gone "$demo_pid" || fail "$1: the demo still runs 10 s after the close message"
  wait "$demo_pid" || fail "$1: status $?: $(cat "$scratch/play.err")"
  demo_pid=''
}

# The first window of a Wine session waits for Wine's desktop to start, before
# the demo's first frame. The prefix's server is persistent (the "wine_prefix"
# fixture): a window opened and closed first starts the desktop, which then
# stays for the run that is measured.
warm_desktop() {
  start_playing --window
  poll 60 find_window "$scratch/window" || fail "no window came up as Wine's desktop started: $(cat "$scratch/play.err")"
  close_demo "as Wine's desktop started"
}

play() { # alone|escape|close, demo.exe's options
  local mode=$1 status
  shift
  start_playing "$@"
  played_to_end "$mode" "$demo_pid" "$started" "$scratch" || fail "$mode: $REPLY"
  read -r shown ended status <<<"$REPLY"
  demo_pid=''
  unix_lines "$scratch/play.out" "$scratch/play.err"
  [ "$mode" = escape ] && xdotool keyup Escape
  [ "$status" -eq 0 ] || fail "$mode: status $status: $(cat "$scratch/play.err")"
  # The device played the first alone, then both mixed.
  heard_both "$scratch/audio.raw" || fail "$mode: the device did not play the first sound alone and then both"
  first=$(sed -n 's/^sound 0 starts at \([0-9]*\) ms$/\1/p' "$scratch/play.err")
  second=$(sed -n 's/^sound 1 starts at \([0-9]*\) ms$/\1/p' "$scratch/play.err")
}

# A fault row double-clicked: the native line in a message box, status 0.
dummy_drivers=SDL_VIDEODRIVER=dummy,SDL_AUDIODRIVER=dummy
double_clicked_fault() { # file how stream line
  break_file "$1" "$2"
  double_click "$dummy_drivers" "$broken" --still "$last_frame" --seed 1 --out-dir "$scratch/out"
  saw "$1 $2" 0 "$4"
}

case $part in
  stills)
    for seed in $(still_seeds); do compare_stills "$seed" "$compared_stills"; done ;;
  faults)
    fault_rows fault
    echo "missing and broken data files: the native messages" ;;
  double_click)
    mkdir -p "$scratch/out"
    fault_rows double_clicked_fault
    copy "$broken"
    double_click "$dummy_drivers" "$broken" --still "$last_frame" --seed 1 --out-dir "$scratch/out"
    saw "good data" 0 ""
    double_click "$dummy_drivers" "$broken" --bogus
    saw "an unknown option" 2 "demo: unknown option \"--bogus\" (demo --help lists the options)"
    echo "double-clicked: the native messages in a message box, the native statuses; none with good data" ;;
  escape)
    play escape
    echo "played full screen, Escape: the window after $shown ms, ended with 0 $ended ms after the key" ;;
  close)
    play close --window
    echo "played in a window, closed: ended with 0 $ended ms after the close message" ;;
  alone)
    warm_desktop
    play alone
    check_alone "$first" "$second" "$scratch/play.out" "$opening_after" "$paras_cue" "$timeline_end" ||
      fail "alone: $REPLY: $(cat "$scratch/play.err")"
    read -r reports good average min max last <<<"$REPLY"
    echo "played full screen, left alone: the window after $shown ms; $average frames a second ($min to $max," \
      "$good of $reports seconds at 24 or more); sounds at $first and $second ms; ended by itself with 0 at $last s on its clock" ;;
  double_click_played)
    # With no options, as a user starts it: played full screen, with the
    # music missing, until its window is closed; then the message box.
    file=data/sample.ogg how=missing
    fault_line "$file" "$how" && line=$REPLY
    break_file "$file" "$how"
    double_click SDL_RENDER_DRIVER=software,SDL_AUDIODRIVER=dummy "$broken"
    poll 60 find_window "$scratch/window" || fail "double-clicked and played: no window came up: $(cat "$scratch/launcher.out")"
    "$CLOSE_WINDOW" "$(head -n1 "$scratch/window")" || fail "cannot send the close message"
    saw "played, $file $how" 0 "$line"
    echo "double-clicked and played, $file $how: its window closed, then the message box, and status 0" ;;
  scale)
    # At a display scale of 125 % (120 DPI, read as a Wine session starts),
    # the window is sized in points: 800 x 600 points are 1000 x 750 pixels.
    # The prefix's session is restarted at 120 DPI, and at the end at the
    # default again, for the tests after this one.
    session() { # the LogPixels reg command: run it, then a new persistent session
      $wine reg "$@" >/dev/null 2>&1 || fail "cannot change Wine's display scale: reg $*"
      /usr/lib/wine/wineserver -k 2>/dev/null || true
      # A server that lasts must not hold CTest's streams.
      /usr/lib/wine/wineserver -p </dev/null >"$scratch/wineserver.log" 2>&1 ||
        fail "wineserver did not start again: $(cat "$scratch/wineserver.log")"
    }
    session add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 120 /f
    at_exit 'session delete "HKCU\Control Panel\Desktop" /v LogPixels /f'
    start_playing --window
    poll 60 find_window "$scratch/window" || fail "no window came up: $(cat "$scratch/play.err")"
    size=$(xwininfo -id "$(head -n1 "$scratch/window")" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')
    close_demo "at 125 %"
    [ "$size" = 1000x750 ] || fail "the window is $size pixels, not 1000x750"
    echo "at a display scale of 125 %: the window is $size pixels" ;;
  x_gone)
    at_exit 'screen_stop "$scratch/x"'
    screen_start "$scratch/x" 800x600 || fail "no X server of its own"
    start_playing --window
    poll 60 find_window "$scratch/window" || fail "no window came up: $(cat "$scratch/play.err")"
    running() { kill -0 "$demo_pid" 2>/dev/null; }
    reported() { grep -cvx moi "$scratch/play.out" || true; }
    three_reports() { ! running || [ "$(reported)" -ge 6 ]; }
    poll 60 three_reports || fail "$(reported) lines of the frame report in the output 60 s into the run"
    running || fail "demo.exe ended before three frame reports reached its output as it ran: $(cat "$scratch/play.err")"
    screen_stop "$scratch/x"
    poll 10 toolkit_gone "$demo_pid" || fail "demo.exe still runs 10 s after its X server ended"
    status=0
    wait "$demo_pid" || status=$?
    demo_pid=''
    unix_lines "$scratch/play.out" "$scratch/play.err"
    [ $status -eq 1 ] || fail "status $status after the X server ended, not 1: $(cat "$scratch/play.err")"
    grep -q '^X connection to :[0-9]* broken' "$scratch/play.err" || fail "no word of the X server's end: $(cat "$scratch/play.err")"
    lines=$(grep -cvx moi "$scratch/play.out")
    grep -vx moi "$scratch/play.out" | grep -qvx '[0-9]*' && fail "the frame report holds other lines: $(cat "$scratch/play.out")"
    echo "the X server ended: status 1 with Xlib's message, $lines lines of the frame report written" ;;
  *) fail "usage: wine_test.sh stills|faults|double_click|escape|close|alone|double_click_played|scale|x_gone" ;;
esac
