#!/usr/bin/env bash
# The portable build's demo (the tree's demo/) started
# with no options on a 1920x1080x24 Xvfb screen, with no window manager
# ("bare", as a kiosk started with xinit is) or with one ("wm", evilwm), and
# with this machine's OpenGL ("opengl") or none ("none": SDL is given
# libraries that are not there, as in the roots of tests/linux/, so it tries
# each renderer in turn before drawing in software). A screenshot shows the
# opening scene filling the screen's height at 4:3, centred between black
# bars, and the window is mapped once; the first sound's moment on the
# demo's clock is said. It plays a copy whose two sounds are short WAV files
# (CONSTANT_SOUNDS), so that decoding the music does not hide how long the
# display took to open.
#
# usage: full_screen_test.sh bare|wm opengl|none DEMO_DIR CONSTANT_SOUNDS
# This runs a real-time program on a machine that may be busy: every wait is
# a poll for what the program shows with a bounded deadline.
set -uo pipefail
mode=$1 gl=$2 dir=$3 constant_sounds=$4

fail() { echo "full_screen_test ($mode, $gl): $*" >&2; exit 1; }
. "$(dirname "$0")/../toolkit.sh"
# What the test needs: tools/install-deps.sh test installs it.
for tool in xwininfo xprop xev import; do
  command -v $tool >/dev/null || fail "$tool is missing (tools/install-deps.sh test installs it)"
done
[ -x "$dir/demo" ] || fail "$dir/demo is not built (the \"linux\" preset's build makes it)"

scratch full-screen-test || fail "no scratch folder"
work=$REPLY
demo_pid=''
at_exit 'screen_stop "$work"'
at_exit 'wm_stop "$work"'
at_exit 'stop $demo_pid'
export MAGICK_THREAD_LIMIT=1 # each ImageMagick start is slow on a busy machine
cp -r "$dir" "$work/demo" && "$constant_sounds" "$work/demo/data" || fail "cannot make the copy to play in $work"

# The screen, and where the picture must be on it: the screen's height, 4:3.
screen_w=1920 screen_h=1080
picture_h=$screen_h picture_w=$((screen_h * 4 / 3))
picture_x=$(((screen_w - picture_w) / 2))
screen_start "$work" ${screen_w}x${screen_h} || fail "no screen"

# SDL asks once, as it starts, whether a window manager runs: it must have
# announced itself before the demo starts.
if [ "$mode" = wm ]; then
  wm_start "$work" || fail "no window manager"
else
  ! toolkit_wm_ready || fail "a window manager runs on the new screen"
fi

# Every window mapped on the screen (the manager's frame in place of the
# demo's own), a MapNotify line each. xev listens once it has seen a
# property of the screen change.
xev -root -event substructure -event property >"$work/xev" 2>&1 &
at_exit "stop $!"
xev_ready() {
  xprop -root -f DEMO_TEST_MARK 8s -set DEMO_TEST_MARK "$(now_ms)" && grep -q '^PropertyNotify' "$work/xev"
}
poll 10 xev_ready || fail "xev did not start: $(cat "$work/xev")"
env=(SDL_AUDIODRIVER=dummy DEMO_SOUND_LOG=1)
[ "$gl" = none ] && env+=(SDL_OPENGL_LIBRARY=/nonexistent/libGL.so.1 SDL_VIDEO_EGL_DRIVER=/nonexistent/libEGL.so.1)
(cd "$work" && exec env "${env[@]}" "$work/demo/demo") >"$work/out" 2>"$work/err" &
demo_pid=$!
started=$(now_ms)
running() { kill -0 "$demo_pid" 2>/dev/null; }

# The opening scene draws from 2 s on its clock; until then the screen is
# black. Its first frame lights only the middle of the picture, the next ones
# its whole background, from edge to edge: shot until lit, then until the
# bounding box of what is not black (%@) is where the picture must be, for
# a few seconds more.
mean=0 box=
shoot() {
  running || fail "the demo ended: $(cat "$work/err")"
  import -window root "$work/shot.png" 2>/dev/null || return 1
  read -r mean box < <(convert "$work/shot.png" -fuzz 3% -format '%[fx:mean] %@\n' info: 2>/dev/null)
  [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]]
}
lit() { shoot && awk -v m="$mean" 'BEGIN { exit !(m > 0.01) }'; }
# The scene's edge columns may be dark: the box may be a little narrower than
# the picture, never wider, nor shorter.
filled() {
  shoot || return 1
  w=${BASH_REMATCH[1]} h=${BASH_REMATCH[2]} x=${BASH_REMATCH[3]} y=${BASH_REMATCH[4]}
  [ "$h" -eq "$picture_h" ] && [ "$y" -eq 0 ] && [ "$x" -ge "$picture_x" ] &&
    [ $((x + w)) -le $((picture_x + picture_w)) ] && [ "$w" -ge $((picture_w * 95 / 100)) ]
}
poll 60 lit || fail "the screen is dark (mean $mean) $((($(now_ms) - started) / 1000)) s after the start: no scene shown"
shown=$(($(now_ms) - started))
poll 10 filled
filled=$?
window=$(xwininfo -root -tree | grep -o '0x[0-9a-f]* "demo": .*' | head -n1)
[ $filled -eq 0 ] || fail "the picture is $box on the ${screen_w}x${screen_h} screen, not" \
  "${picture_w}x${picture_h}+${picture_x}+0 between black bars; the demo's window: $window"

# The first sound starts once the display and the sound device are open.
# Each time SDL shows a full-screen window on X11 it waits up to 100 ms for
# a window manager to answer, the whole 100 ms where none runs, and it makes
# the window again for each renderer it tries: made hidden, the window is
# shown once, its renderer made, and the sound is not held back by waits.
# How long the opening takes is the machine's (this one may be busy): said,
# not bounded.
maps=$(grep -c '^MapNotify' "$work/xev")
[ "$maps" -eq 1 ] || fail "the demo's window was mapped $maps times, not once"
first=$(sed -n 's/^sound 0 starts at \([0-9]*\) ms$/\1/p' "$work/err")
[ -n "$first" ] || fail "the first sound did not start: $(cat "$work/err")"

echo "full_screen_test ($mode, $gl): the picture ${w}x${h}+${x}+${y} (a 4:3 picture of the screen's height is" \
  "${picture_w}x${picture_h}+${picture_x}+0), shown $shown ms after the start; the window mapped once; the first" \
  "sound at $first ms on the demo's clock; the demo's window: $window"
