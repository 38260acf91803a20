#!/usr/bin/env bash
# Runs the server's test suites (ctest label "server") once more on PostgreSQL: a private cluster
# in a temporary folder on a free port, never the system service, stopped and removed afterwards.
# Usage: scripts/pgtest.sh BUILD_DIR [ctest arguments]
set -euo pipefail
BUILD=$1
shift
PGBIN=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
if [ -z "$PGBIN" ]; then
  echo "pgtest: PostgreSQL is not installed (scripts/deps.sh installs it)" >&2
  exit 1
fi
DIR=$(mktemp -d /tmp/dorvena-pg.XXXXXX)
# initdb refuses to run as root: the cluster then belongs to the packages' own postgres user.
AS=()
if [ "$(id -u)" -eq 0 ]; then
  chown postgres "$DIR"
  AS=(runuser -u postgres --)
fi
PORT=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
stop() {
  "${AS[@]}" "$PGBIN/pg_ctl" -D "$DIR/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$DIR"
}
trap stop EXIT
"${AS[@]}" "$PGBIN/initdb" -D "$DIR/data" -A trust -U postgres -E UTF8 --locale=C.UTF-8 >"$DIR/initdb.log"
"${AS[@]}" "$PGBIN/pg_ctl" -D "$DIR/data" -w -l "$DIR/server.log" \
  -o "-p $PORT -k $DIR -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=200" start >/dev/null
echo "pgtest: PostgreSQL on 127.0.0.1:$PORT"
B2B_TEST_PGSQL="127.0.0.1 $PORT postgres" ctest --test-dir "$BUILD" --output-on-failure -L server "$@"
