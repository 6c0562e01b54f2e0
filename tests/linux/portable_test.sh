#!/usr/bin/env bash
# One part of the portable Linux build's tests (tests/linux/CMakeLists.txt
# makes a CTest test of each), on the tree's demo/, in a minimal Debian root
# that holds no SDL (the fixture linux_root_NAME; its folder is in the file
# ROOT_FILE), entered with in_root (platforms/linux/in_root.sh), as root or
# not.
#   portable_test.sh links
#       at most 3 MB, needing only glibc's own libraries up to GLIBC_2.31
#   portable_test.sh options ROOT_FILE
#       the help, and what it refuses, with their statuses
#   portable_test.sh stills|faults ROOT_FILE
#       stills on a driven clock with SDL's dummy drivers, compared pixel for
#       pixel with the native capture's (the fixture native_stills);
#       missing and broken data files: the native messages
#   portable_test.sh alone|escape|close ROOT_FILE
#       played in real time on the Xvfb screen (the fixture xvfb), with no
#       window manager: left alone, with both sounds on their marks at 25
#       frames a second, it ends by itself with status 0; Escape
#       ends it on a machine with no sound at all (no audio back end loads),
#       where it plays silent and says so; closing its window ends it
#   portable_test.sh streams ROOT_FILE
#       played in a window with standard input, output and error closed:
#       each is /dev/null while it runs (not the X connection or the sound
#       file, which would take the number), and closing its window ends it
#   portable_test.sh wayland ROOT_FILE
#       played left alone on Wayland: weston's X11 back end on the Xvfb, in a
#       root that has weston and Mesa's EGL
# Every wait is a poll for what the program shows with a deadline. The
# environment gives DEMO_SOURCE_DIR, DEMO_LINUX (the tree's demo/),
# DEMO_RUN_DIR (the native data), DEMO_NATIVE_STILLS, DEMO_TIMELINE_VALUES,
# CLOSE_WINDOW, CONSTANT_SOUNDS, DEMO_XVFB_DISPLAY_FILE, DEMO_WORK (this
# test's own folder) and DEMO_ROOT_TMP (this tree's folder inside the root).
set -euo pipefail
part=${1:-} root_file=${2:-}
fail() { echo "tests/linux/portable_test.sh $part: $*" >&2; exit 1; }
bin=$DEMO_LINUX/demo
[ -x "$bin" ] || fail "$bin is not built (the \"linux\" preset's build makes it)"
cd "$DEMO_SOURCE_DIR"
. tests/toolkit.sh
. tests/sdl2_runs.sh
. platforms/linux/in_root.sh
declare compared_stills last_frame opening_after paras_cue still_split timeline_end
eval "$("$DEMO_TIMELINE_VALUES")"
scratch=$DEMO_WORK
rm -rf "$scratch" && mkdir -p "$scratch"

links() {
  local size needed lib glibc
  size=$(stat -c %s "$bin")
  [ "$size" -le $((3 * 1024 * 1024)) ] || fail "$bin is $size bytes, over 3 MB"
  needed=$(readelf -d "$bin" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | sort | tr '\n' ' ')
  for lib in $needed; do
    case $lib in
      libc.so.6 | libm.so.6 | libdl.so.2 | libpthread.so.0 | librt.so.1 | ld-linux-x86-64.so.2) ;;
      *) fail "$bin needs $lib, which is not glibc's own" ;;
    esac
  done
  glibc=$(objdump -T "$bin" | grep -o 'GLIBC_[0-9.]*' | sort -uV | tail -n1)
  printf '%s\n' "$glibc" GLIBC_2.31 | sort -V -C || fail "$bin needs $glibc, newer than GLIBC_2.31"
  echo "$bin: $size bytes, needs $needed(up to $glibc)"
}
if [ "$part" = links ]; then
  links
  exit 0
fi

