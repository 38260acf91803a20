#!/usr/bin/env bash
# Tries the Windows build under Wine on a virtual screen (after scripts/windows.sh):
#
#   scripts/windows-try.sh            everything below, in this order
#   scripts/windows-try.sh tests      the client's unit tests that need no server, as .exe files
#   scripts/windows-try.sh install    silent install of VelkorSetup.exe into a fresh Wine prefix:
#                                     no window, files, shortcuts, uninstall entry, version
#   scripts/windows-try.sh order      the installed client against a reference server on this
#                                     machine: sign in as BAYI/1234, search, add a line, send
#                                     the order (xdotool); the order is looked up in the database
#   scripts/windows-try.sh update     the server offers another version: the client downloads
#                                     VelkorSetup.exe, starts it with /silent and ends; the
#                                     installed files are the new ones
#
# Screenshots and logs go to build/windows/try/. The reference server is the Linux build's
# (build/release, else built in build/linux-check).
set -euo pipefail
shopt -s inherit_errexit
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${DORVENA_WIN_BUILD:-$ROOT/build/windows}"
TRY="$BUILD/try"
WINE=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver64
export WINEPREFIX="$TRY/prefix"
export WINEDEBUG=-all
# No downloads of Wine's .NET and browser parts when the prefix is made.
export WINEDLLOVERRIDES="mscoree=;mshtml="
PORT=${DORVENA_TRY_PORT:-19090}
WEB_PORT=${DORVENA_TRY_WEB_PORT:-18080}
SCREEN=${DORVENA_TRY_DISPLAY:-:47}
INSTALLED="$WINEPREFIX/drive_c/Program Files/velkor"
PIDS=()

log() { printf '== %s\n' "$*"; }
fail() { printf 'FAIL: %s\n' "$*" >&2; shot "failure"; exit 1; }

