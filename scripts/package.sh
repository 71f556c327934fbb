#!/usr/bin/env bash
# Builds the Debian package from a build folder (default build/) into that folder:
#   scripts/package.sh [BUILD_DIR]   ->  BUILD_DIR/tolvane2000_<version>_<arch>.deb
# Install it with: sudo apt install ./BUILD_DIR/tolvane2000_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
scripts/build.sh "$dir"
(cd "$dir" && cpack -G DEB --config CPackConfig.cmake -B "$PWD" >/dev/null)
ls "$dir"/tolvane2000_*.deb