[ -s "$root_file" ] || fail "no root: $root_file is missing (its fixture, linux_root_NAME, makes it)"
root=$(cat "$root_file")
suite="Debian $(cat "$root/etc/debian_version")"
[ "$part" = wayland ] && suite="$suite, Wayland"
# In the root, the folder DEMO_ROOT_TMP/PART (here $inside), this tree's own,
# holds the demo's copies and what it writes; commands run from /tmp, not the
# demo's folder.
case ${DEMO_ROOT_TMP:-} in /tmp/?*) ;; *) fail "DEMO_ROOT_TMP names no folder under /tmp" ;; esac
there=$DEMO_ROOT_TMP/$part
inside=$root$there
demo_pid=''
at_exit 'rm -rf "$inside"'
at_exit 'stop $demo_pid'
rm -rf "$inside"
mkdir -p "$inside"
[ -z "$(find "$root" -xdev -name 'libSDL*' -print -quit)" ] || fail "$suite: the root holds an SDL library"

copy() { rm -rf "$1" && mkdir -p "$1" && cp -r "$DEMO_LINUX/." "$1/"; }
copy "$inside/demo"
# With SDL's dummy video and audio drivers, from /tmp.
headless() { in_root "$root" -e SDL_VIDEODRIVER=dummy -e SDL_AUDIODRIVER=dummy -C /tmp "$@"; }

options() {
  # A still that cannot be put in its place: a folder holds its name.
  local still
  still=still-$(printf %05d "$still_split").png
  mkdir -p "$inside/blocked/$still/inside"
  option() { # status line, the demo's options
    local want=$1 line=$2 status=0
    shift 2
    headless "$there/demo/demo" "$@" >"$scratch/option.out" 2>&1 || status=$?
    [ "$status" = "$want" ] && grep -qxF -- "$line" "$scratch/option.out" ||
      fail "demo $*: status $status and not \"$line\" (wanted status $want): $(cat "$scratch/option.out")"
  }
  option 0 "Reads font.png and data/ from the folder demo is in." --help
  option 2 'demo: unknown option "--fast" (demo --help lists the options)' --fast
  option 2 "demo: --still needs --out-dir DIR" --still "$still_split"
  option 2 "demo: --out-dir: /tmp/nowhere is not a folder" --still "$still_split" --out-dir nowhere
  option 1 "demo: cannot write $there/blocked/$still" --still "$still_split" --out-dir "${there#/tmp/}/blocked"
  [ -d "$inside/blocked/$still/inside" ] && [ -z "$(find "$inside/blocked" -name '.*.tmp')" ] ||
    fail "a still that could not be written left its folder's contents changed"
  echo "$suite: options: the help, unknown and incomplete options, a missing folder, a still that cannot be written"
}

compare_stills() { # seed readings
  local seed=$1 readings=$2 native=$DEMO_NATIVE_STILLS/seed-$1
  [ -d "$native" ] || fail "no native stills at seed $seed in $native (the fixture native_stills)"
  mkdir -p "$inside/stills-$seed"
  headless "$there/demo/demo" --still "$readings" --seed "$seed" --out-dir "${there#/tmp/}/stills-$seed" \
    >"$scratch/out" 2>"$scratch/err" || fail "$suite: stills at seed $seed: status $?: $(cat "$scratch/err")"
  same_stills "$native" "$inside/stills-$seed" "$seed" "$readings" "$scratch/err" || fail "$suite: $REPLY"
  echo "$suite: stills at seed $seed, $readings: 0 pixels differ"
}

