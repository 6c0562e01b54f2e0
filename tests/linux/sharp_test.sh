#!/usr/bin/env bash
# The portable build's demo full screen on a WIDTHxHEIGHT Xvfb screen with no
# window manager, showing the frame at still_split (the opening's cross split
# over the hat) held by DEMO_SHOW_STILLS, with this machine's OpenGL
# ("opengl") or none ("none": SDL draws in software, as in the roots): a
# screenshot of it must be scaled sharp (shot_filter: nearest to a whole
# factor, then linear), with black bars, at LEAST_DB or more against the
# ideal area-sampled scaling of the frame the demo wrote beside it.
#
# usage: sharp_test.sh WIDTHxHEIGHT opengl|none LEAST_DB DEMO_DIR
# The environment gives SHOT_FILTER, CLOSE_WINDOW and DEMO_TIMELINE_VALUES.
# Every wait is a poll for what the program shows, with a bounded deadline.
set -uo pipefail
size=$1 gl=$2 least=$3 dir=$4

fail() { echo "sharp_test ($size, $gl): $*" >&2; exit 1; }
. "$(dirname "$0")/../toolkit.sh"
for tool in xdotool import; do
  command -v $tool >/dev/null || fail "$tool is missing (tools/install-deps.sh test installs it)"
done
[ -x "$dir/demo" ] || fail "$dir/demo is not built (the \"linux\" preset's build makes it)"
eval "$("$DEMO_TIMELINE_VALUES")"
: "${still_split:?is not among the timeline values}"

scratch sharp-test || fail "no scratch folder"
work=$REPLY
demo_pid=''
at_exit 'screen_stop "$work"'
at_exit 'stop $demo_pid'
export MAGICK_THREAD_LIMIT=1
screen_start "$work" "$size" || fail "no screen"

env=(SDL_AUDIODRIVER=dummy DEMO_SHOW_STILLS=1)
[ "$gl" = none ] && env+=(SDL_OPENGL_LIBRARY=/nonexistent/libGL.so.1 SDL_VIDEO_EGL_DRIVER=/nonexistent/libEGL.so.1)
still=$work/out/still-$(printf %05d "$still_split").png
mkdir "$work/out"
env "${env[@]}" "$dir/demo" --still "$still_split" --seed 1 --out-dir "$work/out" >"$work/run.out" 2>"$work/run.err" &
demo_pid=$!
running() { kill -0 "$demo_pid" 2>/dev/null; }

# The still is on the screen before its file is written, and stays until the
# window is closed: shot until the shot is the whole picture (its bars black,
# the area lit), then judged.
poll 60 test -f "$still" || fail "no $still a minute after the start: $(cat "$work/run.err")"
shot=$work/shot.png
shown() {
  running || fail "the demo ended with the still up: $(cat "$work/run.err")"
  import -window root "$shot" 2>/dev/null && "$SHOT_FILTER" "$still" "$shot" "$least" >"$work/judged" 2>"$work/judged.err"
}
poll 10 shown
judged=$?
verdict=$(head -n1 "$work/judged")
[ $judged -eq 0 ] || fail "$verdict: $(cat "$work/judged.err")"

# Closed as a user would, it goes on and ends with the run.
windows=$(xdotool search --onlyvisible --name '^demo$' 2>/dev/null)
[ -n "$windows" ] || fail "no window named demo on the screen"
"$CLOSE_WINDOW" $windows || fail "cannot send the close message"
poll 10 eval '! running' || fail "the demo still runs 10 s after its window was closed"
wait "$demo_pid"
status=$?
demo_pid=
[ $status -eq 0 ] || fail "status $status after the close: $(cat "$work/run.err")"
echo "sharp_test ($size, $gl): $verdict"
