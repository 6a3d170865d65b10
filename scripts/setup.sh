#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Kovaro need.
# Idempotent and quick when everything is there already.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ ccache pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-image-formats-plugins libqt6svg6
  firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-server firebird3.0-utils
  libsodium-dev qtkeychain-qt6-dev libcurl4-openssl-dev zlib1g-dev libical-dev xdg-utils
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  poppler-utils xvfb xauth breeze-icon-theme fonts-dejavu-core fonts-liberation python3-aiosmtpd
  clang libclang-rt-14-dev
  libktoblzcheck1v5
  qt6-translations-l10n
  libreoffice-writer libreoffice-core
  qt6-webengine-dev libqt6webenginecore6-bin libjs-leaflet
  fonts-ocr-b
  qt6-pdf-dev
  cups-daemon cups-client libcups2-dev openbox x11-utils
  baresip-core
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
