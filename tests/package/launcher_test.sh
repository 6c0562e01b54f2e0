#!/usr/bin/env bash
# The install tree (`cmake --install` into a scratch prefix): the launcher's
# options, the working directory and arguments it gives the program, its
# refusal when the data folder is missing or unreadable, and the capture
# program's default data folder, installed and in the build tree.
#
# usage: launcher_test.sh BUILD_DIR CAPTURE
# A stand-in for the demo program, printing its working directory and its
# arguments, shows where and how the launcher starts it without a whole run.
set -uo pipefail
build=$1 capture=$2

failures=0
fail() { echo "launcher_test: $*" >&2; failures=$((failures + 1)); }
work=$(mktemp -d /tmp/launcher-test-XXXXXX)
trap 'chmod -R u+rwx "$work" 2>/dev/null; rm -rf "$work"' EXIT
chmod 755 "$work"
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  { echo "launcher_test: cmake --install failed: $(tail -n 5 "$work/install.log")" >&2; exit 1; }
launcher=$prefix/bin/demo data=$prefix/share/demo program=$prefix/libexec/demo/demo

# run ARGS...: runs the launcher from an unrelated folder; sets status, out, err.
mkdir -p "$work/elsewhere"
run() {
  (cd "$work/elsewhere" && "${runner[@]}" "$launcher" "$@") >"$work/out" 2>"$work/err"
  status=$?
  out=$(cat "$work/out") err=$(cat "$work/err")
}
runner=()

# The real program's own answers, through the launcher.
run --help
[ $status -eq 0 ] && [[ $out == "usage: demo [--window]"* ]] && [ -z "$err" ] ||
  fail "--help: status $status, out \"$out\", err \"$err\""
for args in "--bogus" "--window --fullscreen" "-x --help" "window"; do
  run $args
  [ $status -eq 2 ] && [ -z "$out" ] && [ "$(wc -l <"$work/err")" -eq 1 ] && [[ $err == "demo: unknown option"* ]] ||
    fail "$args: status $status (not 2), out \"$out\", err \"$err\" (not one line)"
done

# Where and with what the program is started.
cp "$program" "$work/real-demo"
printf '#!/bin/sh\necho "started in $(pwd) with [$*]"\n' >"$program"
chmod 755 "$program"
data_real=$(cd "$data" && pwd -P)
for args in "" "--window"; do
  run $args
  [ $status -eq 0 ] && [ "$out" = "started in $data_real with [$args]" ] ||
    fail "\"$args\": status $status, out \"$out\", err \"$err\""
done
# Through a symbolic link elsewhere on PATH, as /usr/local/bin/demo might be.
mkdir -p "$work/links" && ln -s "$launcher" "$work/links/demo"
out=$(cd "$work/elsewhere" && PATH=$work/links:$PATH demo --window 2>&1)
[ "$out" = "started in $data_real with [--window]" ] || fail "through a link: \"$out\""

# A missing or unreadable data folder: named, status 1, the program never
# started; --help still answered.
cases=(
  "missing|mv $data $work/moved|mv $work/moved $data|is missing"
  "a file|mv $data $work/moved && touch $data|rm $data && mv $work/moved $data|is not a folder"
  "without font.png|mv $data/font.png $work/moved|mv $work/moved $data/font.png|cannot be read"
  "without data/|mv $data/data $work/moved|mv $work/moved $data/data|cannot be read"
  "not readable|chmod 000 $data|chmod 755 $data|cannot be read"
  "data/ not readable|chmod 000 $data/data|chmod 755 $data/data|cannot be read"
)
for c in "${cases[@]}"; do
  IFS='|' read -r name break mend says <<<"$c"
  eval "$break"
  # Permissions mean nothing to root: those cases run as nobody.
  runner=()
  [[ $name == *readable* ]] && [ "$(id -u)" -eq 0 ] && runner=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  run
  [ $status -eq 1 ] && [ -z "$out" ] && [[ $err == "demo: the data folder $data $says"*"; reinstall the demo" ]] ||
    fail "data folder $name: status $status, out \"$out\", err \"$err\""
  run --help
  [ $status -eq 0 ] && [[ $out == "started in / with [--help]" ]] || fail "data folder $name, --help: status $status, out \"$out\""
  runner=()
  eval "$mend"
done
cp "$work/real-demo" "$program"

# The capture program's default data: installed, the installed folder; in the
# build tree, the build's run folder.
(cd "$work/elsewhere" && "$prefix/bin/demo-capture" --still 0 --out-dir "$work/installed") >/dev/null 2>"$work/err" &&
  [ -f "$work/installed/still-00000.png" ] || fail "installed capture: $(cat "$work/err")"
(cd "$work/elsewhere" && "$capture" --still 0 --out-dir "$work/built") >/dev/null 2>"$work/err" &&
  [ -f "$work/built/still-00000.png" ] || fail "the build's capture: $(cat "$work/err")"
mv "$data" "$work/moved"
(cd "$work/elsewhere" && "$prefix/bin/demo-capture" --still 0 --out-dir "$work/none") >/dev/null 2>"$work/err"
status=$?
[ $status -eq 1 ] && grep -q "^capture: $prefix/bin/../share/demo lacks font.png" "$work/err" ||
  fail "installed capture without its data: status $status, \"$(cat "$work/err")\""
mv "$work/moved" "$data"

[ $failures -eq 0 ] || exit 1
echo "launcher_test: options, working directory, data folder faults and the capture's data folder all as expected"
