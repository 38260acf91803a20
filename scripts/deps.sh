#!/usr/bin/env bash
# Installs what the build, the tests and the demo need on Debian 12. Safe to run repeatedly.
# --demo adds what only the demo's release build uses.
set -euo pipefail
PKGS=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libqt6sql6-sqlite libqt6sql6-psql libqt6svg6-dev
  libgl-dev libxkbcommon-dev
  libboost-dev libcpp-httplib-dev libsimdjson-dev libxlsxwriter-dev libssl-dev zlib1g-dev libsodium-dev
  libzip-dev
  xvfb xauth imagemagick fonts-dejavu-core fonts-liberation python3 python3-openpyxl curl
  nginx-light openssl
  libcurl4-openssl-dev python3-aiosmtpd
  libcanberra-dev sound-theme-freedesktop
  postgresql-15 libpq-dev
  lintian systemd
)
# The demo pays inside the window: its release build embeds the browser. The tests need none.
if [ "${1:-}" = "--demo" ]; then
  PKGS+=(qt6-webengine-dev)
fi
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  export DEBIAN_FRONTEND=noninteractive
  # The tests start a private PostgreSQL cluster of their own; the package must not make and
  # start the system's.
  if [ ! -e /etc/postgresql-common/createcluster.conf ]; then
    $SUDO mkdir -p /etc/postgresql-common
    echo "create_main_cluster = false" | $SUDO tee /etc/postgresql-common/createcluster.conf >/dev/null
  fi
  $SUDO apt-get update -qq
  # The cluster setting written above is kept over the package's own.
  $SUDO apt-get install -y -qq --no-install-recommends \
    -o Dpkg::Options::=--force-confdef -o Dpkg::Options::=--force-confold "${missing[@]}"
fi
