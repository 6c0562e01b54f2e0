# shellcheck shell=bash
# Debian source packages through an apt configuration of the caller's own:
# deb-src entries for the archives this machine's apt sources name, with
# lists and cache under a folder of the caller's, so the system's sources stay
# as they are. Sourced by fuzz/deep.sh and platforms/sdl2/source.sh.
#
#   deb_source_init DIR              sets up DIR and fetches the lists
#   deb_source_fetch SOURCE VERSION DEST
#                                    unpacks SOURCE at VERSION into DEST (the
#                                    newest version the archive serves when it
#                                    no longer serves VERSION); fails when none

deb_source_entries() {
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] && sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    # Each paragraph whose Types has "deb", as a paragraph of type deb-src.
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
         /(^|\n)Types:[^\n]*(^|[ \t])deb([ \t]|\n|$)/ {
           sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print }' "$f"
  done
}

deb_source_init() {
  local dir=$1
  deb_source_opts=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$dir/sources.list.d"
    -o Dir::State::Lists="$dir/lists" -o Dir::Cache="$dir/cache")
  mkdir -p "$dir/sources.list.d" "$dir/lists/partial" "$dir/cache/archives/partial"
  local one_line=$dir/sources.list.d/deb-src.list deb822=$dir/sources.list.d/deb-src.sources
  deb_source_entries | grep '^deb-src ' >"$one_line" || true
  deb_source_entries | grep -v '^deb-src ' >"$deb822" || true
  [ -s "$one_line" ] || rm -f "$one_line"
  [ -s "$deb822" ] || rm -f "$deb822"
  apt-get "${deb_source_opts[@]}" update
}

deb_source_fetch() {
  local source=$1 version=$2 dest=$3 fetch v fetched=
  fetch=$(mktemp -d "$(dirname "$dest")/.fetch-XXXXXX")
  for v in $version $(apt-cache "${deb_source_opts[@]}" showsrc "$source" | sed -n 's/^Version: //p' | sort -rV); do
    if (cd "$fetch" && apt-get "${deb_source_opts[@]}" source "$source=$v"); then
      fetched=$v
      break
    fi
  done
  if [ -z "$fetched" ]; then
    rm -rf "$fetch"
    return 1
  fi
  [ "$fetched" = "$version" ] || echo "$source: $version asked for, $fetched fetched" >&2
  mv "$(find "$fetch" -mindepth 1 -maxdepth 1 -type d | head -1)" "$dest"
  rm -rf "$fetch"
}
