#!/usr/bin/env bash
# Builds the web build's libraries once into build-web/deps/: Debian's source
# packages named in web/deps.lock, fetched through apt into a scratch folder
# (the machine's apt set-up is left as it is), checked against the pinned
# checksums, unpacked with Debian's patches and built as static WebAssembly
# libraries with emscripten. A library is rebuilt only when its pin, this
# script or the compiler changes.
#
#   web/deps.sh [PREFIX]     (default PREFIX: build-web/deps)
# JOBS sets how many compile jobs each library build may run (default: nproc).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
lock="$root/web/deps.lock"
cache="${1:-$root/build-web/deps}"
mkdir -p "$cache"
cache="$(cd "$cache" && pwd)"
prefix="$cache/prefix"
src="$cache/sources"
work="$cache/work"
logs="$cache/logs"
stamps="$cache/stamps"
jobs="${JOBS:-$(nproc)}"
mkdir -p "$prefix" "$src" "$work" "$logs" "$stamps"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
export EM_CACHE_WARNING=0

declare -A version sha
while read -r name ver sum; do
  [[ -z "$name" || "$name" == \#* ]] && continue
  version[$name]="$ver"
  sha[$name]="$sum"
done <"$lock"

compiler="$(emcc --version 2>/dev/null | head -1)"
script_sum="$(sha256sum "$0" | cut -c1-16)"
stamp_of() { echo "${version[$1]} ${sha[$1]} $script_sum $compiler"; }
fresh() { [[ -f "$stamps/$1" && "$(cat "$stamps/$1")" == "$(stamp_of "$1")" ]]; }

# --- fetching -------------------------------------------------------------
apt_dir="$cache/apt"
apt_opts=(-o "Dir::Etc::SourceParts=$apt_dir/sources.d" -o Dir::Etc::SourceList=/dev/null
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -q)

# Source entries for the same archives, suites and components as the machine's
# own Debian entries, in a scratch folder of ours.
prepare_apt() {
  [[ -f "$apt_dir/ready" ]] && return
  mkdir -p "$apt_dir/sources.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  local found=0
  for f in /etc/apt/sources.list.d/*.sources; do
    [[ -f "$f" ]] || continue
    grep -qE '^URIs:.*debian' "$f" || continue
    sed -E 's/^Types:.*/Types: deb-src/' "$f" >"$apt_dir/sources.d/$(basename "$f")"
    found=1
  done
  if [[ -f /etc/apt/sources.list ]] && grep -qE '^deb .*debian' /etc/apt/sources.list; then
    grep -E '^deb .*debian' /etc/apt/sources.list | sed 's/^deb /deb-src /' \
      >"$apt_dir/sources.d/debian-src.list"
    found=1
  fi
  if [[ "$found" == 0 ]]; then
    echo "web deps: no Debian archive entry in /etc/apt to take the sources from" >&2
    exit 1
  fi
  apt-get "${apt_opts[@]}" update >"$logs/apt-update.log" 2>&1 || {
    cat "$logs/apt-update.log" >&2
    exit 1
  }
  touch "$apt_dir/ready"
}

declare -A replaced  # the .dsc taken instead of a pin the archive no longer serves
dsc_name() {  # the .dsc file name of a pinned source package (no epoch)
  if [[ -n "${replaced[$1]:-}" ]]; then
    echo "${replaced[$1]}"
    return
  fi
  local v="${version[$1]}"
  echo "${1}_${v#*:}.dsc"
}

fetch() {
  local name="$1" dsc
  dsc="$(dsc_name "$name")"
  if [[ -f "$src/$dsc" ]] && echo "${sha[$name]}  $src/$dsc" | sha256sum -c --status; then
    return
  fi
  prepare_apt
  local before after
  before="$(ls "$src" | grep -E "^${name}_.*\.dsc$" || true)"
  # The exact pinned version; a version that a later point release replaced
  # in the suite's index is still named by the release itself.
  if ! (cd "$src" && apt-get "${apt_opts[@]}" source --download-only "$name=${version[$name]}") \
    >"$logs/fetch-$name.log" 2>&1; then
    (cd "$src" && apt-get "${apt_opts[@]}" source --download-only "$name/bookworm") \
      >>"$logs/fetch-$name.log" 2>&1 || true
  fi
  if [[ ! -f "$src/$dsc" ]]; then
    # A point or security release replaced the pin and the archive dropped it. The
    # suite's current version is taken instead: apt checks what it downloads against
    # the archive's signed index, so it is still verified, only not by our pin.
    (cd "$src" && apt-get "${apt_opts[@]}" source --download-only "$name") \
      >>"$logs/fetch-$name.log" 2>&1 || true
    after="$(ls "$src" | grep -E "^${name}_.*\.dsc$" | grep -vxF "$before" | sort -V | tail -1 || true)"
    if [[ -z "$after" ]]; then
      echo "web deps: $name ${version[$name]} could not be downloaded (see $logs/fetch-$name.log)" >&2
      exit 1
    fi
    echo "web deps: warning: $name ${version[$name]} is no longer in the archive; building" \
      "${after%.dsc} as the archive's signed index gives it (update web/deps.lock)" >&2
    replaced[$name]="$after"
    return
  fi
  if ! echo "${sha[$name]}  $src/$dsc" | sha256sum -c --status; then
    echo "web deps: $src/$dsc does not match its checksum in web/deps.lock" >&2
    exit 1
  fi
}

# Unpacks with Debian's patches applied; dpkg-source checks every tarball
# against the checksums in the (already checked) .dsc.
unpack() {
  local name="$1" dir="$work/$1"
  rm -rf "$dir"
  mkdir -p "$dir"
  dpkg-source -x "$src/$(dsc_name "$name")" "$dir/src" >"$logs/unpack-$name.log" 2>&1 || {
    cat "$logs/unpack-$name.log" >&2
    exit 1
  }
}

# --- building -------------------------------------------------------------
cmake_lib() {  # cmake_lib NAME [cmake options...]
  local name="$1" dir="$work/$1"
  shift
  emcmake cmake -G Ninja -S "$dir/src" -B "$dir/build" -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_POLICY_DEFAULT_CMP0074=NEW "$@"
  cmake --build "$dir/build" -j "$jobs"
  cmake --install "$dir/build"
}

build_libsdl2() {
  cmake_lib libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
}
build_zlib() {
  # Its CMake build wants a Windows resource file that Debian's tarball drops.
  (cd "$work/zlib/src" && emconfigure ./configure --static --prefix="$prefix" &&
    emmake make -j "$jobs" libz.a && emmake make install)
}
build_libpng1.6() {
  cmake_lib libpng1.6 -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DZLIB_ROOT="$prefix"
}
build_freetype() {
  cmake_lib freetype -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON -DZLIB_ROOT="$prefix"
}
build_libsdl2-ttf() {
  cmake_lib libsdl2-ttf -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
}
build_libsdl2-image() {
  cmake_lib libsdl2-image -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
    -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_TIF=OFF \
    -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_SAMPLES=OFF \
    -DZLIB_ROOT="$prefix"
}
build_libsdl2-mixer() {
  cmake_lib libsdl2-mixer -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_WAVE=ON -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF \
    -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_VORBIS=OFF \
    -DSDL2MIXER_CMD=OFF
}
build_box2d() {
  cmake_lib box2d -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_DOCS=OFF
}
build_nlohmann-json3() {
  cmake_lib nlohmann-json3 -DJSON_BuildTests=OFF -DJSON_Install=ON
}
build_openssl() {
  # libcrypto alone: digests, HMAC and the ciphers, with the legacy provider
  # (single DES) compiled in, since there are no loadable modules here.
  (cd "$work/openssl/src" &&
    CC=emcc AR=emar RANLIB=emranlib ./Configure linux-generic32 no-asm no-threads no-shared \
      no-dso no-engine no-tests no-ui-console no-afalgeng no-async --prefix="$prefix" \
      --libdir=lib &&
    make -j "$jobs" build_generated && make -j "$jobs" libcrypto.a &&
    mkdir -p "$prefix/lib" "$prefix/include" && cp libcrypto.a "$prefix/lib/" &&
    rm -rf "$prefix/include/openssl" && cp -r include/openssl "$prefix/include/")
}

# The picture compiler's: XML, polygon offsetting and clipping, and the JPEG
# decoder (PNG is libpng's, above).
build_pugixml() {
  cmake_lib pugixml -DPUGIXML_BUILD_TESTS=OFF
}
build_libpolyclipping() {
  # Its CMake file installs only a shared library; the one source file is built
  # here, with the game's exception model (it throws on out-of-range input).
  local dir="$work/libpolyclipping"
  mkdir -p "$dir/build" "$prefix/lib" "$prefix/include/polyclipping"
  em++ -O2 -fwasm-exceptions -c "$dir/src/cpp/clipper.cpp" -o "$dir/build/clipper.o" &&
    emar rcs "$prefix/lib/libpolyclipping.a" "$dir/build/clipper.o" &&
    cp "$dir/src/cpp/clipper.hpp" "$prefix/include/polyclipping/"
}
build_libjpeg-turbo() {
  # CMake's type-size probe misreads WebAssembly objects: the sizes are given.
  cmake_lib libjpeg-turbo -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF \
    -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF -DCMAKE_INSTALL_LIBDIR="$prefix/lib" \
    -DHAVE_SIZE_T=TRUE -DSIZE_T=4 -DHAVE_UNSIGNED_LONG=TRUE -DUNSIGNED_LONG=4
}

# Builds one library (after fetching it) into the prefix, logging to logs/.
one() {
  local name="$1"
  if fresh "$name"; then return 0; fi
  local t0=$SECONDS
  fetch "$name"
  unpack "$name"
  if ! "build_$name" >"$logs/build-$name.log" 2>&1; then
    echo "web deps: $name failed to build; the last lines of $logs/build-$name.log:" >&2
    tail -25 "$logs/build-$name.log" >&2
    return 1
  fi
  stamp_of "$name" >"$stamps/$name"
  rm -rf "$work/$name"
  echo "web deps: $name ${version[$name]} built in $((SECONDS - t0)) s"
}

# Runs the named builds side by side; fails if any of them failed.
parallel() {
  local pids=() failed=0
  for name in "$@"; do
    one "$name" &
    pids+=($!)
  done
  for p in "${pids[@]}"; do wait "$p" || failed=1; done
  return "$failed"
}

all=(libsdl2 zlib libpng1.6 freetype libsdl2-ttf libsdl2-image libsdl2-mixer box2d nlohmann-json3
  openssl pugixml libpolyclipping libjpeg-turbo)
need=0
for n in "${all[@]}"; do fresh "$n" || need=1; done
[[ "$need" == 0 ]] && exit 0

# The sources index is fetched once, before the parallel downloads.
for n in "${all[@]}"; do
  if ! fresh "$n"; then
    dsc="$(dsc_name "$n")"
    [[ -f "$src/$dsc" ]] || prepare_apt
  fi
done

t0=$SECONDS
# SDL2's configuration alone takes minutes, so it starts first; the rest wait
# only for what they link.
(
  parallel libsdl2 &
  sdl=$!
  parallel box2d nlohmann-json3 openssl pugixml libpolyclipping libjpeg-turbo &
  misc=$!
  { one zlib && parallel libpng1.6 freetype; } || exit 1
  wait "$sdl" || exit 1
  parallel libsdl2-ttf libsdl2-image libsdl2-mixer || exit 1
  wait "$misc" || exit 1
) || {
  echo "web deps: the library build failed" >&2
  exit 1
}
echo "web deps: all libraries are in $prefix ($((SECONDS - t0)) s)"
