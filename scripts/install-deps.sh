#!/usr/bin/env bash
# Installs the packages that building, running and testing need; quick when all are there.
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build ccache pkg-config lld
  qt6-base-dev libqt6opengl6-dev qt6-charts-dev qt6-serialport-dev qt6-pdf-dev
  qt6-httpserver-dev qt6-svg-dev qt6-image-formats-plugins qt6-translations-l10n
  libfontconfig-dev qcoro-qt6-dev libcsv-dev qtkeychain-qt6-dev libsecret-1-0 gnome-keyring dbus
  fonts-urw-base35 fonts-liberation2 fonts-material-design-icons-iconfont tzdata
  libbenchmark-dev curl clang-format clang libclang-rt-14-dev
  xvfb xauth xdotool imagemagick poppler-utils
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
echo "Instalando: ${missing[*]}"
$SUDO apt-get update
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
