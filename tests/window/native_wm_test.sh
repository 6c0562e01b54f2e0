#!/usr/bin/env bash
# The Debian build's demo (sdl12-compat over SDL2) on a 1920x1080 Xvfb screen
# whose window manager answers a full-screen request ("evilwm"), ignores it
# ("twm", which knows nothing of _NET_WM_STATE_FULLSCREEN) or is not there
# ("none"), in two ways (docs/linux.md):
#   full    demo: under evilwm the window is the screen and the picture fills
#           its height at 4:3 between black bars; where nobody answers, the
#           window stays 800x600 in the middle (the library lays the picture
#           out for the whole screen, so only part of it shows)
#   scaled  SDL12COMPAT_WINDOW_SCALING=1.8 SDL_VIDEO_CENTERED=1 demo --window:
#           where nobody answers, a 1440x1080 window in the middle holding the
#           whole picture
#
# usage: native_wm_test.sh evilwm|twm|none full|scaled DEMO RUN_DIR
# Every wait is a poll for what the program shows, with a bounded deadline.
set -uo pipefail
wm=$1 way=$2 demo=$3 run_dir=$4

fail() { echo "native_wm_test ($wm, $way): $*" >&2; exit 1; }
. "$(dirname "$0")/../toolkit.sh"
for tool in xwininfo xprop import twm; do
  command -v $tool >/dev/null || fail "$tool is missing (tools/install-deps.sh test installs it)"
done

scratch native-wm-test || fail "no scratch folder"
work=$REPLY
demo_pid=''
at_exit 'screen_stop "$work"'
at_exit 'wm_stop "$work"'
at_exit 'stop $demo_pid'
export MAGICK_THREAD_LIMIT=1
screen_start "$work" 1920x1080 || fail "no screen"

# evilwm has announced itself before the demo starts (SDL asks once); that
# a manager took the demo's window is seen below, by its parent.
case $wm in
  evilwm) wm_start "$work" || fail "no window manager" ;;
  twm)
    # No title bars nor borders, each window where the program puts it, the X server's
    # own font for every text (Xvfb has no other).
    printf '%s\n' NoTitle 'BorderWidth 0' 'UsePPosition "on"' 'TitleFont "fixed"' 'ResizeFont "fixed"' \
      'MenuFont "fixed"' 'IconFont "fixed"' 'IconManagerFont "fixed"' >"$work/twmrc"
    twm -f "$work/twmrc" >"$work/wm.err" 2>&1 &
    at_exit "stop $!" ;;
  none) ;;
  *) fail "no such window manager" ;;
esac

env=(SDL_AUDIODRIVER=dummy)
options=()
if [ "$way" = scaled ]; then
  env+=(SDL12COMPAT_WINDOW_SCALING=1.8 SDL_VIDEO_CENTERED=1)
  options=(--window)
fi
(cd "$run_dir" && exec env "${env[@]}" "$demo" "${options[@]}") >"$work/out" 2>"$work/err" &
demo_pid=$!
running() { kill -0 "$demo_pid" 2>/dev/null; }

# Where the window is (its inside, on the root), and what is lit on the screen
# once the opening's whole background shows.
# Under a manager, the window is placed inside the manager's frame.
geometry='' box=''
placed() { # WxH+X+Y
  running || fail "the demo ended: $(cat "$work/err")"
  local line id parent
  line=$(xwininfo -root -tree | grep '("demo" "demo")' | head -n1)
  id=${line%% (*} id=${id##* }
  [[ $id =~ ^0x[0-9a-f]+$ ]] || return 1
  # Its size, then where it is on the root.
  geometry=$(sed -n 's/.*)  \([0-9]*x[0-9]*\)[0-9+-]*  \([0-9+-]*\)$/\1\2/p' <<<"$line")
  parent=$(xwininfo -id "$id" -tree 2>/dev/null | sed -n 's/.*Parent window id: \(0x[0-9a-f]*\).*/\1/p')
  root=$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')
  [ "$geometry" = "$1" ] && { [ "$wm" = none ] || [ "$parent" != "$root" ]; }
}
lit_box() { # WxH+X+Y
  running || fail "the demo ended: $(cat "$work/err")"
  import -window root "$work/shot.png" 2>/dev/null || return 1
  box=$(convert "$work/shot.png" -fuzz 3% -format '%@' info: 2>/dev/null)
  [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
  local w=${BASH_REMATCH[1]} h=${BASH_REMATCH[2]} x=${BASH_REMATCH[3]} y=${BASH_REMATCH[4]}
  [[ $1 =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]]
  # The scene's edge columns may be dark: narrower, never wider nor shorter.
  [ "$h" -eq "${BASH_REMATCH[2]}" ] && [ "$y" -eq "${BASH_REMATCH[4]}" ] && [ "$x" -ge "${BASH_REMATCH[3]}" ] &&
    [ $((x + w)) -le $((BASH_REMATCH[3] + BASH_REMATCH[1])) ] && [ "$w" -ge $((BASH_REMATCH[1] * 95 / 100)) ]
}

if [ "$way" = full ] && [ "$wm" = evilwm ]; then
  window=1920x1080+0+0 picture=1440x1080+240+0
elif [ "$way" = full ]; then
  window=800x600+560+240 picture=
else
  window=1440x1080+240+0 picture=1440x1080+240+0
fi
poll 30 placed "$window" || fail "the demo's window is ${geometry:-not up}, not $window"
if [ -n "$picture" ]; then
  poll 30 lit_box "$picture" || fail "the lit picture is ${box:-nothing}, not $picture"
  echo "native_wm_test ($wm, $way): the window $geometry, the picture $box: whole"
else
  echo "native_wm_test ($wm, $way): the window stays $geometry: nobody answered the full-screen request"
fi
