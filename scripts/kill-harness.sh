#!/usr/bin/env bash
# Kills `tolvane fix --yes-all` with SIGKILL at many random moments on a tree with many instances,
# then checks after `tolvane undo` that every file is its original or has a backup that is.
#   scripts/kill-harness.sh [POINTS] [FILES] [extra harness options, e.g. --no-backup --seed 7]
# Builds into build-kill (Release) unless BUILD_DIR names a built tree.
set -euo pipefail
cd "$(dirname "$0")/.."
points=${1:-300}
files=${2:-60}
shift $(( $# > 2 ? 2 : $# )) || true
build=${BUILD_DIR:-build-kill}
if [ -z "${BUILD_DIR:-}" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOLVANE_BUILD_GUI=OFF -DTOLVANE_BUILD_BENCH=OFF >/dev/null
  cmake --build "$build" --target tolvane tolvane_kill_harness >/dev/null
fi
"$build/tests/reliability/tolvane_kill_harness" --cli "$build/drive_c/TOLVANE/tolvane" --points "$points" \
  --files "$files" --work "$build/kill-drive" "$@"
