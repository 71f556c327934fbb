#!/usr/bin/env bash
# Installs the Debian packages the project builds, tests and benchmarks with (only the missing ones).
set -euo pipefail
packages=(
  g++ cmake ninja-build pkg-config clang-format
  qt6-base-dev libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev
  libzydis-dev
  nasm bcc bin86 elks-libc clang libclang-rt-14-dev
  dosbox faketime mtools dosfstools xvfb xauth poppler-utils xdotool x11-apps
  nlohmann-json3-dev help2man librsvg2-bin dpkg-dev
  yara hyperfine time ripgrep
  g++-aarch64-linux-gnu
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
