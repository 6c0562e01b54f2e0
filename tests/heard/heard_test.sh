#!/usr/bin/env bash
# What is heard, against the program's clock: the demo played in real time
# through a PulseAudio server of the test's own (a stereo null sink on a
# socket in the test's folder), the sink recorded with parec, and the first
# sound replaced by one whose samples count their own frames (heard sounds),
# so that the recording says how far the heard music is behind (heard lag).
# Video is SDL's dummy driver: what is measured is the sound.
#   heard_test.sh native|linux|wine alone|stall|no_server|server_lost
#     alone      played to its end: the music within two frames (80 ms) of
#                its level through the run, and where a starved device
#                parts them, back within a frame within 1.5 s (heard lag)
#     stall      the whole program stopped for 500 ms (SIGSTOP, SIGCONT) once
#                the middle of the sound is heard: the same, and the stall
#                heard. The SDL2 programs (linux, wine) make it up, back
#                within a frame within a second of the stall's end; the
#                native build (Debian's SDL 1.2 stack, whose sound path keeps
#                no pace with the clock) keeps its loss, level again within
#                a second of its end and no more behind than the stall lasted
#     no_server  played with the server's socket named but no server: the
#                demo says it plays silent (its own line: the native
#                build's sound-load message, the SDL2 programs' "no sound"),
#                as with no sound device, and plays on to its end with 0
#     server_lost
#                the server killed (SIGKILL) once 3 s of the sound are heard:
#                the SDL2 programs say once that the sound device went away
#                (SDL's device-removed event); the native build cannot know
#                (SDL 1.2 has no such event, and sdl12-compat still calls its
#                device playing) and says nothing; each plays on to its end
#                with 0
# native is the native tree's demo (Debian's SDL 1.2 stack); linux is the
# portable Linux tree's demo/ in a Debian 13 root that holds libpulse0 and
# libasound2t64 and no SDL (the root's folder in the file
# DEMO_HEARD_ROOT_FILE; the tree's folder in it, DEMO_ROOT_TMP, holds the
# server's socket and the demo, so the program reaches both); wine is the
# Windows tree's demo.exe under Wine through Wine's PulseAudio driver.
# Every wait polls for what the programs show, with a deadline.
#
# Environment: HEARD (the heard program), DEMO_SOURCE_DIR, DEMO_TIMELINE_VALUES,
# DEMO_WORK (this test's own folder); native: DEMO_NATIVE (the demo),
# DEMO_RUN_DIR (its data); linux: DEMO_LINUX (the tree's demo/),
# DEMO_HEARD_ROOT_FILE, DEMO_ROOT_TMP; wine: DEMO_FOLDER (the tree's demo/),
# WINEPREFIX, DEMO_XVFB_DISPLAY_FILE.
set -euo pipefail
platform=${1:-} part=${2:-}
fail() { echo "tests/heard/heard_test.sh $platform $part: $*" >&2; exit 1; }
case "$platform $part" in
  native\ alone | native\ stall | native\ no_server | native\ server_lost | linux\ alone | linux\ stall | \
    linux\ no_server | linux\ server_lost | wine\ alone | wine\ stall | wine\ no_server | wine\ server_lost) ;;
  *) fail "usage: heard_test.sh native|linux|wine alone|stall|no_server|server_lost" ;;
esac
command -v parec >/dev/null || fail "parec is missing (tools/install-deps.sh test installs it)"
. "$DEMO_SOURCE_DIR/tests/toolkit.sh"
declare run_length timeline_end
eval "$("$DEMO_TIMELINE_VALUES")"

# The test's folder: the root's /tmp for the portable build, so that the
# program in the root reaches the socket and its data; there is its path
# as the program sees it.
root=
work=$DEMO_WORK there=$DEMO_WORK
if [ "$platform" = linux ]; then
  [ -s "$DEMO_HEARD_ROOT_FILE" ] || fail "no root: $DEMO_HEARD_ROOT_FILE is missing (its fixture, heard_root, makes it)"
  root=$(cat "$DEMO_HEARD_ROOT_FILE")
  case ${DEMO_ROOT_TMP:-} in /tmp/?*) ;; *) fail "DEMO_ROOT_TMP names no folder under /tmp" ;; esac
  there=$DEMO_ROOT_TMP/heard-$part
  work=$root$there
  . "$DEMO_SOURCE_DIR/platforms/linux/in_root.sh"
