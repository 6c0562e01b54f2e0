#!/usr/bin/env bash
# The demo itself, full screen in a real window: an 800x600x24 Xvfb screen,
# the generated art as the working directory. Checks that a screenshot taken
# while the opening scene plays shows it, that the run ends at once with
# status 0 when the user presses Escape (mode "escape") or closes the window
# (mode "close"), and that the frame report on standard output is whole.
# Mode "streams" starts it with standard input, output and error closed and
# its output line-buffered: each is /dev/null while it runs (else the X
# connection takes descriptor 1, the frame report is written into it and
# Xlib waits for ever), and Escape ends it as before.
#
# usage: window_test.sh escape|close|streams DEMO RUN_DIR CLOSE_WINDOW SOURCE_DIR
# This runs a real-time program on a machine that may be busy: every wait is
# a poll for what the program shows (its window, a lit screen, lines of its
# frame report, its exit) with a generous deadline, never a fixed time.
set -uo pipefail
mode=$1 demo=$2 run_dir=$3 close_window=$4 source_dir=$5

fail() { echo "window_test ($mode): $*" >&2; exit 1; }
. "$source_dir/tests/toolkit.sh"

# What the test needs: tools/install-deps.sh test installs it.
for tool in xdotool import; do
  command -v $tool >/dev/null || fail "$tool is missing (tools/install-deps.sh test installs it)"
done
for f in $("$source_dir/tools/data_files.sh"); do
  [ -f "$run_dir/$f" ] || fail "$run_dir lacks $f (build the assets target)"
done

scratch window-test || fail "no scratch folder"
work=$REPLY
demo_pid=''
at_exit 'screen_stop "$work"'
at_exit 'stop $demo_pid'
screen_start "$work" 800x600 || fail "no screen"

# Line-buffered, so that the frame report can be read while the demo runs
# (written to a file, standard output would come out only at the end).
if [ "$mode" = streams ]; then
  : >"$work/out"
  : >"$work/err"
  (cd "$run_dir" && SDL_AUDIODRIVER=dummy exec stdbuf -oL "$demo" <&- >&- 2>&-) &
else
  (cd "$run_dir" && SDL_AUDIODRIVER=dummy exec stdbuf -oL "$demo") >"$work/out" 2>"$work/err" &
fi
demo_pid=$!
started=$(now_ms)

running() { kill -0 "$demo_pid" 2>/dev/null; }
visible() { xdotool search --onlyvisible --name '.*' >"$work/windows" 2>/dev/null; }
poll 30 visible || fail "no window came up: $(cat "$work/err")"

# The screen stays black until the opening scene draws, from 2 s on the demo's
# clock; shoot until it is lit. One program per shot, on one thread: on a
# busy machine each start of ImageMagick costs seconds.
export MAGICK_THREAD_LIMIT=1
mean=0 lit=0
lit_screen() {
  running || return 0
  local size=
  read -r mean lit size < <(import -window root -format '%[fx:mean] %[fx:maxima] %wx%h\n' info: 2>/dev/null)
  [ -n "$size" ] || return 1
  [ "$size" = 800x600 ] || fail "the screenshot is $size, not 800x600"
  awk -v m="$mean" 'BEGIN { exit !(m > 0.05) }'
}
poll 60 lit_screen || fail "the screen is dark (mean $mean, max $lit) $(( ($(now_ms) - started) / 1000 )) s after the start: no scene shown"
running || fail "the demo ended before it was asked to: $(cat "$work/err")"
shown_after=$(($(now_ms) - started))
# Drawing, it is the demo itself (no longer the shell that closed them).
if [ "$mode" = streams ]; then
  for fd in 0 1 2; do
    to=$(readlink "/proc/$demo_pid/fd/$fd") || to="nothing"
    [ "$to" = /dev/null ] || fail "descriptor $fd is $to, not /dev/null"
  done
fi

# Three reports (pairs of lines) before the demo is asked to end: a report
# comes about once a second of the demo's clock.
three_reports() { ! running || [ "$(wc -l <"$work/out")" -ge 6 ]; }
# With standard output closed, the lit screen is enough: the first report,
# a second into the run, has gone to /dev/null before the opening draws.
[ "$mode" = streams ] ||
  poll 60 three_reports || fail "no three frame reports within 60 s: $(tr '\n' ' ' <"$work/out")"
running || fail "the demo ended before it was asked to: $(cat "$work/err")"

# Listed afresh: the first window that showed may have been replaced since.
visible || fail "the window has gone"
windows=$(cat "$work/windows")
if [ "$mode" != close ]; then
  # Held down, as a user would: the demo reads Escape from the key state.
  for w in $windows; do
    xdotool windowfocus --sync "$w" keydown Escape 2>/dev/null && break
  done
else
  "$close_window" $windows || fail "cannot send the close message"
fi
asked=$(now_ms)

gone() { ! running; }
# Escape is read from the key state at the next frame; the quit event waits
# behind the events queued before it, one taken per frame. The bound is far
# above either on an idle machine (a fraction of a second) and well below
# what remains of the run.
limit=10
poll $limit gone || fail "the demo still runs $limit s after it was asked to end"
ended_after=$(($(now_ms) - asked))
wait "$demo_pid"; status=$?
demo_pid=''
[ $status -eq 0 ] || fail "the demo ended with status $status: $(cat "$work/err")"
if [ "$mode" = streams ]; then
  echo "window_test ($mode): descriptors 0, 1 and 2 on /dev/null, scene shown $shown_after ms after the start," \
       "ended with 0 $ended_after ms after Escape"
  exit 0
fi

# The frame report: pairs of lines, frames in the last second then the clock
# in whole seconds, rising. The second scene says "moi" twice as it loads; on
# a busy machine the run may have got that far.
grep -vx moi "$work/out" | awk '
  !/^[0-9]+$/ { print "not a number: \"" $0 "\""; bad = 1; exit }
  # A pass takes at least 40 ms and a report comes just over a second after
  # the last: at most 26 frames. The later reports hold at least a fifth of
  # the pace, even on a busy machine. The first has no lower bound: it counts
  # the passes before it, none when the first, which loads the opening scene
  # and its pictures, takes a second, as it may on a busy machine.
  NR % 2 == 1 && ($1 > 26 || (NR > 1 && $1 < 5)) { print "frame count " $1 " out of range"; bad = 1 }
  NR % 2 == 0 { if ($1 < last) { print "clock went back: " $1; bad = 1 } last = $1 }
  END { if (!bad && (NR < 6 || NR % 2)) { print NR " lines, not pairs of at least three reports"; bad = 1 }
        exit bad }' >"$work/report" || fail "bad frame report: $(cat "$work/report")"
echo "window_test ($mode): scene shown $shown_after ms after the start (mean $mean)," \
     "ended with 0 $ended_after ms after the request; report: $(tr '\n' ' ' <"$work/out")"
