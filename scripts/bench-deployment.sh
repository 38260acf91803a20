#!/usr/bin/env bash
# 200 clients for 60 s against one server instance, then against two instances behind HAProxy,
# all on one private PostgreSQL cluster (a temporary folder on a free port; never the system
# service), with the demo data. Needs the release build (build/bench) and `apt-get install
# haproxy postgresql-15`. Everything started here is stopped and removed at the end.
# Usage: scripts/bench-deployment.sh [BUILD_DIR] [bench_load arguments, e.g. --seconds 30]
set -euo pipefail
BUILD=${1:-build/bench}
shift || true
SERVER=$BUILD/appserver/dorvena-appserver
LOAD=$BUILD/bench/bench_load
PGBIN=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
for need in "$SERVER" "$LOAD" "$PGBIN/initdb" "$(command -v haproxy || true)"; do
  [ -n "$need" ] && [ -x "$need" ] || { echo "bench-deployment: missing $need" >&2; exit 1; }
done
DIR=$(mktemp -d /tmp/dorvena-deploy.XXXXXX)
AS=()
if [ "$(id -u)" -eq 0 ]; then
  chown postgres "$DIR"
  AS=(runuser -u postgres --)
fi
free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
PGPORT=$(free_port) A=$(free_port) B=$(free_port) LB=$(free_port)
PIDS=()
stop() {
  for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  [ -f "$DIR/haproxy.pid" ] && kill "$(cat "$DIR/haproxy.pid")" 2>/dev/null || true
  wait 2>/dev/null || true
  "${AS[@]}" "$PGBIN/pg_ctl" -D "$DIR/data" -m fast stop >/dev/null 2>&1 || true
  rm -rf "$DIR"
}
trap stop EXIT
"${AS[@]}" "$PGBIN/initdb" -D "$DIR/data" -A trust -U postgres -E UTF8 --locale=C.UTF-8 >"$DIR/initdb.log"
"${AS[@]}" "$PGBIN/pg_ctl" -D "$DIR/data" -w -l "$DIR/pg.log" \
  -o "-p $PGPORT -k $DIR -c listen_addresses=127.0.0.1 -c max_connections=300" start >/dev/null
"${AS[@]}" "$PGBIN/psql" -h 127.0.0.1 -p "$PGPORT" -U postgres -q -c 'CREATE DATABASE dorvena'
PG=(--pg-host 127.0.0.1 --pg-port "$PGPORT" --pg-db dorvena --pg-user postgres)
ITEMS=20000
"$SERVER" "${PG[@]}" --data "$DIR/a" --init-db --seed-demo --items $ITEMS >/dev/null
mkdir -p "$DIR/b" && cp "$DIR/a/admin-token" "$DIR/b/admin-token"
for i in a b; do
  port=$A; [ $i = b ] && port=$B
  "$SERVER" "${PG[@]}" --data "$DIR/$i" --listen 127.0.0.1 --port "$port" --web-port 0 \
    --metrics-port 0 --trusted-proxy 127.0.0.1 >"$DIR/$i.log" 2>&1 &
  PIDS+=($!)
done
cat >"$DIR/haproxy.cfg" <<CFG
global
    maxconn 4000
defaults
    mode http
    option forwardfor
    timeout connect 5s
    timeout client 75s
    timeout server 75s
    timeout http-keep-alive 55s
    timeout http-request 30s
frontend b2b
    bind 127.0.0.1:$LB
    use_backend channel if { path_beg /datasnap/channel/Holvaro/HolvaroId/ }
    default_backend methods
backend methods
    balance leastconn
    option httpchk GET /datasnap/rest/DSAdmin/Ready
    server a 127.0.0.1:$A check
    server b 127.0.0.1:$B check
backend channel
    balance uri
    hash-type consistent
    server a 127.0.0.1:$A check
    server b 127.0.0.1:$B check
CFG
haproxy -f "$DIR/haproxy.cfg" -D -p "$DIR/haproxy.pid"
for port in $A $B $LB; do
  for _ in $(seq 50); do
    curl -sf "http://127.0.0.1:$port/datasnap/rest/DSAdmin/Ready" >/dev/null && break
    sleep 0.2
  done
done
sleep 2 # HAProxy's first health checks
echo "== one instance (127.0.0.1:$A)"
"$LOAD" --items $ITEMS --target "127.0.0.1:$A" "${PG[@]}" "$@" || status=$?
echo "== two instances behind HAProxy (127.0.0.1:$LB)"
"$LOAD" --items $ITEMS --target "127.0.0.1:$LB" "${PG[@]}" "$@" || status=$?
exit ${status:-0}
