# What the tests of the SDL2 targets (tests/windows/wine_test.sh,
# tests/linux/portable_test.sh) check alike, on their own programs. Sourced; the
# script gives compare_stills SEED READINGS and
# fault FILE HOW STREAM LINE, which run its program, and has read the
# timeline's values (the native tree's timeline_values).
#
#   all_stills             the browser tests' readings at seed 1, and at
#                          another seed (the dissolve's holes are its draws)
#   same_stills NATIVE DIR SEED READINGS ERR
#                          each still of READINGS is in DIR (else ERR, the
#                          program's errors, says why) with 0 pixels other
#                          than NATIVE's
#   fault_rows             missing and broken data files (how: missing, text,
#                          half, folder, sparse: 3 GiB), each with the
#                          native program's line and its stream
#   all_faults [posix]     fault for each of fault_rows (and posix_fault_rows:
#                          a FIFO, a link to /dev/zero)
#   constant_sounds DIR    the two sounds in DIR replaced by WAV files whose
#                          samples stand still at two levels, so that what the
#                          device played shows each sound in it (the program
#                          $CONSTANT_SOUNDS writes them)
#   heard_both RAW         true when the device's output RAW (SDL's disk
#                          driver) held the first sound alone, then both
#   played_to_end alone|escape|close [now]
#                          the demo started ($demo_pid at $started; the
#                          script's window finds its window into
#                          $scratch/window, running and gone test the
#                          process): its window up within a minute (sets
#                          shown), then left alone to its end, or asked to end
#                          once the opening scene's sound has started (at
#                          once with "now"): Escape held on the window, or its
#                          close message ($CLOSE_WINDOW), and ended within 10 s
#                          (sets ask and ended); sets status to its status
#   frames OUT             the frame report in OUT, summed (below)
#   check_alone            what the run left alone showed: its sounds'
#                          moments ($first, $second) and its frame report
#                          ($scratch/play.out); sets reports, good, average,
#                          min, max and last

all_stills() {
  compare_stills 1 "$compared_stills"
  compare_stills 20261215 "$compared_stills"
}

same_stills() {
  local native=$1 dir=$2 seed=$3 readings=$4 err=$5 ms name n
  for ms in ${readings//,/ }; do
    name=still-$(printf %05d "$ms").png
    [ -f "$dir/$name" ] || fail "${suite:+$suite: }no $name at seed $seed: $(cat "$err")"
    n=$(compare -metric AE "$native/$name" "$dir/$name" null: 2>&1) || true
    [ "$n" = 0 ] || fail "${suite:+$suite: }$name at seed $seed: $n pixels differ from the native capture's"
  done
}

# file|how it is broken|the stream the native program says it on|its line
fault_rows=(
  "data/cross.png|missing|err|data/cross.png: cannot load picture: Couldn't open data/cross.png"
  "data/tausta.png|text|err|data/tausta.png: cannot load picture: Unsupported image format"
  "data/satan.png|half|err|data/satan.png: cannot load picture: file ends inside its IDAT chunk"
  "data/sample.ogg|missing|out|Mix_LoadWAV: data/sample.ogg: Couldn't open data/sample.ogg"
  "data/sample.ogg|text|out|Mix_LoadWAV: data/sample.ogg: Unrecognized sound file type"
  "data/sample.ogg|folder|out|Mix_LoadWAV: data/sample.ogg: file is a folder, not a regular file"
  "data/cross.png|sparse|err|data/cross.png: cannot load picture: file is 3221225472 bytes, over the 2147483647 bytes a picture may have"
  "data/sample.ogg|sparse|out|Mix_LoadWAV: data/sample.ogg: file is 3221225472 bytes, over the 115200000 bytes a sound may have"
)
# Rows where a path can be a FIFO or a device (not Windows): all_faults posix.
posix_fault_rows=(
  "data/sample.ogg|fifo|out|Mix_LoadWAV: data/sample.ogg: file is a FIFO, not a regular file"
  "data/satan.png|zero|err|data/satan.png: cannot load picture: file is a character device, not a regular file"
)

all_faults() {
  local row file how stream line rows=("${fault_rows[@]}")
  [ "${1-}" != posix ] || rows+=("${posix_fault_rows[@]}")
  for row in "${rows[@]}"; do
    IFS='|' read -r file how stream line <<<"$row"
    fault "$file" "$how" "$stream" "$line"
  done
}

constant_sounds() {
  "${CONSTANT_SOUNDS:?the environment names no CONSTANT_SOUNDS program}" "$1"
}

heard_both() {
  [ "$(od -An -v -t d2 -w4 "$1" | awk '$1 == 8000 { a = 1 } $1 == 9000 { b = 1 } END { print a + b }')" = 2 ]
}

played_to_end() {
  local mode=$1 what=${suite:+$suite: }$1 limit=150 w
  ask=
  poll 60 window ||
    fail "$what: no window came up; the screen's windows: $(xwininfo -root -children 2>&1 | grep -o '0x[0-9a-f]* "[^"]*"' | tr '\n' ' ')
$(cat "$scratch/play.err")"
  shown=$(($(now_ms) - started))
  if [ "$mode" != alone ]; then
    second_sound() { ! running || grep -q '^sound 1 starts' "$scratch/play.err"; }
    [ "${2:-}" = now ] || poll 60 second_sound || fail "$what: the second sound did not start within 60 s"
    running || fail "$what: the demo ended before it was asked to"
    w=$(head -n1 "$scratch/window")
    if [ "$mode" = escape ]; then
      xdotool windowfocus --sync "$w" keydown Escape
    else
      "$CLOSE_WINDOW" "$w" || fail "$what: cannot send the close message"
    fi
    ask=$(now_ms)
    limit=10
  fi
  poll $limit gone || fail "$what: the demo still runs $limit s after $([ -n "$ask" ] && echo "it was asked to end" || echo "its start")"
  ended=$(($(now_ms) - ${ask:-$started}))
  status=0
  wait "$demo_pid" || status=$?
  demo_pid=
}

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
  local cue=$((opening_after + paras_cue)) what=${suite:+$suite: }alone
  [ -n "${second:-}" ] && [ "$first" -lt "$opening_after" ] && [ "$second" -ge $cue ] && [ "$second" -le $((cue + 1000)) ] ||
    fail "$what: the sounds started at ${first:-never} and ${second:-never} ms: $(cat "$scratch/play.err")"
  read -r reports good average min max last < <(frames "$scratch/play.out")
  [ "$reports" -gt 0 ] && [ "$max" -le 26 ] && awk -v a="$average" 'BEGIN { exit !(a >= 24) }' && [ "$last" -ge $((timeline_end / 1000 - 1)) ] ||
    fail "$what: $average frames a second ($min to $max), the last report at $last s: $(tr '\n' ' ' <"$scratch/play.out")"
}
