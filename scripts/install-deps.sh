#!/usr/bin/env bash
# Installs what the build, the tests and the program need on a Debian machine; quick when all is there.
set -euo pipefail
# The fonts: DejaVu and Liberation for Latin text; IPA Mincho for the kana of the FFT picture's title.
pkgs=(cmake ninja-build g++ ccache pkg-config zlib1g-dev
      qt6-base-dev qt6-base-dev-tools libgl-dev qt6-qpa-plugins qt6-svg-dev libqt6svg6
      libgtest-dev libgmock-dev libbenchmark-dev
      exfatprogs exfat-fuse e2fsprogs
      clang libclang-rt-dev lld
      fonts-dejavu-core fonts-dejavu-extra fonts-liberation2 fonts-ipafont-mincho poppler-utils xvfb xauth)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
