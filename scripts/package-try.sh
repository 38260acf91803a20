#!/usr/bin/env bash
# Tries the server's Debian package as an administrator would, on this machine (as root):
# installs build/package/dorvena-appserver_*.deb, checks what the installation made, starts the
# server the way its systemd unit does (this machine runs no systemd, so the unit's command line
# is run here, as the user and with the environment the unit names), checks DSAdmin/Ready and a
# dealer's sign-in, then removes the package (the data stays) and purges it (the data goes).
# Usage: scripts/package-try.sh [package.deb]     (default: scripts/package.sh's)
set -euo pipefail
cd "$(dirname "$0")/.."
[ "$(id -u)" -eq 0 ] || { echo "package-try: run as root" >&2; exit 1; }
DEB=${1:-$(ls build/package/dorvena-appserver_*_amd64.deb 2>/dev/null | head -1)}
[ -f "$DEB" ] || { echo "package-try: no package; run scripts/package.sh first" >&2; exit 1; }
DEB=$(realpath "$DEB")
UNIT=/lib/systemd/system/dorvena-appserver.service
DATA=/var/lib/dorvena
# Someone's real data is never tried on.
if ! dpkg-query -W -f='${Status}' dorvena-appserver 2>/dev/null | grep -q 'install ok installed' &&
   [ -e "$DATA" ]; then
  echo "package-try: $DATA exists and the package is not installed; not touching it" >&2
  exit 1
fi

step() { echo "== $*"; }
fail() { echo "package-try: FAILED: $*" >&2; exit 1; }
# apt may be busy with another job on this machine: wait for its lock.
apt_get() {
  for _ in $(seq 60); do
    if apt-get -o DPkg::Lock::Timeout=10 "$@"; then return 0; fi
    sleep 5
  done
  return 1
}
SERVER_PID=
cleanup() {
  if [ -n "$SERVER_PID" ]; then kill "$SERVER_PID" 2>/dev/null || true; wait "$SERVER_PID" 2>/dev/null || true; fi
}
trap cleanup EXIT

step "install $(basename "$DEB")"
DEBIAN_FRONTEND=noninteractive apt_get install -y -qq --no-install-recommends "$DEB" >/dev/null
dpkg-query -W -f='${Package} ${Version} ${Status}\n' dorvena-appserver
getent passwd dorvena >/dev/null || fail "no user dorvena"
[ "$(stat -c '%U:%G %a' "$DATA")" = "dorvena:dorvena 750" ] || fail "$DATA is $(stat -c '%U:%G %a' "$DATA")"
dpkg-query -W -f='${Conffiles}\n' dorvena-appserver | grep -q '/etc/dorvena/appserver.conf' ||
  fail "appserver.conf is not a conffile"
echo "user dorvena, $DATA dorvena:dorvena 0750, /etc/dorvena/appserver.conf a conffile"

step "systemd-analyze verify"
systemd-analyze verify "$UNIT" && echo "no findings"

# The unit's own command line, user and environment.
EXEC=$(sed -n 's/^ExecStart=//p' "$UNIT")
USER_=$(sed -n 's/^User=//p' "$UNIT")
ENVIRONMENT=$(sed -n 's/^Environment=//p' "$UNIT")
RUNTIME=/run/$(sed -n 's/^RuntimeDirectory=//p' "$UNIT")
install -d -o "$USER_" -g "$USER_" -m 0700 "$RUNTIME"
# Ports of their own, so that a server already running here is not in the way; everything else
# is the packaged configuration (the command line wins over it).
free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
PORT=$(free_port) WEB=$(free_port)
PORTS="--port $PORT --web-port $WEB --metrics-port 0"

step "demo data, as $USER_"
# shellcheck disable=SC2086
runuser -u "$USER_" -- env $ENVIRONMENT $EXEC --seed-demo --items 500