fault() { # file how expected-stream expected-line
  local file=$1 how=$2 stream=$3 line=$4 faults=$inside/faults
  copy "$faults"
  case $how in
    missing) rm "$faults/$file" ;;
    text) echo "not a picture" >"$faults/$file" ;;
    half) head -c $(($(stat -c %s "$faults/$file") / 2)) "$DEMO_RUN_DIR/$file" >"$faults/$file" ;;
    folder) rm "$faults/$file" && mkdir "$faults/$file" ;;
    sparse) truncate -s 3G "$faults/$file" ;;
    fifo) rm "$faults/$file" && mkfifo "$faults/$file" ;;
    zero) ln -sf /dev/zero "$faults/$file" ;;
  esac
  mkdir -p "$inside/out"
  headless "$there/faults/demo" --still "$last_frame" --seed 1 \
    --out-dir "${there#/tmp/}/out" >"$scratch/fault.out" 2>"$scratch/fault.err" || fail "$suite: $file $how: status $?"
  grep -qxF "$line" "$scratch/fault.$stream" ||
    fail "$suite: $file $how: not \"$line\" on standard $stream but: $(cat "$scratch/fault.out" "$scratch/fault.err")"
}

# The program in the root, in the background: its pid is in_root's (bwrap's),
# which ends with the demo's status, and whose end ends the demo. AUDIO is disk (what the device
# plays goes to a file) or none (SDL2 is left to find a back end, and the
# roots have none).
start_playing() { # audio, more of in_root's options, --, the demo's options
  local audio=$1 env=(-e "DISPLAY=$display" -e DEMO_SOUND_LOG=1)
  shift
  while [ "$1" != -- ]; do
    env+=("$1")
    shift
  done
  shift
  rm -f "$inside/audio.raw"
  [ "$audio" = disk ] && env+=(-e SDL_AUDIODRIVER=disk -e "SDL_DISKAUDIOFILE=$there/audio.raw")
  in_root "$root" "${env[@]}" -C /tmp "$there/played/demo" "$@" >"$scratch/play.out" 2>"$scratch/play.err" &
  demo_pid=$!
  started=$(now_ms)
}
sounds_started() {
  first=$(sed -n 's/^sound 0 starts at \([0-9]*\) ms$/\1/p' "$scratch/play.err")
  second=$(sed -n 's/^sound 1 starts at \([0-9]*\) ms$/\1/p' "$scratch/play.err")
}
play() { # alone|escape|close, disk|none, the demo's options
  local mode=$1 audio=$2 when='' status
  shift 2
  start_playing "$audio" -- "$@"
  # With no sound, asked to end once the window is up: a key held is seen
  # on the next frame.
  [ "$audio" = none ] && when=now
  played_to_end "$mode" "$demo_pid" "$started" "$scratch" $when || fail "$suite: $mode: $REPLY"
  read -r shown ended status <<<"$REPLY"
  demo_pid=''
  [ "$mode" = escape ] && xdotool keyup Escape
  [ "$status" -eq 0 ] || fail "$suite: $mode: status $status: $(cat "$scratch/play.err")"
  sounds_started
  if [ "$audio" = disk ]; then
    heard_both "$inside/audio.raw" || fail "$suite: $mode: the device did not play the first sound alone and then both"
  else
    grep -q '^demo: no sound (.*): playing silent$' "$scratch/play.err" ||
      fail "$suite: $mode: with no audio back end, no word of it: $(cat "$scratch/play.err")"
  fi
}

