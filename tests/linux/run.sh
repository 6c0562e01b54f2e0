#!/usr/bin/env bash
# The portable Linux build in minimal Debian 11 and Debian 13 roots that hold
# no SDL, only the X client libraries a desktop has: builds it (linux.sh),
# checks what it links and its options, then in each root
# - stills on a driven clock with SDL's dummy drivers, compared pixel for
#   pixel with the native capture program's at the browser tests' readings
#   (seed 1) and through the dissolve at another seed;
# - missing and broken data files: the native messages;
# - the program played in real time under Xvfb: the window comes up, frames
#   come at 25 a second, both sounds start at their moments (SDL's disk audio
#   driver writes what the device plays), left alone it ends by itself with
#   status 0; Escape ends it, on a machine with no sound at all (no audio
#   back end loads), where it plays silent and says so; closing the window
#   ends it;
# - in a Debian 13 root with weston and Mesa's EGL, played on Wayland
#   (weston's X11 back end on the Xvfb): it ends by itself with status 0 at
#   25 frames a second, both sounds on their marks.
# Every wait is a poll for what the program shows with a deadline. Needs root
# (the roots are chroots).
set -euo pipefail
cd "$(dirname "$0")/../.."
fail() { echo "tests/linux/run.sh: $*" >&2; exit 1; }

# The roots (cached; the first time, minutes each, most of it waiting on
# downloads) are made while the demo is built.
# A desktop's X client libraries and nothing of SDL's:
x_clients=(libx11-6 libxext6 libxcursor1 libxrandr2 libxi6 libxss1 libxkbcommon0)
# a Wayland compositor that runs as an X11 client (SDL2 2.26 cannot run on a
# compositor without a seat, as a headless one is), and Mesa's EGL with
# glvnd's libGL, which SDL2 needs on Wayland even to draw in software.
wayland=(weston libegl1 libegl-mesa0 libgl1-mesa-dri libwayland-client0 libwayland-cursor0 libwayland-egl1 libgl1)
made=$(mktemp -d)
making=()
for recipe in "bullseye ${x_clients[*]}" "trixie ${x_clients[*]}" "trixie ${x_clients[*]} ${wayland[*]}"; do
  # shellcheck disable=SC2086 # a suite and its packages, one word each
  platforms/linux/root.sh $recipe >"$made/${#making[@]}" 2>"$made/${#making[@]}.err" &
  making+=($!)
done
./linux.sh
cmake --build build -j"$(nproc)" --target capture close_window >/dev/null
eval "$(build/tools/timeline/timeline_values)"
roots=()
for i in "${!making[@]}"; do
  wait "${making[$i]}" || { cat "$made/$i.err" >&2; fail "a root could not be made"; }
  roots+=("$(cat "$made/$i")")
done
rm -rf "$made"
wayland_root=${roots[2]}
bin=build-linux/demo/demo

# --- What it links ---
size=$(stat -c %s $bin)
[ "$size" -le $((3 * 1024 * 1024)) ] || fail "$bin is $size bytes, over 3 MB"
needed=$(readelf -d $bin | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | sort | tr '\n' ' ')
for lib in $needed; do
  case $lib in
    libc.so.6 | libm.so.6 | libdl.so.2 | libpthread.so.0 | librt.so.1 | ld-linux-x86-64.so.2) ;;
    *) fail "$bin needs $lib, which is not glibc's own" ;;
  esac
done
glibc=$(objdump -T $bin | grep -o 'GLIBC_[0-9.]*' | sort -uV | tail -n1)
printf '%s\n' "$glibc" GLIBC_2.31 | sort -V -C || fail "$bin needs $glibc, newer than GLIBC_2.31"
echo "$bin: $size bytes, needs $needed(up to $glibc)"

. platforms/linux/in_root.sh
scratch=$(mktemp -d)
xvfb_pid= wm_pid= demo_pid= weston_pid= root=
# Under set -e a failing kill or wait (a process already gone) would end the
# trap and turn a passed run into a failed one: each is allowed to fail.
cleanup() {
  local pid r
  for pid in $demo_pid $weston_pid $wm_pid $xvfb_pid; do kill "$pid" 2>/dev/null || true; done
  for pid in $demo_pid $weston_pid $xvfb_pid; do wait "$pid" 2>/dev/null || true; done
  for r in "${roots[@]}"; do
    in_root_release "$r"
    rm -rf "$r/tmp/demo-test"
  done
  rm -rf "$scratch"
}
trap cleanup EXIT
trap "exit 1" TERM INT HUP
. tests/poll.sh
. tests/sdl2_runs.sh

# In the root, the folder /tmp/demo-test (here $inside) holds the demo's
# copies and what it writes; commands run from /tmp, not the demo's folder.
copy() { rm -rf "$1" && mkdir -p "$1" && cp -r build-linux/demo/. "$1/"; }
# With SDL's dummy video and audio drivers, from /tmp.
headless() {
  local IN_ROOT_ENV=(SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy) IN_ROOT_DIR=/tmp
  in_root "$root" "$@"
}

