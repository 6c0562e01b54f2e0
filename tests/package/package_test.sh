#!/usr/bin/env bash
# The Debian package as a user gets it: made by cpack from this build, its
# files and dependencies read back with dpkg-deb, installed with dpkg into a
# scratch root, played there by the installed launcher from another working
# directory to the end of the timeline (SDL's dummy drivers, on the real
# clock), one still rendered by the installed capture program from the
# installed data, then purged: nothing of it may be left.
#
# usage: package_test.sh BUILD_DIR CAPTURE
# The scratch root's dpkg database knows only the packages the demo depends
# on, copied from this machine's, so dpkg checks the Depends line against the
# libraries really installed here.
# shellcheck disable=SC2154 # still_split, timeline_seconds: timeline_values' names, set by its eval below
set -uo pipefail
build=$1 capture=$2
# The run's length in whole seconds (timeline_seconds), as timeline.h gives it.
declare timeline_seconds
eval "$("$build/tools/timeline/timeline_values")"

fail() { echo "package_test: $*" >&2; exit 1; }
work=$(mktemp -d /tmp/package-test-XXXXXX)
demo_pid=
cleanup() {
  [ -n "$demo_pid" ] && kill "$demo_pid" 2>/dev/null && wait "$demo_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap "exit 1" TERM INT HUP

# Built.
(cd "$work" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/made") >"$work/cpack.log" 2>&1 ||
  fail "cpack failed: $(tail -n 5 "$work/cpack.log")"
debs=("$work"/made/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made ${#debs[@]} packages: ${debs[*]}"
deb=${debs[0]}
[ "$(basename "$deb")" = demo_1.0.0_amd64.deb ] || fail "the package is named $(basename "$deb")"

# Its files, and who owns them.
dpkg-deb -c "$deb" >"$work/contents" || fail "dpkg-deb cannot list $deb"
awk '$1 !~ /^d/ { print $1, $2, $6 }' "$work/contents" | sort -k3 >"$work/files"
# The data files are data_files.h's.
{
  cat <<'LIST'
-rwxr-xr-x root/root ./usr/bin/demo
-rwxr-xr-x root/root ./usr/bin/demo-capture
-rwxr-xr-x root/root ./usr/libexec/demo/demo
-rw-r--r-- root/root ./usr/share/applications/org.example.demo.desktop
-rw-r--r-- root/root ./usr/share/doc/demo/changelog.gz
-rw-r--r-- root/root ./usr/share/doc/demo/copyright
-rw-r--r-- root/root ./usr/share/icons/hicolor/64x64/apps/demo.png
-rw-r--r-- root/root ./usr/share/man/man1/demo-capture.1.gz
-rw-r--r-- root/root ./usr/share/man/man1/demo.1.gz
-rw-r--r-- root/root ./usr/share/metainfo/org.example.demo.metainfo.xml
LIST
  "$(dirname "$0")/../../tools/data_files.sh" | sed 's|^|-rw-r--r-- root/root ./usr/share/demo/|'
} | sort -k3 >"$work/expected"
diff "$work/expected" "$work/files" >"$work/diff" || fail "the package's files differ from the list: $(cat "$work/diff")"

# Its control fields: the runtime libraries, never their -dev packages.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = demo ] && [ "$(field Architecture)" = amd64 ] ||
  fail "package $(field Package), architecture $(field Architecture)"
depends=$(field Depends)
names=$(tr ',|' '\n\n' <<<"$depends" | sed 's/([^)]*)//; s/ //g')
for lib in libc6 libstdc++6 libsdl1.2debian libsdl-image1.2 libsdl-mixer1.2 libpng16-16; do
  grep -qxF "$lib" <<<"$names" || fail "Depends lacks $lib: $depends"
done
! grep -q -- -dev <<<"$depends" || fail "Depends names a -dev package: $depends"
[[ $depends == "libsdl1.2-compat-shim | libsdl1.2debian"* ]] ||
  fail "Depends does not prefer sdl12-compat to the old SDL 1.2: $depends"
[ "$(field Recommends)" = ffmpeg ] || fail "Recommends is \"$(field Recommends)\", not ffmpeg"

# The scratch root, its dpkg database holding the packages that satisfy the
# Depends line (a virtual one through the package that provides it).
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
: >"$root/var/lib/dpkg/status"
for dep in $names; do
  real=$dep
  dpkg-query -W -f='${Status}' "$dep" 2>/dev/null | grep -q 'install ok installed' ||
    real=$(dpkg-query -W -f='${Package} ${Provides}\n' | awk -v d="$dep" '$0 ~ "(^| |,)" d "( |,|$)" { print $1; exit }')
  [ -n "$real" ] || fail "nothing installed here provides $dep"
  grep -q "^Package: $real\$" "$root/var/lib/dpkg/status" && continue
  { dpkg-query -s "$real"; echo; } >>"$root/var/lib/dpkg/status"
  arch=$(dpkg-query -W -f='${Architecture}' "$real")
  : >"$root/var/lib/dpkg/info/$real:$arch.list"
  : >"$root/var/lib/dpkg/info/$real.list"
done
find "$root" | sort >"$work/before"

# dpkg looks for ldconfig and start-stop-daemon on PATH, and an ordinary
# account's PATH leaves out the sbin folders they are in.
PATH=$PATH:/usr/sbin:/sbin
as_user=()
[ "$(id -u)" -eq 0 ] || as_user=(--force-not-root)
dpkg --root="$root" "${as_user[@]}" --log=/dev/null -i "$deb" >"$work/dpkg.log" 2>&1 ||
  fail "dpkg -i failed: $(cat "$work/dpkg.log")"
[ "$(dpkg --root="$root" -s demo 2>/dev/null | sed -n 's/^Status: //p')" = "install ok installed" ] ||
  fail "dpkg does not list demo as installed"

# What it installed: the build's data, byte for byte; a desktop entry that
# starts the launcher with the icon; a 64x64 PNG icon.
diff -r "$build/run" "$root/usr/share/demo" >"$work/diff" || fail "the installed data differ from the build's: $(cat "$work/diff")"
grep -qx 'Exec=demo' "$root/usr/share/applications/org.example.demo.desktop" &&
  grep -qx 'Icon=demo' "$root/usr/share/applications/org.example.demo.desktop" || fail "the desktop entry does not start demo with its icon"
ihdr=$(od -An -tx1 -j12 -N12 "$root/usr/share/icons/hicolor/64x64/apps/demo.png" | tr -d ' \n')
[ "$ihdr" = 494844520000004000000040 ] || fail "the icon is not a 64x64 PNG (IHDR $ihdr)"
for page in demo demo-capture; do
  zcat "$root/usr/share/man/man1/$page.1.gz" | grep -q "^\.TH ${page^^} 1" || fail "$page.1.gz is not its man page"
done

# Played by the installed launcher from an unrelated working directory, while
# the installed capture program renders a still from the installed data.
mkdir -p "$work/elsewhere"
(cd "$work/elsewhere" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy exec "$root/usr/bin/demo") \
  >"$work/played" 2>"$work/err" &
demo_pid=$!
started=$SECONDS
(cd "$work/elsewhere" && "$root/usr/bin/demo-capture" --still "$still_split" --out-dir "$work/installed") \
  >/dev/null 2>"$work/capture.err" || fail "the installed capture failed: $(cat "$work/capture.err")"
"$capture" --data "$build/run" --still "$still_split" --out-dir "$work/built" >/dev/null 2>&1 || fail "the build's capture failed"
still=still-$(printf %05d "$still_split").png
cmp -s "$work/installed/$still" "$work/built/$still" ||
  fail "the installed capture's still differs from the build's"

# The timeline ends at timeline_seconds on the real clock; waited for with a bound.
deadline=$((SECONDS + timeline_seconds * 2))
while kill -0 "$demo_pid" 2>/dev/null && [ $SECONDS -lt $deadline ]; do sleep 0.5; done
kill -0 "$demo_pid" 2>/dev/null && fail "the installed demo still runs after $((timeline_seconds * 2)) s"
wait "$demo_pid"; status=$?
demo_pid=
[ $status -eq 0 ] || fail "the installed demo ended with status $status: $(cat "$work/err")"
# Reports come once a second, so the last names the end's second or the one
# before; the second
# scene says "moi" twice as it loads its pictures.
last=$(tail -n 1 "$work/played")
[ "$last" = $((timeline_seconds - 1)) ] || [ "$last" = "$timeline_seconds" ] ||
  fail "the frame report ends at \"$last\" s, before the timeline's end: $(tr '\n' ' ' <"$work/played")"
[ "$(grep -c '^moi$' "$work/played")" -eq 2 ] && ! grep -qv '^[0-9]*$\|^moi$' "$work/played" ||
  fail "unexpected output: $(tr '\n' ' ' <"$work/played")"

# Purged: the root is as it was before.
dpkg --root="$root" "${as_user[@]}" --log=/dev/null --purge demo >"$work/dpkg.log" 2>&1 ||
  fail "dpkg --purge failed: $(cat "$work/dpkg.log")"
find "$root" | sort >"$work/after"
diff <(grep -v "^$root/var/lib/dpkg/" "$work/before") <(grep -v "^$root/var/lib/dpkg/" "$work/after") >"$work/diff" ||
  fail "purging left or took files: $(cat "$work/diff")"
dpkg --root="$root" -s demo >/dev/null 2>&1 && fail "dpkg still lists demo after the purge"
echo "package_test: $(basename "$deb") ($(stat -c %s "$deb") bytes), Depends: $depends;" \
     "played to the end in $((SECONDS - started)) s, installed and purged cleanly"