step "start: $EXEC (as $USER_)"
LOG=$(mktemp)
# shellcheck disable=SC2086
runuser -u "$USER_" -- env $ENVIRONMENT $EXEC $PORTS >"$LOG" 2>&1 &
SERVER_PID=$!
URL=http://127.0.0.1:$PORT/datasnap/rest
for _ in $(seq 100); do
  [ "$(curl -s -o /dev/null -w '%{http_code}' "$URL/DSAdmin/Ready")" = 200 ] && break
  kill -0 "$SERVER_PID" 2>/dev/null || { cat "$LOG"; fail "the server ended"; }
  sleep 0.2
done
READY=$(curl -s -o /dev/null -w '%{http_code}' "$URL/DSAdmin/Ready")
echo "DSAdmin/Ready: $READY"
[ "$READY" = 200 ] || { cat "$LOG"; fail "not ready"; }
# runuser waits for the server it started: the server is its child.
SERVER=$(pgrep -P "$SERVER_PID" | head -1)
ps -o user=,args= -p "$SERVER"

step "a dealer signs in (BAYI on DEMO-PC-0000)"
call() { # user:password method body
  curl -s -u "$1" -H 'X-Dorvena-Machine: DEMO-PC-0000' -H 'Content-Type: application/json' \
    -w '\n%{http_code}' --data "$3" "$URL/TServerMethods1/$2"
}
RECORD=$(call BAYI:1234 BuyukGetir '{"_parameters":["DEMO-PC-0000"]}')
echo "$RECORD" | grep -q '"FSIFRE":"1234"' || fail "sign-in record: $RECORD"
CARINO=$(echo "$RECORD" | sed -n 's/.*"FCARINO":\([0-9]*\).*/\1/p')
BASKET=$(call BAYI:1234 SepetVer2 "{\"_parameters\":[$CARINO]}" | tail -1)
WRONG=$(call BAYI:4321 SepetVer2 "{\"_parameters\":[$CARINO]}" | tail -1)
echo "sign-in record proves BAYI (customer $CARINO); basket: $BASKET; wrong password: $WRONG"
[ "$BASKET" = 200 ] && [ "$WRONG" = 401 ] || fail "basket $BASKET, wrong password $WRONG"

step "backup while serving, as dorvena"
# shellcheck disable=SC2086
runuser -u "$USER_" -- env $ENVIRONMENT $EXEC --backup "$DATA/try-backup.sqlite" 2>/dev/null
step "restore while serving: refused"
# shellcheck disable=SC2086
if REFUSED=$($EXEC --restore "$DATA/try-backup.sqlite" 2>&1); then fail "restored under a running server"; fi
echo "$REFUSED" | grep 'dorvena-appserver:'

step "stop the server"
kill -TERM "$SERVER"
wait "$SERVER_PID" || fail "the server ended with $?"
SERVER_PID=
tail -1 "$LOG"
rm -f "$LOG"

step "restore with the server stopped, as root"
# shellcheck disable=SC2086
$EXEC --restore "$DATA/try-backup.sqlite" 2>/dev/null
[ "$(stat -c %U "$DATA/dorvena.sqlite")" = dorvena ] || fail "the restored database is not dorvena's"
echo "restored database owned by $(stat -c '%U:%G %a' "$DATA/dorvena.sqlite")"

step "remove"
DEBIAN_FRONTEND=noninteractive apt_get remove -y -qq dorvena-appserver >/dev/null
[ -f "$DATA/dorvena.sqlite" ] || fail "remove took the data"
getent passwd dorvena >/dev/null || fail "remove took the user"
[ -f /etc/dorvena/appserver.conf ] || fail "remove took the configuration"
[ ! -e /usr/bin/dorvena-appserver ] || fail "the program is still there"
echo "program gone; $DATA ($(du -sh "$DATA" | cut -f1)), the user and the configuration stay"

step "purge"
DEBIAN_FRONTEND=noninteractive apt_get purge -y -qq dorvena-appserver >/dev/null
[ ! -e "$DATA" ] || fail "purge left $DATA"
[ ! -e /etc/dorvena/appserver.conf ] || fail "purge left the configuration"
! getent passwd dorvena >/dev/null || fail "purge left the user"
rm -rf "$RUNTIME"
echo "$DATA, the configuration and the user are gone"
echo "package-try: all good"
