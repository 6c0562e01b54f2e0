#!/usr/bin/env bash
# Deeper campaigns for the two native fuzz targets (fuzz_picture, fuzz_sound):
# Debian's libogg, libvorbis, libpng, SDL_image 1.2 and SDL_mixer 1.2 are
# built from their source packages, at the versions installed here, with
# clang's fuzzing instrumentation and AddressSanitizer, and the targets are
# linked against them, so libFuzzer steers by what happens inside the
# decoders and not only in the program's own code. Not part of ./test.sh: it
# fetches sources and runs for hours. docs/faults.md has the figures.
#
#   fuzz/deep.sh [--build-only] [SECONDS]
#
# Everything goes under build-fuzz-deep/: the sources and their builds
# (src/), the libraries (prefix/), the targets (targets/), and a campaign of
# SECONDS (default 3600) for each target, both at once under nice
# (runs/picture/, runs/sound/: log, corpus, findings). FUZZ_DEEP_RUNS=DIR puts
# the campaigns elsewhere. Needs root for apt-get (or an existing src/).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build_only=0
if [ "${1:-}" = --build-only ]; then
  build_only=1
  shift
fi
seconds=${1:-3600}
work=$root/build-fuzz-deep
prefix=$work/prefix
runs=${FUZZ_DEEP_RUNS:-$work/runs}
mkdir -p "$work/src" "$prefix"

# The binary package each library is installed as here, and its source package.
libraries=(libogg0 libvorbis0a libpng16-16 libsdl-image1.2 libsdl-mixer1.2)

# The sources, through an apt configuration of the script's own.
source tools/deb_source.sh
fetch_sources() {
  deb_source_init "$work/apt"
  local pkg source version
  for pkg in "${libraries[@]}"; do
    read -r source version < <(dpkg-query -W -f='${source:Package} ${source:Version}\n' "$pkg")
    [ -d "$work/src/$source" ] || deb_source_fetch "$source" "$version" "$work/src/$source" ||
      echo "$source: no version could be fetched; Debian's build stays in use"
  done
}

export CC=clang CXX=clang++
export CFLAGS="-g -O1 -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,address"
export CXXFLAGS=$CFLAGS
export LDFLAGS="-fsanitize=address -L$prefix/lib -Wl,-rpath,$prefix/lib"
export CPPFLAGS="-I$prefix/include"
export PKG_CONFIG_PATH=$prefix/lib/pkgconfig

# Shared libraries under the sonames of Debian's, found first at run time
# (LD_LIBRARY_PATH): SDL_image then loads this libpng and SDL_mixer this
# libvorbisfile, even where one of those two is Debian's own build (a source
# the archive no longer serves). sdl12-compat and SDL2 stay Debian's.
build_library() { # source package, configure options...
  local source=$1 stamp=$prefix/.built-$1
  shift
  [ -f "$stamp" ] && return
  if [ ! -d "$work/src/$source" ]; then
    echo "== $source: no source, Debian's build stays in use"
    return
  fi
  echo "== $source"
  (cd "$work/src/$source" &&
    ./configure --prefix="$prefix" --enable-shared --disable-static "$@" >configure.log &&
    nice make -j"$(nproc)" ${make_targets:-all} >make.log && make ${install_targets:-install} >install.log)
  touch "$stamp"
}
build_libraries() {
  build_library libogg
  build_library libvorbis
  build_library libpng1.6
  # The formats Debian's SDL_image reads through other libraries (JPEG,
  # TIFF, WebP) are left out; PNG is linked, not loaded at run time.
  build_library sdl-image1.2 --disable-png-shared --disable-jpg --disable-tif --disable-webp
  # The sounds' loaders as Debian's SDL_mixer has them: WAV, AIFF and VOC of
  # its own, Ogg Vorbis and FLAC (Debian's libFLAC) linked; music is left out.
  # Only the library: its two example players link without the sanitizer.
  make_targets=build/libSDL_mixer.la install_targets="install-hdrs install-lib" \
    build_library sdl-mixer1.2 --enable-music-ogg --disable-music-ogg-shared --enable-music-flac \
    --disable-music-flac-shared --disable-music-mod --disable-music-midi --disable-music-mp3 \
    --disable-music-cmd
}

# Built as the "fuzz" preset builds them, the libraries apart: the "fuzz-deep"
# preset finds them through pkg-config in $prefix.
build_targets() {
  env -u CFLAGS -u CXXFLAGS -u LDFLAGS -u CPPFLAGS cmake --preset fuzz-deep >/dev/null
  env -u CFLAGS -u CXXFLAGS -u LDFLAGS -u CPPFLAGS nice cmake --build --preset fuzz-deep -j"$(nproc)"
  # The targets must take the instrumented libraries, not Debian's.
  local kind lib loaded
  for kind in picture sound; do
    loaded=$(LD_LIBRARY_PATH=$prefix/lib ldd "$work/targets/fuzz/fuzz_$kind")
    for lib in libpng16 libvorbis libogg libSDL_mixer; do
      grep -q "$prefix/lib/$lib" <<<"$loaded" ||
        { echo "fuzz_$kind does not load $prefix/lib/$lib" >&2; exit 1; }
    done
  done
}

run_campaign() { # picture|sound
  local kind=$1 dir=$runs/$1 malloc=
  mkdir -p "$dir/corpus"
  [ "$kind" = picture ] && malloc=:max_allocation_size_mb=64
  echo "fuzz_$kind: $seconds s, log in $dir/log"
  (cd "$dir" && LD_LIBRARY_PATH=$prefix/lib ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=1$malloc nice -n 19 \
    "$work/targets/fuzz/fuzz_$kind" -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
    -close_fd_mask=3 -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
    -print_final_stats=1 -artifact_prefix="$dir/" "$dir/corpus" "$root/fuzz/corpus-$kind" >"$dir/log" 2>&1)
}

[ -f "$prefix/.built-sdl-mixer1.2" ] || fetch_sources
build_libraries
build_targets
[ "$build_only" = 1 ] && exit 0
run_campaign picture &
run_campaign sound &
wait
