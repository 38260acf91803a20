#!/usr/bin/env bash
# Builds the server's Debian package, optimised and stripped, and checks it with lintian:
#   build/package/dorvena-appserver_<version>_amd64.deb
# scripts/package-try.sh then installs and tries it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
BUILD=${BUILD_DIR:-build/package}
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/dorvena/ccache}
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
# Only the server: installing builds nothing else.
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DB2B_BUILD_TESTS=OFF \
  -DB2B_BUILD_BENCH=OFF -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >/dev/null
cmake --build "$BUILD" --target dorvena-appserver -j "$(nproc)"
rm -f "$BUILD"/dorvena-appserver_*.deb
(cd "$BUILD" && cpack -G DEB >/dev/null)
DEB=$(ls "$BUILD"/dorvena-appserver_*_amd64.deb)
# Errors fail the build; warnings are shown.
lintian --fail-on error --info "$DEB"
echo "package: $DEB"
