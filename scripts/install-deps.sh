#!/usr/bin/env bash
# Installs every Debian package the project needs to build, run and test.
# Idempotent: when everything is present it only checks and stays quiet.
#   install-deps.sh [further packages a developer script needs]
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins
  libharfbuzz-dev libfontconfig-dev libgif-dev libimagequant-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  desktop-file-utils dpkg-dev qt6-translations-l10n lintian appstream man-db
  fonts-kouzan-mouhitsu fonts-ipafont fonts-ipaexfont fonts-noto-cjk fonts-aoyagi-kouzan-t
  mecab-ipadic unicode-data libbz2-dev
  liborcus-dev libarchive-dev libxlsxwriter-dev
  cups cups-client cups-bsd printer-driver-cups-pdf poppler-utils libcups2-dev
  locales
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