fi
socket=$work/pulse/native

record_pid='' demo_pid=''
# What the run in the root left is kept in the test's own folder.
if [ -n "$root" ]; then
  at_exit 'mkdir -p "$DEMO_WORK" && cp "$work"/*.raw "$work"/*.out "$work"/*.err "$work"/*.log "$DEMO_WORK/" 2>/dev/null; rm -rf "$work"'
fi
at_exit 'sound_server_stop "$work"'
at_exit 'for pid in $(descendants "$demo_pid"); do kill -CONT "$pid"; kill "$pid"; done 2>/dev/null; stop $demo_pid $record_pid'
# A process and every process under it (the demo in a root may run under
# the command that entered it).
descendants() {
  local pid=$1 child
  [ -n "$pid" ] || return 0
  echo "$pid"
  for child in $(ps -o pid= --ppid "$pid" 2>/dev/null); do descendants "$child"; done
}
rm -rf "$work" && mkdir -p "$work"

recorded_some() { [ -s "$work/heard.raw" ]; }
start_recording() {
  parec --server="unix:$socket" -d rec.monitor --format=s16le --rate=44100 --channels=2 --raw >"$work/heard.raw" \
    2>"$work/parec.err" &
  record_pid=$!
  poll 20 recorded_some || fail "parec recorded nothing in 20 s: $(cat "$work/parec.err")"
}

# The demo and its data in $work/played, the sounds replaced.
played=$work/played
case $platform in
  native) cp -r "$DEMO_RUN_DIR" "$played" && cp "$DEMO_NATIVE" "$played/demo" ;;
  linux) cp -r "$DEMO_LINUX" "$played" ;;
  wine) cp -r "$DEMO_FOLDER" "$played" ;;
esac
"$HEARD" sounds "$played/data" || fail "the counting sound could not be written"

start_demo() {
  local env=(PULSE_SERVER="unix:$there/pulse/native" SDL_VIDEODRIVER=dummy DEMO_SOUND_LOG=1)
  case $platform in
    # Line by line: the native program's message with no sound device is on
    # standard output.
    native) (cd "$played" && exec env "${env[@]}" stdbuf -oL ./demo) ;;
    linux)
      in_root "$root" "${env[@]/#/-e}" -C "$there/played" ./demo ;;
    wine)
      (cd "$played" && exec env "${env[@]}" DISPLAY=":$(head -n1 "$DEMO_XVFB_DISPLAY_FILE")" WINEDEBUG=-all \
        WINEDLLOVERRIDES="mscoree,mshtml=" /usr/lib/wine/wine64 ./demo.exe) ;;
  esac >"$work/play.out" 2>"$work/play.err" &
  demo_pid=$!
}
# The native program's message with no sound device is its sound-load line
# on standard output; the SDL2 programs' is their own on standard error.
said_silent() {
  if [ "$platform" = native ]; then
    grep -qx "Mix_LoadWAV: data/sample.ogg: Audio device hasn't been opened" "$work/play.out"
  else
    tr -d '\r' <"$work/play.err" | grep -q '^demo: no sound (.*): playing silent$'
  fi
}
lost_line='demo: the sound device went away: playing on silent'
times_said_lost() { tr -d '\r' <"$work/play.err" | grep -cxF "$lost_line" || true; }
said_lost() { [ "$(times_said_lost)" -gt 0 ]; }
# Waits for the end: status 0, and the frame report's clock up to the
# timeline's end.
played_to_its_end() {
  local last
  poll $((run_s + 90)) toolkit_gone "$demo_pid" || fail "the demo still plays $((run_s + 90)) s after it started"
  status=0
  wait "$demo_pid" || status=$?
  demo_pid=
  [ $status -eq 0 ] || fail "status $status: $(cat "$work/play.err")"
  last=$(tr -d '\r' <"$work/play.out" | { grep -x '[0-9]*' || true; } | awk 'NR % 2 == 0 { last = $1 } END { print last + 0 }')
  [ "$last" -ge $((timeline_end / 1000 - 1)) ] ||
    fail "the frame report ends at $last s on the demo's clock, before the timeline's end: $(tr '\n' ' ' <"$work/play.out")"
}
# How far into the first sound the recording has heard, in whole seconds.
heard_past() { local s; s=$("$HEARD" now "$work/heard.raw") && [ "$s" -ge "$1" ]; }

