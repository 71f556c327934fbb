#!/usr/bin/env bash
# Configures and builds into build/ (or $1) with Ninja.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
shift || true
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
# TOLVANE_JOBS caps the parallel jobs (for a machine shared with other builds).
cmake --build "$dir" ${TOLVANE_JOBS:+-j "$TOLVANE_JOBS"}