cleanup() {
  "$WINESERVER" -k 2>/dev/null || true
  for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT

shot() { import -display "$SCREEN" -window root "$TRY/$1.png" 2>/dev/null || true; }

start_screen() {
  [ -n "${DISPLAY_STARTED:-}" ] && return 0
  Xvfb "$SCREEN" -screen 0 1366x900x24 -nolisten tcp >/dev/null 2>&1 &
  PIDS+=($!)
  export DISPLAY="$SCREEN"
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  DISPLAY_STARTED=1
}

# The visible top-level windows, one "id name" a line.
windows_now() {
  local id
  for id in $(xdotool search --onlyvisible --name '.*' 2>/dev/null); do
    echo "$id $(xdotool getwindowname "$id" 2>/dev/null)"
  done | sort
}

# Waits up to $2 seconds for a visible window whose name matches $1; prints its id.
wait_window() {
  local pattern=$1 seconds=$2 id
  for _ in $(seq $((seconds * 5))); do
    id=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -n1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.2
  done
  return 1
}

fresh_prefix() {
  log "fresh Wine prefix in $WINEPREFIX"
  "$WINESERVER" -k 2>/dev/null || true
  rm -rf "$WINEPREFIX"
  mkdir -p "$TRY"
  "$WINE" wineboot -i >/dev/null 2>&1
  # Qt 6 runs on Windows 10 and later; a new prefix says 7.
  "$WINE" reg add 'HKCU\Software\Wine' /v Version /t REG_SZ /d win10 /f >/dev/null 2>&1
  # The program's faces: without them Wine falls back to a serif face.
  local fonts="$WINEPREFIX/drive_c/windows/Fonts"
  mkdir -p "$fonts"
  cp /usr/share/fonts/truetype/dejavu/DejaVuSans*.ttf "$fonts/" 2>/dev/null || true
  cp /usr/share/fonts/truetype/liberation/Liberation{Sans,Serif,Mono}-*.ttf "$fonts/" 2>/dev/null || true
  local face
  for face in "MS Shell Dlg" "MS Shell Dlg 2" "Segoe UI" "Tahoma" "MS Sans Serif" "Arial" "Verdana"; do
    "$WINE" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' \
      /v "$face" /t REG_SZ /d "Liberation Sans" /f >/dev/null 2>&1
    # A replacement is listed under the face's own name, so Qt's font list finds it too.
    "$WINE" reg add 'HKCU\Software\Wine\Fonts\Replacements' \
      /v "$face" /t REG_SZ /d "Liberation Sans" /f >/dev/null 2>&1
  done
  "$WINESERVER" -w
}

run_tests() {
  log "unit tests under Wine"
  [ -d "$BUILD/dist-tests" ] || fail "no tests: run scripts/windows.sh tests"
  [ -d "$WINEPREFIX" ] || fresh_prefix
  local t failed=() result
  while read -r t; do
    [ -n "$t" ] || continue
    # The results go to a file: a Windows program's standard output may reach no console.
    if (cd "$BUILD/dist-tests" && QT_QPA_PLATFORM=minimal timeout 600 "$WINE" "$t.exe" \
          -o "$t.txt,txt" > "$TRY/$t.log" 2>&1); then
      result=ok
    else
      result=FAILED; failed+=("$t")
    fi
    cat "$BUILD/dist-tests/$t.txt" >> "$TRY/$t.log" 2>/dev/null || true
    printf '   %-24s %s  %s\n' "$t" "$result" "$(grep -a '^Totals' "$TRY/$t.log" || true)"
  done < "$BUILD/client-tests.txt"
  ((${#failed[@]} == 0)) || fail "tests failed: ${failed[*]} (logs in $TRY)"
}

# Installs $1 silently and checks that no window appeared on the way.
silent_install() {
  local setup=$1 before after shown pid start
  before=$(windows_now)
  start=$(date +%s.%N)
  "$WINE" "$setup" /silent >/dev/null 2>&1 &
  pid=$!
  shown=""
  while kill -0 "$pid" 2>/dev/null; do
    after=$(windows_now)
    shown+=$(comm -13 <(echo "$before") <(echo "$after") || true)
    sleep 0.2
  done
  wait "$pid" || fail "the installer ended with an error"
  "$WINESERVER" -w
  log "installed in $(printf '%.1f' "$(echo "$(date +%s.%N) - $start" | bc)") s"
  [ -z "$shown" ] || fail "the silent installer showed a window: $shown"
}

try_install() {
  log "silent install"
  fresh_prefix
  start_screen
  [ -e "$BUILD/VelkorSetup.exe" ] || fail "no installer: run scripts/windows.sh"
  log "VelkorSetup.exe: $(du -h "$BUILD/VelkorSetup.exe" | cut -f1)"
  silent_install "$BUILD/VelkorSetup.exe"
  local f
  for f in dorvena-b2b.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll Qt6Network.dll \
           libstdc++-6.dll plugins/platforms/qwindows.dll translations/qtbase_tr.qm \
           uninstall.exe qt.conf; do
    [ -e "$INSTALLED/$f" ] || fail "not installed: $f"
  done
  cmp -s "$INSTALLED/dorvena-b2b.exe" "$BUILD/dist/dorvena-b2b.exe" || fail "installed program differs"
  local lnk
  for lnk in "ProgramData/Microsoft/Windows/Start Menu/Programs/Dorvena B2B.lnk" \
             "users/Public/Desktop/Dorvena B2B.lnk"; do
    [ -e "$WINEPREFIX/drive_c/$lnk" ] || fail "no shortcut C:/$lnk"
  done
  local key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\DorvenaB2B'
  "$WINE" reg query "$key" /v DisplayVersion 2>/dev/null | grep -q "7\.0" ||
    fail "no uninstall entry with version 7"
  "$WINE" reg query "$key" /v UninstallString 2>/dev/null | grep -qi 'velkor\\uninstall.exe' ||
    fail "the uninstall entry names no uninstaller"
  # The program's own version information, read the way Windows reads it.
  if [ -e "$BUILD/dist-tests/test_windowsplatform.exe" ]; then
    (cd "$BUILD/dist-tests" &&
      B2B_INSTALLED_PROGRAM='C:\Program Files\velkor\dorvena-b2b.exe' \
      B2B_INSTALLED_VERSION=7.0.0.0 QT_QPA_PLATFORM=minimal \
      "$WINE" test_windowsplatform.exe fileVersion > "$TRY/installed-version.log" 2>&1) ||
      fail "the installed program's version information is not 7 (see $TRY/installed-version.log)"
  fi
  log "install: files, shortcuts, uninstall entry and version 7 are in place"
}

# The reference server with the demo data, on its own ports and folder.
SERVER_BIN=""
start_server() {
  # Whichever Linux build of the server is there: the release one, the tests' one, or a new one.
  local candidate
  for candidate in "$ROOT/build/release/appserver/dorvena-appserver" \
                   "$ROOT/build/test/appserver/dorvena-appserver" \
                   "$ROOT/build/linux-check/appserver/dorvena-appserver"; do
    [ -x "$candidate" ] && { SERVER_BIN=$candidate; break; }
  done
  if [ -z "$SERVER_BIN" ]; then
    log "building the reference server in build/linux-check"
    cmake -S "$ROOT" -B "$ROOT/build/linux-check" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DB2B_BUILD_TESTS=OFF -DB2B_BUILD_BENCH=OFF >/dev/null
    nice -n 15 cmake --build "$ROOT/build/linux-check" -j 2 --target dorvena-appserver
    SERVER_BIN="$ROOT/build/linux-check/appserver/dorvena-appserver"
  fi
  export ASAN_OPTIONS=detect_leaks=0
  DATA="$TRY/server-data"
  rm -rf "$DATA"
  "$SERVER_BIN" --data "$DATA" --seed-demo --items 2000 >/dev/null
  "$SERVER_BIN" --data "$DATA" --set version=7 >/dev/null
  "$SERVER_BIN" --data "$DATA" --listen 127.0.0.1 --port "$PORT" --web-port "$WEB_PORT" \
    --metrics-port 0 > "$TRY/server.log" 2>&1 &
  PIDS+=($!)
  for _ in $(seq 100); do
    curl -s -o /dev/null "http://127.0.0.1:$WEB_PORT/ip" && break
    sleep 0.1
  done
  DB=$(find "$DATA" -maxdepth 1 \( -name '*.db' -o -name '*.sqlite' \) | head -n1)
  [ -n "$DB" ] || fail "no database in $DATA"
}

CLIENT_PID=""
start_client() {
  # The deployment values point at this machine's server; the demo dealer's computer.
  export DORVENA_WEB_HOST=127.0.0.1 DORVENA_LAN_ADDRESS=127.0.0.1 DORVENA_PUBLIC_ADDRESS=127.0.0.1
  export DORVENA_SERVER_PORT=$PORT DORVENA_WEB_PORT=$WEB_PORT
  export DORVENA_IP_ECHO_URL=http://127.0.0.1:$WEB_PORT/ip.php
  export DORVENA_PUBLIC_IP_ECHO_URL=http://127.0.0.1:$WEB_PORT/ip
  export DORVENA_DOWNLOAD_HOST=http://127.0.0.1:$WEB_PORT
  export DORVENA_WEB_ADDRESS=http://127.0.0.1:$WEB_PORT/
  export DORVENA_MACHINE_ID=DEMO-PC-0000
  local start id
  start=$(date +%s.%N)
  "$WINE" 'C:\Program Files\velkor\dorvena-b2b.exe' > "$TRY/client.log" 2>&1 &
  CLIENT_PID=$!
  id=$(wait_window '^Giriş' 120) || fail "no sign-in window"
  STARTUP=$(printf '%.1f' "$(echo "$(date +%s.%N) - $start" | bc)")
  log "sign-in window after $STARTUP s"
  LOGIN_WINDOW=$id
}

type_into() {
  xdotool type --delay 60 "$1"
}

key() { xdotool key --delay 80 "$@"; }

# Clicks at a point given in the main window's own coordinates.
click_in() {
  local window=$1 x=$2 y=$3 count=${4:-1}
  xdotool mousemove --window "$window" "$x" "$y" click --repeat "$count" --delay 120 1
}

# Answers a box with its focused button: a click on the box (Wine gives the keyboard to the
# window clicked, there being no window manager), then Enter.
dismiss_box() {
  local title=$1 id
  id=$(wait_window "$title" 20) || return 1
  sleep 0.5
  click_in "$id" 30 40
  key Return
}

try_order() {
  start_screen
  [ -e "$INSTALLED/dorvena-b2b.exe" ] || try_install
  [ -n "$SERVER_BIN" ] || start_server
  local before after id lines
  before=$(sqlite3 "$DB" 'SELECT COUNT(*) FROM siparis')
  start_client
  sleep 2
  shot "1-giris"
  xdotool windowfocus --sync "$LOGIN_WINDOW" 2>/dev/null || true
  # The name field has the focus; Tab moves to the password, Enter signs in.
  key ctrl+a; type_into "BAYI"; key Tab
  key ctrl+a; type_into "1234"; key Return
  # The main window is the one that is not the sign-in dialog.
  for _ in $(seq 150); do
    id=$(xdotool search --onlyvisible --name 'Dorvena B2B Programı' 2>/dev/null | head -n1 || true)
    [ -n "$id" ] && ! xdotool search --onlyvisible --name '^Giriş' >/dev/null 2>&1 && break
    id=""; sleep 0.2
  done
  [ -n "$id" ] || fail "no main window after signing in"
  MAIN_WINDOW=$id
  sleep 5
  # The opening advert, if the server has one, goes with Escape.
  key Escape; sleep 1
  xdotool windowmove "$MAIN_WINDOW" 0 0 windowsize "$MAIN_WINDOW" 1366 900 2>/dev/null || true
  sleep 2
  shot "2-ana-pencere"
  # The search box has the focus when the main window opens.
  type_into "FREN"; key Return
  sleep 5
  shot "3-arama"
  # A double click on the first line opens the item with the quantity in focus; Enter adds it.
  click_in "$MAIN_WINDOW" 330 276 2
  wait_window 'Sepete Ekle' 20 >/dev/null || fail "the item did not open (see 3-arama.png)"
  sleep 1
  shot "4-stok"
  key ctrl+a; type_into "2"; key Return
  sleep 3
  lines=$(sqlite3 "$DB" "SELECT COUNT(*) FROM sepet")
  [ "$lines" -gt 0 ] || fail "no line in the basket"
  # The basket tab; Enter on it is "Gönder", then the confirmation and the information box.
  click_in "$MAIN_WINDOW" 209 193
  sleep 4
  shot "5-sepet"
  key Return
  dismiss_box 'Sipariş Onay' || fail "no order confirmation (see 5-sepet.png)"
  sleep 1
  shot "6-onay"
  dismiss_box 'Bilgi' || fail "no answer after the confirmation"
  after=$(sqlite3 "$DB" 'SELECT COUNT(*) FROM siparis')
  [ "$after" -gt "$before" ] || fail "no order arrived in the database"
  log "order: $((after - before)) new order(s) in the server's database"
  shot "7-gonderildi"
  "$WINESERVER" -k 2>/dev/null || true
}

try_update() {
  start_screen
  [ -e "$INSTALLED/dorvena-b2b.exe" ] || try_install
  [ -n "$SERVER_BIN" ] || start_server
  # The new version: the same program with another runtime file beside it, so that the
  # installed files show which installer ran last.
  local newdist="$TRY/dist-next" setup="$TRY/VelkorSetup-next.exe" stamp
  rm -rf "$newdist"; cp -r "$BUILD/dist" "$newdist"
  stamp="next-$(date +%s)"
  echo "$stamp" > "$newdist/surum.txt"
  makensis -V1 -DVERSION=7.0 -DDIST="$newdist" -DOUTFILE="$setup" "$ROOT/windows/installer.nsi"
  "$SERVER_BIN" --data "$DATA" --set-installer "$setup" >/dev/null
  "$SERVER_BIN" --data "$DATA" --set version=8 >/dev/null
  "$WINESERVER" -k 2>/dev/null || true
  rm -f "$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local/VelkorSetup.exe"
  start_client
  xdotool mousemove --window "$LOGIN_WINDOW" 40 40 click 1 2>/dev/null || true
  key ctrl+a; type_into "BAYI"; key Tab
  key ctrl+a; type_into "1234"; key Return
  # The download dialog, then the client ends and the installer replaces its files.
  wait_window 'Dosya' 60 >/dev/null && shot "7-indiriliyor" || true
  for _ in $(seq 300); do
    [ -e "$INSTALLED/surum.txt" ] && break
    sleep 0.5
  done
  "$WINESERVER" -w
  [ "$(cat "$INSTALLED/surum.txt" 2>/dev/null)" = "$stamp" ] ||
    fail "the installed files are not the new version's"
  kill -0 "$CLIENT_PID" 2>/dev/null && fail "the client did not end for the update"
  log "self-update: downloaded, installed silently, the installed files are the new ones"
  "$SERVER_BIN" --data "$DATA" --set version=7 >/dev/null
}

mkdir -p "$TRY"
case "${1:-all}" in
  tests) run_tests ;;
  install) try_install ;;
  order) try_order ;;
  update) try_update ;;
  all) fresh_prefix; run_tests; try_install; try_order; try_update ;;
  *) echo "usage: $0 [all|tests|install|order|update]" >&2; exit 2 ;;
esac
log "done; screenshots in $TRY"
