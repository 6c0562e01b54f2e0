# shellcheck shell=bash
# For tests of the real-time program: they wait on what it shows, never for a
# fixed time. Sourced by the test scripts.

# Milliseconds of wall time, for deadlines and the figures printed.
now_ms() { local t=${EPOCHREALTIME/./}; echo $((t / 1000)); }

# poll SECONDS COMMAND...: true once COMMAND succeeds, false at the deadline.
poll() {
  local deadline=$(($(now_ms) + $1 * 1000)); shift
  until "$@"; do
    [ "$(now_ms)" -ge $deadline ] && return 1
    sleep 0.05
  done
}
