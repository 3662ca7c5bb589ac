#!/usr/bin/env bash
# Installs the Debian 12 packages the project needs, only those that are missing.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config git clang-14 libclang-rt-14-dev
  nlohmann-json3-dev libcurl4-openssl-dev libcpp-httplib-dev libhowardhinnant-date-dev
  libcairo2-dev libpango1.0-dev libsdl2-dev libsdl2-mixer-dev
  fonts-hosny-amiri fonts-noto-core fontconfig
  libcli11-dev googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth hunspell hunspell-ar python3
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
