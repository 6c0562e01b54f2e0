# shellcheck shell=bash
# What the tests of the SDL2 targets (tests/windows/wine_test.sh,
# tests/linux/portable_test.sh) check alike, on their own programs; and the
# native stills they are compared with (tests/fixtures/native_stills.sh).
# Sourced, after tests/toolkit.sh. Each function takes what it needs as
# arguments; a check that fails returns 1 with the reason in REPLY, and one
# that finds figures gives them in REPLY too, separated by spaces.
#
#   still_seeds             the seeds the stills are compared at: the
#                           browser tests' (1), and another (the dissolve's
#                           holes are its draws)
#   same_stills NATIVE DIR SEED READINGS ERR
#                           each still of READINGS (comma-separated) is in
#                           DIR (else ERR, the program's errors, says why)
#                           with 0 pixels other than NATIVE's
#   fault_rows COMMAND [posix]
#                           runs COMMAND FILE HOW STREAM LINE for each row of
#                           the table below: a data file broken in a way
#                           (missing, text, half, folder, sparse: 3 GiB; with
#                           posix also a FIFO and a link to /dev/zero), the
#                           stream the native program says it on and its line
#   fault_line FILE HOW     that row's line, into REPLY
#   heard_both RAW          true when the device's output RAW (SDL's disk
#                           driver) held the first sound alone, then both
#                           (constant_sounds: tests/constant_sounds.cpp)
#   find_window FILE        true once a window titled "demo" shows; their ids
#                           in FILE
#   played_to_end alone|escape|close PID STARTED DIR [now]
#                           the demo PID, a child of the caller started at
#                           STARTED (now_ms) with its standard error in
#                           DIR/play.err: its window up within a minute, then
#                           left alone to its end, or asked to end once the
#                           opening scene's second sound has started (at once
#                           with "now"): Escape held on the window, or its
#                           close message (the program CLOSE_WINDOW), and
#                           ended within 10 s. REPLY: the ms to the window,
#                           the ms from the ask (or the start) to the end, the
#                           status
#   frames OUT              the frame report in OUT, summed (below)
#   check_alone FIRST SECOND OUT OPENING_AFTER PARAS_CUE TIMELINE_END
#                           a run left alone: its sounds' moments and its
#                           frame report OUT. REPLY: the seconds reported,
#                           those at 24 frames or more, the average, the
#                           fewest, the most, the last report's second

still_seeds() { echo 1 20261215; }

