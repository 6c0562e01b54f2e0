# poll SECONDS COMMAND...: true once COMMAND succeeds, false at the deadline.
# For tests of the real-time program: they wait on what it shows, never for a
# fixed time. Sourced by the test scripts.
poll() {
  local deadline=$((SECONDS + $1)); shift
  until "$@"; do
    [ $SECONDS -ge $deadline ] && return 1
    sleep 0.05
  done
}
