#!/usr/bin/env bash
# Installs every Debian package that building, testing and running the panel need.
# Idempotent: when everything is present it only checks and returns.
set -euo pipefail

PACKAGES=(
  # build
  cmake ninja-build ccache g++ pkg-config
  qt6-base-dev qt6-websockets-dev qt6-httpserver-dev qt6-charts-dev
  qt6-multimedia-dev qt6-positioning-dev qt6-svg-dev libqt6sql6-sqlite
  qcoro-qt6-dev nlohmann-json3-dev libsodium-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  # run time
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  fonts-noto-color-emoji fonts-liberation2 qt6-translations-l10n
  libqt6positioning6-plugins fonts-material-design-icons-iconfont
  # tools: a virtual display for real windows
  xvfb xauth
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

# Node.js runs the official client library against the local stack; any install of it serves.
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  missing+=(nodejs npm)
fi

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "bootstrap: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
