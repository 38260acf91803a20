#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test, then
# the server's suites once more on a private PostgreSQL cluster.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
BUILD=${BUILD_DIR:-build/test}
# The compiler cache lives outside the work tree and ignores where the tree is, so a fresh clone
# on the same machine (CI's) reuses what an earlier build compiled.
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/dorvena/ccache}
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DB2B_SANITIZE=ON -DB2B_BUILD_BENCH=OFF >/dev/null
cmake --build "$BUILD" -j "$(nproc)"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$BUILD" --output-on-failure -j 2 "$@"
# The server's suites again, on PostgreSQL.
bash scripts/pgtest.sh "$BUILD" -j 2 "$@"
