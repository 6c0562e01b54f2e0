#!/usr/bin/env bash
# demo.exe under Wine: builds it (windows.sh), then
# - stills on a driven clock with SDL's dummy drivers, compared pixel for
#   pixel with the native capture program's at the browser tests' readings
#   (seed 1) and through the dissolve at another seed;
# - the program played in real time in a window under Xvfb: the window comes
#   up, frames come at 25 a second, both sounds start at their moments (SDL's
#   disk audio driver writes what the device plays), Escape or closing the
#   window ends it, and left alone it ends by itself at the timeline's end;
# - missing and broken data files: the native messages;
# - its resources (icon, version information, manifest: resources.py);
# - started as a double-click starts it (double_click.cpp: no console, no
#   standard handles), the messages in a message box and the native status.
# Every wait is a poll for what the program shows with a deadline.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
fail() { echo "tests/windows/run.sh: $*" >&2; exit 1; }

./windows.sh
eval "$(build/tools/timeline/timeline_values)"
cmake --build build -j"$(nproc)" --target capture close_window >/dev/null
cmake --build build-windows --target double_click >/dev/null
exe=build-windows/demo/demo.exe
size=$(stat -c %s $exe)
[ "$size" -le $((3 * 1024 * 1024)) ] || fail "$exe is $size bytes, over 3 MB"
tests/windows/resources.py $exe . >/dev/null || fail "$exe's resources: see above"
echo "resources: the icon, the version information and the manifest"

scratch=$(mktemp -d)
xvfb_pid= wm_pid= demo_pid= launcher_pid=
# Under set -e a failing kill or wait (a process already gone) would end the
# trap and turn a passed run into a failed one: each is allowed to fail.
cleanup() {
  local pid
  for pid in $demo_pid $launcher_pid $wm_pid $xvfb_pid; do kill "$pid" 2>/dev/null || true; done
  for pid in $demo_pid $launcher_pid $xvfb_pid; do wait "$pid" 2>/dev/null || true; done
  WINEPREFIX=$scratch/wine /usr/lib/wine/wineserver -k 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
trap "exit 1" TERM INT HUP
. tests/poll.sh
. tests/sdl2_runs.sh

export WINEPREFIX=$scratch/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine=/usr/lib/wine/wine64
start=$(now_ms)
$wine wineboot -i >/dev/null 2>&1 || fail "wine could not set up its prefix"
echo "a Wine prefix in $(( ($(now_ms) - start) / 1000 )) s"

# demo.exe and its data in a folder of their own, started from another one.
copy() { rm -rf "$1" && mkdir -p "$1" && cp -r build-windows/demo/. "$1/"; }
headless() { (cd "$scratch" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy $wine "$@"); }
# Windows' C library ends each line written in text mode with CR LF.
unix_lines() { local f; for f in "$@"; do tr -d '\r' <"$f" >"$f.lf" && mv "$f.lf" "$f"; done; }

# --- Stills ---
compare_stills() { # seed readings
  local seed=$1 readings=$2 dir=$scratch/stills-$1 ms n
  mkdir -p "$dir/native" "$dir/wine"
  build/capture --still "$readings" --out-dir "$dir/native" --data build/run --seed "$seed" >/dev/null 2>"$dir/capture.err" ||
    fail "the native stills at seed $seed: $(cat "$dir/capture.err")"
  headless "$root/$exe" --still "$readings" --seed "$seed" --out-dir "$dir/wine" >"$dir/out" 2>"$dir/err" ||
    fail "stills at seed $seed: status $?: $(cat "$dir/err")"
  for ms in ${readings//,/ }; do
    local name=still-$(printf %05d "$ms").png
    [ -f "$dir/wine/$name" ] || fail "no $name at seed $seed: $(cat "$dir/err")"
    n=$(compare -metric AE "$dir/native/$name" "$dir/wine/$name" null: 2>&1) || true
    [ "$n" = 0 ] || fail "$name at seed $seed: $n pixels differ from the native capture's"
  done
  echo "stills at seed $seed, $readings: 0 pixels differ"
}
all_stills

# --- Missing and broken data files: the native messages ---
broken=$scratch/broken
break_file() { # file how: a copy of demo.exe's folder in $broken with that file broken
  copy "$broken"
  case $2 in
    missing) rm "$broken/$1" ;;
    text) echo "not a picture" >"$broken/$1" ;;
    half) head -c $(($(stat -c %s "$broken/$1") / 2)) "build/run/$1" >"$broken/$1" ;;
  esac
}
mkdir -p "$scratch/out"
fault() { # file how expected-stream expected-line
  break_file "$1" "$2"
  headless "$broken/demo.exe" --still 20000 --seed 1 --out-dir "$scratch/out" >"$scratch/fault.out" 2>"$scratch/fault.err" ||
    fail "$1 $2: status $?"
  unix_lines "$scratch/fault.out" "$scratch/fault.err"
  grep -qxF "$4" "$scratch/fault.$3" ||
    fail "$1 $2: not \"$4\" on standard $3 but: $(cat "$scratch/fault.out" "$scratch/fault.err")"
}
all_faults
echo "missing and broken data files: the native messages"