compare_stills() { # seed readings
  local seed=$1 readings=$2 dir=$scratch/stills-$1 ms n
  mkdir -p "$dir" "$inside/stills-$seed"
  [ -d "$dir/native" ] || { mkdir -p "$dir/native" &&
    build/capture --still "$readings" --out-dir "$dir/native" --data build/run --seed "$seed" >/dev/null 2>"$dir/capture.err"; } ||
    fail "the native stills at seed $seed: $(cat "$dir/capture.err")"
  headless /tmp/demo-test/demo/demo --still "$readings" \
    --seed "$seed" --out-dir demo-test/stills-$seed >"$dir/out" 2>"$dir/err" || fail "$suite: stills at seed $seed: status $?: $(cat "$dir/err")"
  for ms in ${readings//,/ }; do
    local name=still-$(printf %05d "$ms").png
    [ -f "$inside/stills-$seed/$name" ] || fail "$suite: no $name at seed $seed: $(cat "$dir/err")"
    n=$(compare -metric AE "$dir/native/$name" "$inside/stills-$seed/$name" null: 2>&1) || true
    [ "$n" = 0 ] || fail "$suite: $name at seed $seed: $n pixels differ from the native capture's"
  done
  echo "$suite: stills at seed $seed, $readings: 0 pixels differ"
}

fault() { # file how expected-stream expected-line
  local file=$1 how=$2 stream=$3 line=$4 faults=$inside/faults
  copy "$faults"
  case $how in
    missing) rm "$faults/$file" ;;
    text) echo "not a picture" >"$faults/$file" ;;
    half) head -c $(($(stat -c %s "$faults/$file") / 2)) "build/run/$file" >"$faults/$file" ;;
  esac
  mkdir -p "$inside/out"
  headless /tmp/demo-test/faults/demo --still 20000 --seed 1 \
    --out-dir demo-test/out >"$scratch/fault.out" 2>"$scratch/fault.err" || fail "$suite: $file $how: status $?"
  grep -qxF "$line" "$scratch/fault.$stream" ||
    fail "$suite: $file $how: not \"$line\" on standard $stream but: $(cat "$scratch/fault.out" "$scratch/fault.err")"
}

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.err" &
xvfb_pid=$!
poll 10 test -s "$scratch/display" || fail "Xvfb did not start: $(cat "$scratch/xvfb.err")"
display=:$(head -n1 "$scratch/display")
export DISPLAY=$display
evilwm >/dev/null 2>&1 &
wm_pid=$!

# The program in the root, in the background: its pid is the demo's (chroot
# and env each run the next in their place). AUDIO is disk (what the device
# plays goes to a file) or none (SDL2 is left to find a back end, and the
# roots have none).
start_playing() { # audio, options
  local audio=$1
  shift
  rm -f "$inside/audio.raw"
  local env=(DISPLAY="$display" DEMO_SOUND_LOG=1 ${PLAY_ENV[@]+"${PLAY_ENV[@]}"})
  [ "$audio" = disk ] && env+=(SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/tmp/demo-test/audio.raw)
  in_root_mount "$root"
  chroot "$root" env -i -C /tmp HOME=/root PATH=/usr/bin:/bin "${env[@]}" /tmp/demo-test/played/demo "$@" \
    >"$scratch/play.out" 2>"$scratch/play.err" &
  demo_pid=$!
  started=$(now_ms)
}
play() { # alone|escape|close, disk|none, the demo's options
  local mode=$1 audio=$2 ask= limit status=0
  shift 2
  running() { kill -0 "$demo_pid" 2>/dev/null; }
  window() { xdotool search --onlyvisible --name '^demo$' >"$scratch/window" 2>/dev/null; }
  start_playing "$audio" "$@"
  poll 60 window || fail "$suite: $mode: no window came up: $(cat "$scratch/play.err")"
  shown=$(($(now_ms) - started))
  case $mode in
    alone) limit=150 ;;
    *)
      # Asked to end once the opening scene's sound has started (with no
      # sound, once the window is up: a key held is seen on the next frame).
      second_sound() { ! running || grep -q '^sound 1 starts' "$scratch/play.err"; }
      [ "$audio" = none ] || poll 60 second_sound || fail "$suite: $mode: the second sound did not start within 60 s"
      running || fail "$suite: $mode: the demo ended before it was asked to"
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
  poll $limit gone || fail "$suite: $mode: the demo still runs $limit s after $([ -n "$ask" ] && echo "it was asked to end" || echo "its start")"
  ended=$(($(now_ms) - ${ask:-$started}))
  wait "$demo_pid" || status=$?
  demo_pid=
  in_root_release "$root"
  [ "$mode" = escape ] && xdotool keyup Escape
  [ $status -eq 0 ] || fail "$suite: $mode: status $status: $(cat "$scratch/play.err")"
  first=$(sed -n 's/^sound 0 starts at \([0-9]*\) ms$/\1/p' "$scratch/play.err")
  second=$(sed -n 's/^sound 1 starts at \([0-9]*\) ms$/\1/p' "$scratch/play.err")
  if [ "$audio" = disk ]; then
    heard_both "$inside/audio.raw" || fail "$suite: $mode: the device did not play the first sound alone and then both"
  else
    grep -q '^demo: no sound (.*): playing silent$' "$scratch/play.err" ||
      fail "$suite: $mode: with no audio back end, no word of it: $(cat "$scratch/play.err")"
  fi
}