# Started with its three standard streams closed; its process is found by
# its binary (the same file as $inside/played/demo) once its window is up.
closed_streams() {
  in_root "$root" -e "DISPLAY=$display" -e SDL_AUDIODRIVER=disk -e "SDL_DISKAUDIOFILE=$there/audio.raw" -C /tmp \
    sh -c 'exec "$0" "$@" <&- >&- 2>&-' "$there/played/demo" --window &
  demo_pid=$!
  started=$(now_ms)
  window() { xdotool search --onlyvisible --name '^demo$' >"$scratch/window" 2>/dev/null; }
  poll 60 window || fail "$suite: streams: no window came up"
  local p pid='' fd to
  for p in /proc/[0-9]*; do
    [ "$p/exe" -ef "$inside/played/demo" ] && pid=${p#/proc/}
  done
  [ -n "$pid" ] || fail "$suite: streams: no process of $inside/played/demo"
  for fd in 0 1 2; do
    to=$(readlink "/proc/$pid/fd/$fd") || to=nothing
    [ "$to" = /dev/null ] || fail "$suite: streams: descriptor $fd is $to, not /dev/null"
  done
  "$CLOSE_WINDOW" "$(head -n1 "$scratch/window")" || fail "$suite: streams: cannot send the close message"
  poll 10 toolkit_gone "$demo_pid" || fail "$suite: streams: the demo still runs 10 s after the close message"
  status=0
  wait "$demo_pid" || status=$?
  demo_pid=''
  [ $status -eq 0 ] || fail "$suite: streams: status $status"
}

# The Xvfb screen (the fixture xvfb), which the root reaches through its
# abstract socket.
on_screen() {
  [ -s "$DEMO_XVFB_DISPLAY_FILE" ] || fail "no Xvfb screen: $DEMO_XVFB_DISPLAY_FILE is missing (the fixture xvfb)"
  display=:$(head -n1 "$DEMO_XVFB_DISPLAY_FILE")
  export DISPLAY=$display
  copy "$inside/played"
  "$CONSTANT_SOUNDS" "$inside/played/data"
}
alone_checked() {
  check_alone "$first" "$second" "$scratch/play.out" "$opening_after" "$paras_cue" "$timeline_end" ||
    fail "$suite: alone: $REPLY: $(cat "$scratch/play.err")"
  read -r reports good average min max last <<<"$REPLY"
}

case $part in
  options) options ;;
  stills)
    for seed in $(still_seeds); do compare_stills "$seed" "$compared_stills"; done ;;
  faults)
    fault_rows fault posix
    echo "$suite: missing and broken data files: the native messages" ;;
  alone)
    on_screen
    play alone disk
    alone_checked
    echo "$suite: played full screen, left alone: the window after $shown ms; $average frames a second ($min to $max," \
      "$good of $reports seconds at 24 or more); sounds at $first and $second ms; ended by itself with 0 at $last s on its clock" ;;
  escape)
    on_screen
    play escape none
    echo "$suite: played full screen with no sound at all (said so), Escape: ended with 0 $ended ms after the key" ;;
  close)
    on_screen
    play close disk --window
    echo "$suite: played in a window, closed: ended with 0 $ended ms after the close message" ;;
  streams)
    on_screen
    closed_streams
    echo "$suite: played in a window with standard input, output and error closed: each on /dev/null; closed, ended with 0" ;;
  wayland)
    # weston in a window of the Xvfb, the demo in weston.
    on_screen
    mkdir -p "$inside/xdg"
    chmod 700 "$inside/xdg"
    in_root "$root" -e "DISPLAY=$display" -e "XDG_RUNTIME_DIR=$there/xdg" \
      weston --backend=x11-backend.so --socket=wayland-demo --width=1024 --height=768 --use-pixman \
      >"$scratch/weston.log" 2>&1 &
    at_exit "stop $!"
    poll 30 test -S "$inside/xdg/wayland-demo" || fail "$suite: weston did not start: $(cat "$scratch/weston.log")"
    # weston's own window is the one to find; the demo's is inside it.
    start_playing disk -e SDL_VIDEODRIVER=wayland -e WAYLAND_DISPLAY=wayland-demo -e "XDG_RUNTIME_DIR=$there/xdg" --
    poll 150 toolkit_gone "$demo_pid" || fail "$suite: the demo still runs 150 s after its start"
    status=0
    wait "$demo_pid" || status=$?
    demo_pid=''
    [ $status -eq 0 ] || fail "$suite: status $status: $(cat "$scratch/play.err")"
    sounds_started
    alone_checked
    echo "$suite: played full screen, left alone: $average frames a second ($min to $max," \
      "$good of $reports seconds at 24 or more); sounds at $first and $second ms; ended by itself with 0 at $last s on its clock" ;;
  *) fail "usage: portable_test.sh links | options|stills|faults|alone|escape|close|streams|wayland ROOT_FILE" ;;
esac
