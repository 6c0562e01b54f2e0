#!/usr/bin/env bash
# The demo itself, full screen in a real window: an 800x600x24 Xvfb screen,
# the generated art as the working directory. Checks that a screenshot taken
# while the opening scene plays shows it, that the run ends at once with
# status 0 when the user presses Escape (mode "escape") or closes the window
# (mode "close"), and that the frame report on standard output is whole.
#
# usage: window_test.sh escape|close DEMO RUN_DIR CLOSE_WINDOW SOURCE_DIR
# Waits are polls with a bounded timeout: this runs a real-time program.
set -uo pipefail
mode=$1 demo=$2 run_dir=$3 close_window=$4 source_dir=$5

fail() { echo "window_test ($mode): $*" >&2; exit 1; }

# What the test needs, installed when missing.
if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null || ! command -v import >/dev/null; then
  "$source_dir/tools/install-deps.sh" || fail "cannot install xvfb, xdotool and imagemagick"
fi
for f in font.png data/cross.png data/zipper.png data/pitkahatti.png data/tausta.png data/satan.png \
         data/sample.ogg data/paras.ogg; do
  [ -f "$run_dir/$f" ] || fail "$run_dir lacks $f (build the assets target)"
done

work=$(mktemp -d /tmp/window-test-XXXXXX)
xvfb_pid= demo_pid=
cleanup() {
  [ -n "$demo_pid" ] && kill "$demo_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  [ -n "$demo_pid" ] && wait "$demo_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap "exit 1" TERM INT HUP

. "$source_dir/tests/poll.sh"

# Xvfb picks a free display itself and writes its number.
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.err" &
xvfb_pid=$!
poll 10 test -s "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.err")"
export DISPLAY=:$(head -n1 "$work/display")

(cd "$run_dir" && SDL_AUDIODRIVER=dummy exec "$demo") >"$work/out" 2>"$work/err" &
demo_pid=$!
started=$SECONDS

visible() { xdotool search --onlyvisible --name '.*' >"$work/windows" 2>/dev/null; }
poll 15 visible || fail "no window came up: $(cat "$work/err")"

# The opening scene draws from 2 s on the demo's clock; shoot at about 4 s.
playing_4s() { [ $((SECONDS - started)) -ge 4 ]; }
poll 10 playing_4s
import -window root "$work/shot.png" || fail "cannot take a screenshot"
size=$(identify -format '%wx%h' "$work/shot.png")
[ "$size" = 800x600 ] || fail "the screenshot is $size, not 800x600"
lit=$(convert "$work/shot.png" -format '%[fx:maxima]' info:)
mean=$(convert "$work/shot.png" -format '%[fx:mean]' info:)
awk -v m="$mean" 'BEGIN { exit !(m > 0.05) }' || fail "the screen is dark (mean $mean, max $lit): no scene shown"
kill -0 "$demo_pid" 2>/dev/null || fail "the demo ended before it was asked to: $(cat "$work/err")"

# Listed afresh: the first window that showed may have been replaced since.
visible || fail "the window has gone"
windows=$(cat "$work/windows")
if [ "$mode" = escape ]; then
  # Held down, as a user would: the demo reads Escape from the key state.
  for w in $windows; do
    xdotool windowfocus --sync "$w" keydown Escape 2>/dev/null && break
  done
else
  "$close_window" $windows || fail "cannot send the close message"
fi
asked=$SECONDS

gone() { ! kill -0 "$demo_pid" 2>/dev/null; }
# Escape is read from the key state at the next frame; the quit event waits
# behind the events queued before it, one taken per frame.
limit=2
[ "$mode" = close ] && limit=5
poll $limit gone || fail "the demo still runs $limit s after it was asked to end"
wait "$demo_pid"; status=$?
demo_pid=
[ $status -eq 0 ] || fail "the demo ended with status $status: $(cat "$work/err")"

# The frame report: pairs of lines, frames in the last second then the clock
# in whole seconds, rising; nothing else before the second scene.
awk '
  !/^[0-9]+$/ { print "not a number: \"" $0 "\""; bad = 1; exit }
  NR % 2 == 1 && ($1 < 1 || $1 > 60) { print "frame count " $1 " out of range"; bad = 1 }
  NR % 2 == 0 { if ($1 < last) { print "clock went back: " $1; bad = 1 } last = $1 }
  END { if (!bad && (NR < 6 || NR % 2)) { print NR " lines, not pairs of at least three reports"; bad = 1 }
        exit bad }' "$work/out" >"$work/report" || fail "bad frame report: $(cat "$work/report")"
echo "window_test ($mode): scene shown (mean $mean), ended with 0 within $((SECONDS - asked + 1)) s of the request;" \
     "report: $(tr '\n' ' ' <"$work/out")"