# --- Options: the help, and what it refuses, with their statuses ---
root=${roots[0]}
inside=$root/tmp/demo-test
rm -rf "$inside"
copy "$inside/demo"
# A still that cannot be put in its place: a folder holds its name.
mkdir -p "$inside/blocked/still-01000.png/inside"
option() { # status line, the demo's options
  local want=$1 line=$2 status=0
  shift 2
  headless /tmp/demo-test/demo/demo "$@" >"$scratch/option.out" 2>&1 || status=$?
  [ "$status" = "$want" ] && grep -qxF -- "$line" "$scratch/option.out" ||
    fail "demo $*: status $status and not \"$line\" (wanted status $want): $(cat "$scratch/option.out")"
}
option 0 "Reads font.png and data/ from the folder demo is in." --help
option 2 'demo: unknown option "--fast" (demo --help lists the options)' --fast
option 2 "demo: --still needs --out-dir DIR" --still 1000
option 2 "demo: --out-dir: /tmp/nowhere is not a folder" --still 1000 --out-dir nowhere
option 1 "demo: cannot write /tmp/demo-test/blocked/still-01000.png" --still 1000 --out-dir demo-test/blocked
[ -d "$inside/blocked/still-01000.png/inside" ] && [ -z "$(find "$inside/blocked" -name '.*.tmp')" ] ||
  fail "a still that could not be written left its folder's contents changed"
echo "options: the help, unknown and incomplete options, a missing folder, a still that cannot be written"

for root in "${roots[@]:0:2}"; do
  suite=$(cat "$root/etc/debian_version")
  suite="Debian $suite"
  inside=$root/tmp/demo-test
  rm -rf "$inside"
  mkdir -p "$inside"
  copy "$inside/demo"
  [ -z "$(find "$root" -xdev -name 'libSDL*' -print -quit)" ] || fail "$suite: the root holds an SDL library"

  all_stills
  all_faults
  echo "$suite: missing and broken data files: the native messages"

  copy "$inside/played"
  constant_sounds "$inside/played/data"
  play alone disk
  check_alone
  echo "$suite: played full screen, left alone: the window after $shown ms; $average frames a second ($min to $max," \
    "$good of $reports seconds at 24 or more); sounds at $first and $second ms; ended by itself with 0 at $last s on its clock"
  play escape none
  echo "$suite: played full screen with no sound at all (said so), Escape: ended with 0 $ended ms after the key"
  play close disk --window
  echo "$suite: played in a window, closed: ended with 0 $ended ms after the close message"
  rm -rf "$inside"
done

# --- On Wayland: weston in a window of the Xvfb, the demo in weston ---
root=$wayland_root
suite="Debian $(cat "$root/etc/debian_version"), Wayland"
inside=$root/tmp/demo-test
rm -rf "$inside"
mkdir -p "$inside/xdg"
chmod 700 "$inside/xdg"
copy "$inside/played"
constant_sounds "$inside/played/data"
in_root_mount "$root"
chroot "$root" env -i HOME=/root PATH=/usr/bin:/bin DISPLAY="$display" XDG_RUNTIME_DIR=/tmp/demo-test/xdg \
  weston --backend=x11-backend.so --socket=wayland-demo --width=1024 --height=768 --use-pixman \
  >"$scratch/weston.log" 2>&1 &
weston_pid=$!
poll 30 test -S "$inside/xdg/wayland-demo" || fail "$suite: weston did not start: $(cat "$scratch/weston.log")"
PLAY_ENV=(SDL_VIDEODRIVER=wayland WAYLAND_DISPLAY=wayland-demo XDG_RUNTIME_DIR=/tmp/demo-test/xdg)
# weston's own window is the one to find; the demo's is inside it.
start_playing disk
running() { kill -0 "$demo_pid" 2>/dev/null; }
gone() { ! running; }
poll 150 gone || fail "$suite: the demo still runs 150 s after its start"
status=0
wait "$demo_pid" || status=$?
demo_pid=
[ $status -eq 0 ] || fail "$suite: status $status: $(cat "$scratch/play.err")"
first=$(sed -n 's/^sound 0 starts at \([0-9]*\) ms$/\1/p' "$scratch/play.err")
second=$(sed -n 's/^sound 1 starts at \([0-9]*\) ms$/\1/p' "$scratch/play.err")
check_alone
echo "$suite: played full screen, left alone: $average frames a second ($min to $max," \
  "$good of $reports seconds at 24 or more); sounds at $first and $second ms; ended by itself with 0 at $last s on its clock"
kill "$weston_pid" 2>/dev/null || true
wait "$weston_pid" 2>/dev/null || true
weston_pid=
in_root_release "$root"
rm -rf "$inside"
