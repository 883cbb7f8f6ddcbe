#!/usr/bin/env bash
# Installs every Debian package the build, the game, the tests and the data
# tools need. Idempotent: when everything is present it only runs dpkg-query.
set -euo pipefail

PACKAGES=(
  cmake g++ make pkg-config ccache
  libopenscenegraph-dev libsdl2-dev libx11-dev libsdl2-mixer-dev libminizip-dev zlib1g-dev
  libvorbis-dev libogg-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libgl1-mesa-dri libgl-dev xvfb xauth xdotool x11-apps x11-utils imagemagick
  fonts-liberation2 zip unzip
  clang-14 libclang-rt-14-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
