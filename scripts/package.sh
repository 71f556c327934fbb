#!/usr/bin/env bash
# Builds the Debian packages, hardened as Debian builds its packages, in a build folder of their
# own (default build-package/, without tests or benchmarks):
#   scripts/package.sh [BUILD_DIR]   ->  BUILD_DIR/tolvane_<version>-1_<arch>.deb      (command line)
#                                        BUILD_DIR/tolvane2000_<version>-1_<arch>.deb  (desktop)
# Install the command line alone (a server) with: sudo apt install ./BUILD_DIR/tolvane_*.deb
# and the desktop with it: sudo apt install ./BUILD_DIR/tolvane_*.deb ./BUILD_DIR/tolvane2000_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-package}
scripts/build.sh "$dir" -DTOLVANE_HARDEN=ON -DBUILD_TESTING=OFF -DTOLVANE_BUILD_BENCH=OFF
(cd "$dir" && cpack -G DEB --config CPackConfig.cmake -B "$PWD" >/dev/null)
ls "$dir"/tolvane_*.deb "$dir"/tolvane2000_*.deb 2>/dev/null