same_stills() {
  local native=$1 dir=$2 seed=$3 readings=$4 err=$5 ms name n
  for ms in ${readings//,/ }; do
    name=still-$(printf %05d "$ms").png
    [ -f "$dir/$name" ] || { REPLY="no $name at seed $seed: $(cat "$err")"; return 1; }
    n=$(compare -metric AE "$native/$name" "$dir/$name" null: 2>&1) || true
    [ "$n" = 0 ] || { REPLY="$name at seed $seed: $n pixels differ from the native capture's"; return 1; }
  done
}

fault_rows() {
  local row=$1
  "$row" data/cross.png missing err "data/cross.png: cannot load picture: Couldn't open data/cross.png" || return 1
  "$row" data/tausta.png text err "data/tausta.png: cannot load picture: Unsupported image format" || return 1
  "$row" data/satan.png half err "data/satan.png: cannot load picture: file ends inside its IDAT chunk" || return 1
  "$row" data/sample.ogg missing out "Mix_LoadWAV: data/sample.ogg: Couldn't open data/sample.ogg" || return 1
  "$row" data/sample.ogg text out "Mix_LoadWAV: data/sample.ogg: Unrecognized sound file type" || return 1
  "$row" data/sample.ogg folder out "Mix_LoadWAV: data/sample.ogg: file is a folder, not a regular file" || return 1
  "$row" data/cross.png sparse err \
    "data/cross.png: cannot load picture: file is 3221225472 bytes, over the 2147483647 bytes a picture may have" || return 1
  "$row" data/sample.ogg sparse out \
    "Mix_LoadWAV: data/sample.ogg: file is 3221225472 bytes, over the 115200000 bytes a sound may have" || return 1
  # Where a path can be a FIFO or a device (not Windows).
  [ "${2:-}" = posix ] || return 0
  "$row" data/sample.ogg fifo out "Mix_LoadWAV: data/sample.ogg: file is a FIFO, not a regular file" || return 1
  "$row" data/satan.png zero err "data/satan.png: cannot load picture: file is a character device, not a regular file"
}

fault_line() {
  sdl2_runs_row="$1 $2"
  REPLY=''
  fault_rows sdl2_runs_line posix
  [ -n "$REPLY" ]
}
sdl2_runs_line() { [ "$1 $2" != "$sdl2_runs_row" ] || REPLY=$4; }

heard_both() {
  [ "$(od -An -v -t d2 -w4 "$1" | awk '$1 == 8000 { a = 1 } $1 == 9000 { b = 1 } END { print a + b }')" = 2 ]
}

find_window() { xdotool search --onlyvisible --name '^demo$' >"$1" 2>/dev/null; }

played_to_end() {
  local mode=$1 pid=$2 started=$3 dir=$4 limit=150 asked='' shown ended status=0
  poll 60 find_window "$dir/window" || {
    REPLY="no window came up; the screen's windows: $(xwininfo -root -children 2>&1 | grep -o '0x[0-9a-f]* "[^"]*"' | tr '\n' ' ')
$(cat "$dir/play.err")"
    return 1
  }
  shown=$(($(now_ms) - started))
  if [ "$mode" != alone ]; then
    if [ "${5:-}" != now ] && ! poll 60 sdl2_runs_second_sound "$pid" "$dir/play.err"; then
      REPLY="the second sound did not start within 60 s"
      return 1
    fi
    kill -0 "$pid" 2>/dev/null || { REPLY="the demo ended before it was asked to"; return 1; }
    if [ "$mode" = escape ]; then
      xdotool windowfocus --sync "$(head -n1 "$dir/window")" keydown Escape
    else
      "$CLOSE_WINDOW" "$(head -n1 "$dir/window")" || { REPLY="cannot send the close message"; return 1; }
    fi
    asked=$(now_ms)
    limit=10
  fi
  poll $limit toolkit_gone "$pid" || {
    REPLY="the demo still runs $limit s after $([ -n "$asked" ] && echo "it was asked to end" || echo "its start")"
    return 1
  }
  ended=$(($(now_ms) - ${asked:-$started}))
  wait "$pid" || status=$?
  REPLY="$shown $ended $status"
}
sdl2_runs_second_sound() { ! kill -0 "$1" 2>/dev/null || grep -q '^sound 1 starts' "$2"; }

# The frame report: pairs of lines, frames in the last second then the clock
# in seconds; the first report's and the last's seconds are left out. Prints
# the seconds counted, those at 24 frames or more, the average, the fewest,
# the most, and the last report's second. The pace is 25 frames a second, as
# the docs promise: no second may hold more than 26 (a report comes after a
# little over a second), and on average at least 24: a frame a second of
# margin for the frames a machine busy with other work makes late, which are
# not made up.
frames() {
  grep -vx moi "$1" | awk '
    NR % 2 == 1 { count[++n] = $1 } NR % 2 == 0 { last = $1 }
    END { min = 99; for (i = 2; i < n; i++) { s += count[i]; if (count[i] > max) max = count[i]; if (count[i] < min) min = count[i]; if (count[i] >= 24) good++ }
          printf "%d %d %.1f %d %d %d\n", n - 2, good, (n > 2 ? s / (n - 2) : 0), min, max, last }'
}

# Both sounds at their moments on the demo's clock: the first once the
# display and the sound device are open, before the opening scene; the
# second paras_cue into it, and later by the time the opening's pictures take
# to load on its first frame (a few frames on an idle machine, ten times that
# on a busy one), so within a second. Then the frame report, to the end.
check_alone() {
  local first=$1 second=$2 out=$3 opening_after=$4 paras_cue=$5 timeline_end=$6
  local cue=$((opening_after + paras_cue)) reports good average min max last
  if [ -z "$first" ] || [ -z "$second" ] || [ "$first" -ge "$opening_after" ] || [ "$second" -lt $cue ] || [ "$second" -gt $((cue + 1000)) ]; then
    REPLY="the sounds started at ${first:-never} and ${second:-never} ms"
    return 1
  fi
  read -r reports good average min max last < <(frames "$out")
  if [ "$reports" -gt 0 ] && [ "$max" -le 26 ] && awk -v a="$average" 'BEGIN { exit !(a >= 24) }' &&
    [ "$last" -ge $((timeline_end / 1000 - 1)) ]; then
    REPLY="$reports $good $average $min $max $last"
    return 0
  fi
  REPLY="$average frames a second ($min to $max), the last report at $last s: $(tr '\n' ' ' <"$out")"
  return 1
}
