#!/usr/bin/env bash
# Installs the Debian packages the project needs (only the missing ones):
#   scripts/install-deps.sh          what building and running the demo needs (scripts/run-demo.sh)
#   scripts/install-deps.sh --test   that, and what the tests, the gate and the benchmarks need
#                                    (scripts/test.sh, bench/)
# One package a line, each in the list of the first thing that needs it.
set -euo pipefail
demo=(
  # building the programs
  g++
  cmake
  ninja-build
  pkg-config
  libcli11-dev
  nlohmann-json3-dev
  libzydis-dev
  # the desktop program
  qt6-base-dev
  libgl-dev
  # the demo drive's DOS programs
  nasm
  bcc
  bin86
  elks-libc
)
test=(
  # the gate: layout, the aarch64 compile, sanitizers, fuzzers
  clang-format
  g++-aarch64-linux-gnu
  clang
  libclang-rt-14-dev
  # test and benchmark libraries
  libgtest-dev
  libgmock-dev
  libbenchmark-dev
  # DOS programs run under DOSBox on chosen dates, disk images
  dosbox
  faketime
  mtools
  dosfstools
  # the desktop program's tests and pictures
  xvfb
  xauth
  poppler-utils
  xdotool
  x11-apps
  librsvg2-bin
  # man pages, the Debian packages and their check
  help2man
  dpkg-dev
  fakeroot
  lintian
  # the sharded scan's test (GNU parallel)
  parallel
  # side-by-side benchmarks
  yara
  hyperfine
  time
  ripgrep
)
packages=("${demo[@]}")
case "${1:-}" in
  "") ;;
  --test) packages+=("${test[@]}") ;;
  *)
    echo "usage: scripts/install-deps.sh [--test]" >&2
    exit 64
    ;;
esac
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
