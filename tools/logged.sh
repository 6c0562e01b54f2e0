# shellcheck shell=bash
# Sourced by the scripts that build: `logged STEP COMMAND...` runs a command
# with its output kept in a log instead of on the terminal; when it fails,
# it names the step and shows the end of the log, and returns its status.
logged() {
  local step=$1 log
  shift
  log=$(mktemp "${TMPDIR:-/tmp}/step-XXXXXX.log")
  if "$@" >"$log" 2>&1; then
    rm -f "$log"
    return 0
  else
    local status=$?
    echo "$step failed (status $status): $*" >&2
    echo "--- the last 40 lines of its output (all of it in $log):" >&2
    tail -n 40 "$log" >&2
    return $status
  fi
}
