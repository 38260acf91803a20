#!/usr/bin/env bash
# Builds the Windows client (dorvena-b2b.exe with its runtime) and its installer VelkorSetup.exe
# on Debian 12, cross-compiling with MinGW-w64.
#
#   scripts/windows.sh                 everything: toolchain (cached), client, installer
#   scripts/windows.sh toolchain       only Qt and the libraries, into the cache
#   scripts/windows.sh client          the client and its runtime folder (toolchain must exist)
#   scripts/windows.sh tests           the unit tests that need no server, as .exe files
#   scripts/windows.sh installer       VelkorSetup.exe from the client's runtime folder
#
# Qt and the libraries are built once from Debian's own source packages into
# DORVENA_WIN_CACHE (default /var/cache/dorvena-windows), one folder per version; later runs
# reuse them. The client is built in build/windows, the installer is build/windows/VelkorSetup.exe.
set -euo pipefail
shopt -s inherit_errexit
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
CACHE="${DORVENA_WIN_CACHE:-/var/cache/dorvena-windows}"
BUILD="${DORVENA_WIN_BUILD:-$ROOT/build/windows}"
JOBS="${DORVENA_WIN_JOBS:-2}"
QT_VERSION=6.4.2
QT_PREFIX="$CACHE/qt-$QT_VERSION-mingw64"
LIBS_PREFIX="$CACHE/libs-2-mingw64" # 2: with OpenSSL
LIBZIP_PREFIX="$CACHE/libzip-1-mingw64"
TOOLCHAIN="$ROOT/cmake/mingw-w64-x86_64.cmake"
MINGW=x86_64-w64-mingw32
NICE=(nice -n 15)
# The client's compiler cache is the Linux build's (outside the work tree, blind to where it is).
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/dorvena/ccache}
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$ROOT} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo

log() { printf '== %s\n' "$*"; }

install_deps() {
  bash "$ROOT/scripts/deps.sh"
  local pkgs=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
              mingw-w64-x86-64-dev nsis wine64 dpkg-dev xdotool x11-utils xvfb xauth imagemagick
              qt6-base-dev-tools qt6-translations-l10n sqlite3 fonts-dejavu-core fonts-liberation)
  local missing=()
  for p in "${pkgs[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if ((${#missing[@]})); then
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -qq
    $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