if [ "$platform" = wine ]; then
  [ -s "$DEMO_XVFB_DISPLAY_FILE" ] || fail "no Xvfb display in $DEMO_XVFB_DISPLAY_FILE (the \"xvfb\" fixture starts it)"
fi
run_s=$((run_length / 1000))
if [ "$part" = no_server ]; then
  start_demo
  poll 60 said_silent || fail "with no server, no word of playing silent in 60 s: $(cat "$work/play.out" "$work/play.err")"
  played_to_its_end
  echo "$platform: no server: said so and played silent to its end with 0: $(cat "$work/play.err" "$work/play.out" | tr -d '\r' | grep -m1 -e 'no sound' -e 'Mix_LoadWAV')"
  exit 0
fi

# The server: a null sink at the demo's rate, on the socket.
sound_server_start "$work" || fail "no sound server"
start_recording
start_demo
if [ "$part" = server_lost ]; then
  poll 60 heard_past 3 || fail "3 s of the sound not heard in 60 s: $(cat "$work/play.err")"
  # The pid file goes with it, so the clean-up ends nothing else.
  kill -KILL "$(cat "$work/server.pid")"
  rm -f "$work/server.pid"
  lost_at=$(now_ms)
  if [ "$platform" != native ]; then
    poll 10 said_lost || fail "10 s after the server was killed, no word of it: $(cat "$work/play.err")"
    said_after=$(($(now_ms) - lost_at))
  fi
  played_to_its_end
  said=$(times_said_lost)
  if [ "$platform" = native ]; then
    [ "$said" -eq 0 ] || fail "the native build said \"$lost_line\", which it cannot know"
    echo "native: the server killed 3 s into the sound: played on silent to its end with 0, saying nothing (SDL 1.2 cannot tell)"
  else
    [ "$said" -eq 1 ] || fail "\"$lost_line\" said $said times, not once"
    echo "$platform: the server killed 3 s into the sound: said so $said_after ms later, once, and played on to its end with 0"
  fi
  exit 0
fi
half=
if [ "$part" = stall ]; then
  half=$((run_s / 2))
  poll $((half + 60)) heard_past $half || fail "$half s of the sound not heard in $((half + 60)) s: $(cat "$work/play.err")"
  pids=$(descendants "$demo_pid")
  stopped_at=$(now_ms)
  # shellcheck disable=SC2086
  kill -STOP $pids
  sleep 0.5 # the stall itself
  # shellcheck disable=SC2086
  kill -CONT $pids
  stopped_ms=$(($(now_ms) - stopped_at))
  echo "stopped for $stopped_ms ms once $half s of the sound were heard"
fi
poll $((run_s + 90)) toolkit_gone "$demo_pid" || fail "the demo still plays $((run_s + 90)) s after it started"
status=0
wait "$demo_pid" || status=$?
demo_pid=''
[ $status -eq 0 ] || fail "status $status: $(cat "$work/play.err")"
said_silent && fail "it played silent: $(cat "$work/play.out" "$work/play.err")"
stop "$record_pid"
record_pid=''
# The SDL2 glue says each skip forward to the clock (DEMO_SOUND_LOG).
skips=$(tr -d '\r' <"$work/play.err" | sed -n 's/^sound skips \([0-9]*\) ms at.*/\1/p' | tr '\n' ' ')
if [ -n "$skips" ]; then
  count=$(echo "$skips" | wc -w)
  echo "the mixer skipped forward $count time$([ "$count" -eq 1 ] || echo s): $skips(ms)"
fi
# The native build's device keeps what the stall cost it: no more than the stall lasted.
late=()
if [ "$platform $part" = "native stall" ]; then late=(late "$stopped_ms"); fi
"$HEARD" lag "$work/heard.raw" "$part" ${half:+"$half"} ${late[@]+"${late[@]}"} ||
  fail "what was heard is not what was shown (above)"
