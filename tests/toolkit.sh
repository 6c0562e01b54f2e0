# shellcheck shell=bash
# What the test scripts share, one way each: the clock and a bounded wait, a
# clean-up that runs however a script ends, an X screen with or without a
# window manager, a sound server. Sourced. A function that cannot do its job
# says why on standard error and returns 1. What the start functions start
# holds none of the caller's streams (it writes to a file in its folder) and
# is stopped by its folder, so that a CTest fixture can start it in one test
# and stop it in another.
#
#   now_ms                  milliseconds of wall time
#   poll SECONDS COMMAND... true once COMMAND succeeds, false at the deadline:
#                           a real-time test waits on what it observes
#   at_exit COMMAND         runs the shell command COMMAND (evaluated then)
#                           when the script ends, whatever ends it; the last
#                           added runs first; INT, TERM and HUP end the script
#   stop PID...             ends each of the script's own background
#                           processes and waits for it; quiet about one gone
#   scratch NAME            a new folder /tmp/NAME-XXXXXX, into REPLY,
#                           removed at the end
#   screen_start DIR WxH    an Xvfb screen of that size at 24 bits, on a
#                           display it picks itself: its number in
#                           DIR/display, and DISPLAY set to it
#   wm_start DIR            a window manager (evilwm) on DISPLAY, up once it
#                           has announced itself, as SDL looks for one once
#                           as it starts
#   sound_server_start DIR  a PulseAudio server with a stereo null sink "rec"
#                           at 44.1 kHz (a mono sink folds the channels into
#                           one), reached by anyone with its socket,
#                           DIR/pulse/native
#   screen_stop DIR, wm_stop DIR, sound_server_stop DIR
#                           ends what the start function of DIR started

now_ms() { local t=${EPOCHREALTIME/./}; echo $((t / 1000)); }

poll() {
  local deadline=$(($(now_ms) + $1 * 1000))
  shift
  until "$@"; do
    [ "$(now_ms)" -ge $deadline ] && return 1
    sleep 0.05
  done
}

toolkit_exits=()
at_exit() {
  toolkit_exits=("$1" ${toolkit_exits[@]+"${toolkit_exits[@]}"})
  trap toolkit_exit EXIT
  trap 'exit 1' INT TERM HUP
}
# Under set -e a failing step (a process already gone) would end the trap
# and turn a passed run into a failed one: each is allowed to fail.
toolkit_exit() {
  local command
  for command in "${toolkit_exits[@]}"; do
    eval "$command" || true
  done
}

stop() {
  local pid
  for pid in "$@"; do kill "$pid" 2>/dev/null || true; done
  for pid in "$@"; do wait "$pid" 2>/dev/null || true; done
}

scratch() {
  REPLY=$(mktemp -d "/tmp/$1-XXXXXX") || return 1
  at_exit "rm -rf '$REPLY'"
}

# Starts COMMAND detached, its own session, its output in DIR/NAME.log; its
# pid in DIR/NAME.pid.
toolkit_detach() { # DIR NAME COMMAND...
  local dir=$1 name=$2
  shift 2
  mkdir -p "$dir"
  setsid "$@" </dev/null >"$dir/$name.log" 2>&1 &
  echo $! >"$dir/$name.pid"
}
# Ends what toolkit_detach started as NAME in DIR, within 10 s, else kills it.
toolkit_end() { # DIR NAME
  local file=$1/$2.pid pid
  [ -f "$file" ] || return 0
  pid=$(cat "$file")
  kill "$pid" 2>/dev/null || true
  poll 10 toolkit_gone "$pid" || kill -9 "$pid" 2>/dev/null || true
  rm -f "$file"
}
toolkit_gone() { ! kill -0 "$1" 2>/dev/null; }

screen_start() { # DIR WxH
  local dir=$1 size=$2
  command -v Xvfb >/dev/null || { echo "Xvfb is not installed (Debian package xvfb; tools/install-deps.sh test installs it)" >&2; return 1; }
  mkdir -p "$dir"
  rm -f "$dir/display" "$dir/display.new"
  toolkit_detach "$dir" xvfb Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$dir/display.new"
  poll 10 test -s "$dir/display.new" || { echo "Xvfb did not start: $(cat "$dir/xvfb.log")" >&2; return 1; }
  mv "$dir/display.new" "$dir/display"
  DISPLAY=:$(head -n1 "$dir/display")
  export DISPLAY
}
screen_stop() { toolkit_end "$1" xvfb && rm -f "$1/display"; }

toolkit_wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wm_start() { # DIR
  command -v evilwm >/dev/null || { echo "evilwm is not installed (tools/install-deps.sh test installs it)" >&2; return 1; }
  ! toolkit_wm_ready || { echo "a window manager already runs on $DISPLAY" >&2; return 1; }
  # Xvfb has only its built-in "fixed" font, for the manager's labels.
  toolkit_detach "$1" wm evilwm -fn fixed
  poll 10 toolkit_wm_ready || { echo "evilwm did not start: $(cat "$1/wm.log")" >&2; return 1; }
}
wm_stop() { toolkit_end "$1" wm; }

sound_server_start() { # DIR
  local dir=$1 socket=$1/pulse/native
  command -v pulseaudio >/dev/null || { echo "pulseaudio is not installed (tools/install-deps.sh test installs it)" >&2; return 1; }
  [ ${#socket} -lt 100 ] || { echo "the server's socket path $socket is too long for a socket" >&2; return 1; }
  mkdir -p "$dir/pulse" "$dir/home"
  toolkit_detach "$dir" server env HOME="$dir/home" XDG_RUNTIME_DIR="$dir/home" \
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --log-target=stderr \
    -L "module-null-sink sink_name=rec rate=44100 channels=2" \
    -L "module-native-protocol-unix socket=$socket auth-anonymous=1"
  poll 20 test -S "$socket" || { echo "the PulseAudio server made no socket in 20 s: $(tail -n5 "$dir/server.log")" >&2; return 1; }
}
sound_server_stop() { toolkit_end "$1" server; }
