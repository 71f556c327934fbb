#!/usr/bin/env bash
# Fix of N files in one folder (one instance each), once with backups and once without: the
# time of each and their ratio (goal: backups within 3 times the time without).
#   bench/backups.sh [N]    default 20000; builds into build-kill (Release) unless BUILD_DIR names
#                           a built tree
set -euo pipefail
cd "$(dirname "$0")/.."
n=${1:-20000}
build=${BUILD_DIR:-build-kill}
if [ -z "${BUILD_DIR:-}" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOLVANE_BUILD_GUI=OFF -DTOLVANE_BUILD_BENCH=OFF >/dev/null
  cmake --build "$build" --target tolvane >/dev/null
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/c/TOLVANE"
cp "$build/drive_c/TOLVANE/tolvane" "$work/c/TOLVANE/"
printf '@ YEAR\r\n6C 07\r\n# SUB1900\r\n2D 6C 07\r\n2D D0 07\r\n' > "$work/c/TOLVANE/Pattern.RVX"
printf 'DEVICE=C:\\TOLVANE\\TOLVN.SYS 1950\r\n' > "$work/c/Config.sys"

fresh_folder() {
  rm -rf "$work/c/T" "$work/c/TOLVANE/RVXFind.Log"
  python3 - "$work/c/T" "$n" <<'EOF'
import os, sys
folder, n = sys.argv[1], int(sys.argv[2])
os.makedirs(folder)
data = bytes(0x90 + i % 7 for i in range(600))
data = data[:100] + b"\x2d\x6c\x07" + data[103:]
for i in range(n):
    with open(os.path.join(folder, "F%05d.EXE" % i), "wb") as f:
        f.write(data)
EOF
}

seconds_of_fix() {
  fresh_folder
  local start end
  start=$(date +%s.%N)
  "$work/c/TOLVANE/tolvane" fix --yes-all "$@" 'C:\T\*.*' >/dev/null
  end=$(date +%s.%N)
  echo "$end - $start" | bc
}

without=$(seconds_of_fix --no-backup)
with=$(seconds_of_fix)
printf '%d files in one folder: without backups %.2f s, with backups %.2f s, ratio %.1f\n' "$n" "$without" "$with" \
  "$(echo "$with / $without" | bc -l)"