# apt-get source needs deb-src entries; they are derived from the machine's own deb entries, so
# the sources come from wherever its packages come from.
ensure_deb_src() {
  local f=/etc/apt/sources.list.d/dorvena-deb-src.sources
  [ -e "$f" ] && return 0
  if grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/*.sources ||
     grep -qs '^deb-src' /etc/apt/sources.list; then
    return 0
  fi
  log "adding deb-src entries next to the existing deb entries"
  local tmp; tmp=$(mktemp)
  if [ -e /etc/apt/sources.list.d/debian.sources ]; then
    sed -n 's/^Types: *deb$/Types: deb-src/;p' /etc/apt/sources.list.d/debian.sources > "$tmp"
  else
    # One-line format: the same entries with deb-src.
    grep -h '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' > "$tmp"
    f=/etc/apt/sources.list.d/dorvena-deb-src.list
  fi
  $SUDO install -m 644 "$tmp" "$f"
  rm -f "$tmp"
  $SUDO apt-get update -qq
}

# Unpacks Debian's source package $1 under $CACHE/src and prints its folder. Tries the versions
# the sources list offers, newest first: a mirror may lack the newest one's files.
fetch_source() {
  local pkg=$1 dir version
  mkdir -p "$CACHE/src"
  dir=$(find "$CACHE/src" -maxdepth 1 -type d -name "$pkg-[0-9]*" | head -n1)
  if [ -z "$dir" ]; then
    for version in $(apt-cache showsrc "$pkg" | sed -n 's/^Version: //p' | sort -urV); do
      (cd "$CACHE/src" && apt-get source -qq "$pkg=$version" >&2) && break
    done
    dir=$(find "$CACHE/src" -maxdepth 1 -type d -name "$pkg-[0-9]*" | head -n1)
  fi
  [ -n "$dir" ] || { echo "cannot get the source of $pkg" >&2; return 1; }
  echo "$dir"
}

build_qt() {
  if [ -e "$QT_PREFIX/.complete" ]; then
    log "Qt $QT_VERSION for Windows: cached in $QT_PREFIX"
    return 0
  fi
  local src bld start
  src=$(fetch_source qt6-base)
  bld="$CACHE/build/qtbase-$QT_VERSION"
  start=$(date +%s)
  log "Qt $QT_VERSION for Windows: configuring in $bld"
  # Only what the client links (the Direct2D, DirectWrite-database and FreeType font paths are
  # alternatives to the default GDI one; this version's DirectWrite database also needs Direct2D). Debian's source lacks Qt's bundled tablet headers, so tablet events are off; OpenGL stays on (dynamic: nothing is needed at build time) because the
  # Windows platform plugin of this version does not build without it.
  "${NICE[@]}" cmake -S "$src" -B "$bld" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$QT_PREFIX" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DBUILD_SHARED_LIBS=ON \
    -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF \
    -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_opengl_dynamic=ON \
    -DFEATURE_tabletevent=OFF \
    -DFEATURE_direct2d=OFF -DFEATURE_directwrite3=OFF \
    -DFEATURE_tuiotouch=OFF -DFEATURE_freetype=OFF -DFEATURE_vulkan=OFF \
    -DFEATURE_openssl=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_jpeg=OFF -DFEATURE_system_png=OFF \
    -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_freetype=OFF \
    -DFEATURE_gif=ON -DFEATURE_jpeg=ON -DFEATURE_ico=ON \
    -DFEATURE_testlib=ON \
    -DFEATURE_zstd=OFF
  log "Qt $QT_VERSION for Windows: building (about half an hour on 2 cores)"
  "${NICE[@]}" cmake --build "$bld" -j "$JOBS"
  cmake --install "$bld" >/dev/null
  echo "$(( $(date +%s) - start ))" > "$QT_PREFIX/.build-seconds"
  touch "$QT_PREFIX/.complete"
  log "Qt $QT_VERSION for Windows: built in $(( $(date +%s) - start )) s"
}

build_libs() {
  if [ -e "$LIBS_PREFIX/.complete" ]; then
    log "simdjson, zlib, libxlsxwriter for Windows: cached in $LIBS_PREFIX"
    return 0
  fi
  mkdir -p "$LIBS_PREFIX/lib/pkgconfig" "$LIBS_PREFIX/include"
  local src bld

  # zlib, static, for libxlsxwriter.
  src=$(fetch_source zlib)
  bld="$CACHE/build/zlib"
  "${NICE[@]}" cmake -S "$src" -B "$bld" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$LIBS_PREFIX"
  "${NICE[@]}" cmake --build "$bld" -j "$JOBS" --target zlibstatic
  install -m 644 "$bld/libzlibstatic.a" "$LIBS_PREFIX/lib/libz.a"
  install -m 644 "$src/zlib.h" "$bld/zconf.h" "$LIBS_PREFIX/include/"

  # simdjson, static.
  src=$(fetch_source simdjson)
  bld="$CACHE/build/simdjson"
  "${NICE[@]}" cmake -S "$src" -B "$bld" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$LIBS_PREFIX" \
    -DBUILD_SHARED_LIBS=OFF -DSIMDJSON_DEVELOPER_MODE=OFF -DSIMDJSON_ENABLE_THREADS=ON
  "${NICE[@]}" cmake --build "$bld" -j "$JOBS"
  cmake --install "$bld" >/dev/null

  # libxlsxwriter, static, over the static zlib (its bundled minizip does the zip container).
  src=$(fetch_source libxlsxwriter)
  bld="$CACHE/build/libxlsxwriter"
  "${NICE[@]}" cmake -S "$src" -B "$bld" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$LIBS_PREFIX" \
    -DCMAKE_PREFIX_PATH="$LIBS_PREFIX" -DZLIB_ROOT="$LIBS_PREFIX" \
    -DZLIB_LIBRARY="$LIBS_PREFIX/lib/libz.a" -DZLIB_INCLUDE_DIR="$LIBS_PREFIX/include" \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF -DUSE_SYSTEM_MINIZIP=OFF
  "${NICE[@]}" cmake --build "$bld" -j "$JOBS"
  cmake --install "$bld" >/dev/null
  # Its .pc names no zlib for static linking; the client's link needs it after the library.
  cat > "$LIBS_PREFIX/lib/pkgconfig/xlsxwriter.pc" <<EOF
prefix=$LIBS_PREFIX
Name: xlsxwriter
Description: A C library for creating Excel XLSX files
Version: $(sed -n 's/.*LXW_VERSION *"\(.*\)".*/\1/p' "$src/include/xlsxwriter.h")
Libs: -L\${prefix}/lib -lxlsxwriter -lz
Cflags: -I\${prefix}/include
EOF
  # OpenSSL, static, for the client's https calls (a TLS proxy in front of the server); on
  # Windows the HTTP client takes the trusted authorities from the system's store.
  src=$(fetch_source openssl)
  (cd "$src" && "${NICE[@]}" ./Configure mingw64 no-shared no-tests \
      --cross-compile-prefix=$MINGW- CC=gcc-posix CXX=g++-posix \
      --prefix="$LIBS_PREFIX" --libdir=lib --openssldir="$LIBS_PREFIX/ssl" >/dev/null &&
    "${NICE[@]}" make -s -j "$JOBS" build_libs >/dev/null && make -s install_dev >/dev/null)

  # cpp-httplib: Debian's package is a Linux library, but its source has the header-only form,
  # used here with the static OpenSSL and zlib.
  src=$(fetch_source cpp-httplib)
  install -m 644 "$src/httplib.h" "$LIBS_PREFIX/include/httplib.h"
  cat > "$LIBS_PREFIX/lib/pkgconfig/cpp-httplib.pc" <<EOF
prefix=$LIBS_PREFIX
Name: cpp-httplib
Description: A C++ HTTP client and server library (header only)
Version: $(sed -n 's/^#define CPPHTTPLIB_VERSION "\(.*\)"/\1/p' "$src/httplib.h")
Libs: -L\${prefix}/lib -lssl -lcrypto -lz -lcrypt32 -lws2_32 -luser32 -ladvapi32
Cflags: -I\${prefix}/include -DCPPHTTPLIB_OPENSSL_SUPPORT -DCPPHTTPLIB_ZLIB_SUPPORT
EOF
  touch "$LIBS_PREFIX/.complete"
}