# --- Played in real time, in a window under Xvfb ---
# The headless runs' Wine session has a desktop without a display: it is
# ended, so that the next one starts on Xvfb's.
/usr/lib/wine/wineserver -k 2>/dev/null || true
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.err" &
xvfb_pid=$!
poll 10 test -s "$scratch/display" || fail "Xvfb did not start: $(cat "$scratch/xvfb.err")"
export DISPLAY=:$(head -n1 "$scratch/display")
# A window manager, as a desktop has: without one, Wine waits seconds for
# the full-screen window's placement.
evilwm >/dev/null 2>&1 &
wm_pid=$!

# --- Double-clicked: no console, no standard handles ---
# The launcher starts demo.exe as Explorer does and writes what the message
# box said ("box: LINE") and the exit status ("status: N") to its report.
launcher=$root/build-windows/platforms/windows/double_click.exe
winpath() { local p=${1//\//\\}; echo "Z:$p"; }
launcher_pid=
double_click() { # demo.exe-folder, demo.exe's options; SDL's drivers from $drivers
  rm -f "$scratch/report"
  (cd "$scratch" && exec env $drivers $wine "$launcher" "$(winpath "$scratch/report")" 120 \
    "$(winpath "$1/demo.exe")" "${@:2}") >"$scratch/launcher.out" 2>&1 &
  launcher_pid=$!
}
saw() { # what expected-status expected-box-text
  local status=0 want
  wait "$launcher_pid" || status=$?
  launcher_pid=
  [ $status -eq 0 ] || fail "double-clicked, $1: the launcher ended with $status: $(cat "$scratch/report" "$scratch/launcher.out" 2>/dev/null)"
  unix_lines "$scratch/report"
  want=$( ([ -z "$3" ] || printf 'box: %s\n' "$3") && echo "status: $2")
  [ "$(cat "$scratch/report")" = "$want" ] ||
    fail "double-clicked, $1: the launcher saw \"$(cat "$scratch/report")\", not \"$want\""
}
drivers="SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy"
stills=(--still 20000 --seed 1 --out-dir "$scratch/out")
for row in "${fault_rows[@]}"; do
  IFS='|' read -r file how stream line <<<"$row"
  break_file "$file" "$how"
  double_click "$broken" "${stills[@]}"
  saw "$file $how" 0 "$line"
done
copy "$broken"
double_click "$broken" "${stills[@]}"
saw "good data" 0 ""
double_click "$broken" --bogus
saw "an unknown option" 2 "demo: unknown option \"--bogus\" (demo --help lists the options)"
echo "double-clicked: the native messages in a message box, the native statuses; none with good data"

# The two sounds replaced by two constant levels (tests/sdl2_runs.sh).
played=$scratch/played
copy "$played"
constant_sounds "$played/data"

# SDL2's software renderer: Xvfb has no graphics card, and Direct3D through
# Wine's OpenGL on Mesa's software rasteriser costs more than a frame's 40 ms.
# The glue says when each sound starts (DEMO_SOUND_LOG); SDL's disk driver
# writes what the device played.
start_playing() {
  rm -f "$scratch/audio.raw"
  (SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$scratch/audio.raw" DEMO_SOUND_LOG=1 \
    exec $wine "$played/demo.exe" "$@") >"$scratch/play.out" 2>"$scratch/play.err" &
  demo_pid=$!
  started=$(now_ms)
}
play() { # alone|escape|close, demo.exe's options
  local mode=$1 ask= limit status=0
  shift
  running() { kill -0 "$demo_pid" 2>/dev/null; }
  window() { xdotool search --onlyvisible --name '^demo$' >"$scratch/window" 2>/dev/null; }
  start_playing "$@"
  poll 60 window || fail "$mode: no window came up: $(cat "$scratch/play.err")"
  shown=$(($(now_ms) - started))
  case $mode in
    alone) limit=150 ;;
    *)
      # Asked to end once the opening scene's sound has started.
      second_sound() { ! running || grep -q '^sound 1 starts' "$scratch/play.err"; }
      poll 60 second_sound || fail "$mode: the second sound did not start within 60 s"
      running || fail "$mode: the demo ended before it was asked to"
      local w
      w=$(head -n1 "$scratch/window")
      if [ "$mode" = escape ]; then
        xdotool windowfocus --sync "$w" keydown Escape
      else
        build/tests/window/close_window "$w" || fail "cannot send the close message"
      fi
      ask=$(now_ms)
      limit=10 ;;
  esac
  gone() { ! running; }
  poll $limit gone || fail "$mode: the demo still runs $limit s after $([ -n "$ask" ] && echo "it was asked to end" || echo "its start")"
  ended=$(($(now_ms) - ${ask:-$started}))
  wait "$demo_pid" || status=$?
  demo_pid=
  unix_lines "$scratch/play.out" "$scratch/play.err"
  [ "$mode" = escape ] && xdotool keyup Escape
  [ $status -eq 0 ] || fail "$mode: status $status: $(cat "$scratch/play.err")"
  # The device played the first alone, then both mixed.
  heard_both "$scratch/audio.raw" || fail "$mode: the device did not play the first sound alone and then both"
  first=$(sed -n 's/^sound 0 starts at \([0-9]*\) ms$/\1/p' "$scratch/play.err")
  second=$(sed -n 's/^sound 1 starts at \([0-9]*\) ms$/\1/p' "$scratch/play.err")
}

# The first window of a Wine session waits for Wine's desktop to start,
# before the demo's first frame: the runs ended early go first, the run left
# alone, whose moments are checked, last.
play escape
echo "played full screen, Escape: the window after $shown ms, ended with 0 $ended ms after the key"
play close --window
echo "played in a window, closed: ended with 0 $ended ms after the close message"

play alone
check_alone
echo "played full screen, left alone: the window after $shown ms; $average frames a second ($min to $max," \
  "$good of $reports seconds at 24 or more); sounds at $first and $second ms; ended by itself with 0 at $last s on its clock"

# Double-clicked with no options, as a user starts it: played full screen,
# with a data file missing, until its window is closed; then the message box.
IFS='|' read -r file how stream line <<<"${fault_rows[3]}"
break_file "$file" "$how"
drivers="SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy"
double_click "$broken"
demo_window() { xdotool search --onlyvisible --name '^demo$' >"$scratch/window" 2>/dev/null; }
poll 60 demo_window || fail "double-clicked and played: no window came up: $(cat "$scratch/launcher.out")"
build/tests/window/close_window "$(head -n1 "$scratch/window")" || fail "cannot send the close message"
saw "played, $file $how" 0 "$line"
echo "double-clicked and played, $file $how: its window closed, then the message box, and status 0"

# At a display scale of 125 % (120 DPI, read as a Wine session starts), the
# window is sized in points: 800 x 600 points are 1000 x 750 pixels.
$wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 120 /f >/dev/null 2>&1 ||
  fail "cannot set Wine's display scale"
/usr/lib/wine/wineserver -k 2>/dev/null || true
start_playing --window
poll 60 demo_window || fail "at 125 %: no window came up: $(cat "$scratch/play.err")"
w=$(head -n1 "$scratch/window")
size=$(xwininfo -id "$w" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')
build/tests/window/close_window "$w" || fail "cannot send the close message"
demo_gone() { ! kill -0 "$demo_pid" 2>/dev/null; }
poll 10 demo_gone || fail "at 125 %: the demo still runs 10 s after the close message"
wait "$demo_pid" || fail "at 125 %: status $?: $(cat "$scratch/play.err")"
demo_pid=
[ "$size" = 1000x750 ] || fail "at 125 %: the window is $size pixels, not 1000x750"
echo "at a display scale of 125 %: the window is $size pixels"
