#!/usr/bin/env bash
# Builds and starts the program on its demo drive (build/drive_c, the demo programs in C:\DEMO).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh build
program=build/drive_c/TOLVANE
if [ -x "$program/tolvane2000" ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
  exec "$program/tolvane2000"
fi
if [ -x "$program/tolvane2000" ]; then
  echo "No display (DISPLAY and WAYLAND_DISPLAY are empty): running the same Scan through tolvane instead." >&2
else
  echo "The desktop program was not built (Qt 6 missing?): running the same Scan through tolvane instead." >&2
fi
"$program/tolvane" --help
# Without the driver line every command stops at the start-up question; answer it as Yes would.
if ! grep -qi 'TOLVN.SYS' build/drive_c/[Cc][Oo][Nn][Ff][Ii][Gg].[Ss][Yy][Ss] 2>/dev/null; then
  echo "Adding the clock driver's line to C:\Config.sys of the demo drive (tolvane set-range):" >&2
  "$program/tolvane" set-range
fi
if [ -d build/drive_c/DEMO ]; then
  exec "$program/tolvane" scan 'C:\DEMO'
fi