# libzip, static over the static zlib, for reading .xlsx workbooks (kept apart from the other
# libraries so that adding it rebuilt none of them).
build_libzip() {
  if [ -e "$LIBZIP_PREFIX/.complete" ]; then
    log "libzip for Windows: cached in $LIBZIP_PREFIX"
    return 0
  fi
  local src bld
  src=$(fetch_source libzip)
  bld="$CACHE/build/libzip"
  "${NICE[@]}" cmake -S "$src" -B "$bld" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$LIBZIP_PREFIX" \
    -DCMAKE_PREFIX_PATH="$LIBS_PREFIX" -DZLIB_LIBRARY="$LIBS_PREFIX/lib/libz.a" \
    -DZLIB_INCLUDE_DIR="$LIBS_PREFIX/include" \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF \
    -DBUILD_DOC=OFF -DBUILD_OSSFUZZ=OFF -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF \
    -DENABLE_OPENSSL=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_COMMONCRYPTO=OFF \
    -DENABLE_WINDOWS_CRYPTO=ON >/dev/null
  "${NICE[@]}" cmake --build "$bld" -j "$JOBS"
  cmake --install "$bld" >/dev/null
  # A static libzip needs zlib (and Windows's crypto library) after it on the link line.
  mkdir -p "$LIBZIP_PREFIX/lib/pkgconfig"
  cat > "$LIBZIP_PREFIX/lib/pkgconfig/libzip.pc" <<EOF
prefix=$LIBZIP_PREFIX
Name: libzip
Description: A library for reading, creating and modifying zip archives
Version: $(basename "$src" | sed 's/^libzip-//')
Libs: -L\${prefix}/lib -lzip -L$LIBS_PREFIX/lib -lz -lbcrypt -ladvapi32
Cflags: -I\${prefix}/include -DZIP_STATIC
EOF
  touch "$LIBZIP_PREFIX/.complete"
}

toolchain() {
  install_deps
  ensure_deb_src
  build_qt
  build_libs
  build_libzip
}

configure_client() {
  [ -e "$QT_PREFIX/.complete" ] && [ -e "$LIBS_PREFIX/.complete" ] &&
    [ -e "$LIBZIP_PREFIX/.complete" ] ||
    { echo "The Windows toolchain is not in $CACHE: run scripts/windows.sh toolchain" >&2; exit 1; }
  # pkg-config must see the Windows libraries only.
  PKG_CONFIG_LIBDIR="$LIBS_PREFIX/lib/pkgconfig:$LIBZIP_PREFIX/lib/pkgconfig" PKG_CONFIG_PATH="" \
  cmake -S "$ROOT" -B "$BUILD" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
    -DCMAKE_PREFIX_PATH="$QT_PREFIX;$LIBS_PREFIX;$LIBZIP_PREFIX" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_BUILD_TYPE=Release \
    -DB2B_CLIENT_ONLY=ON -DB2B_BUILD_BENCH=OFF -DB2B_BUILD_TESTS="${1:-OFF}" >/dev/null
}

client() {
  configure_client OFF
  "${NICE[@]}" cmake --build "$BUILD" -j "$JOBS" --target dorvena-b2b b2b_windows_runtime
  log "client: $BUILD/dist/dorvena-b2b.exe"
}

tests() {
  configure_client ON
  "${NICE[@]}" cmake --build "$BUILD" -j "$JOBS" --target b2b_windows_tests
  log "tests: $BUILD/dist-tests"
}

installer() {
  local version
  version=$(sed -n 's/^project(DorvenaB2B VERSION \([0-9.]*\).*/\1/p' "$ROOT/CMakeLists.txt")
  makensis -V2 -DVERSION="$version" -DDIST="$BUILD/dist" -DOUTFILE="$BUILD/VelkorSetup.exe" \
    "$ROOT/windows/installer.nsi"
  log "installer: $BUILD/VelkorSetup.exe ($(du -h "$BUILD/VelkorSetup.exe" | cut -f1))"
}

case "${1:-all}" in
  toolchain) toolchain ;;
  libs) install_deps; ensure_deb_src; build_libs ;;
  client) client ;;
  tests) tests ;;
  installer) installer ;;
  all) toolchain; client; installer ;;
  *) echo "usage: $0 [all|toolchain|client|tests|installer]" >&2; exit 2 ;;
esac
