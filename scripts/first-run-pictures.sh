#!/usr/bin/env bash
# Takes the README's pictures of a first run of the desktop program on the demo drive, under
# Xvfb: the driver question of a fresh drive C:, the main window on C:\DEMO, and a Scan's result
# window. Needs a build with the desktop program (scripts/build.sh) and xvfb, xdotool, xwd.
#
# usage: scripts/first-run-pictures.sh [BUILD_DIR] [OUTPUT_DIR]   (build, docs/first-run)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=${2:-docs/first-run}
for tool in Xvfb xdotool xwd python3; do
  command -v $tool >/dev/null || { echo "$tool is missing (apt-get install xvfb xdotool x11-apps)" >&2; exit 1; }
done
[ -x "$build/drive_c/TOLVANE/tolvane2000" ] || { echo "no $build/drive_c/TOLVANE/tolvane2000" >&2; exit 1; }
mkdir -p "$out"

# A fresh drive C: as a new user has it: the program folder and the demo, no Config.sys.
work=$(mktemp -d)
cleanup() { [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
mkdir -p "$work/c"
cp -r "$build/drive_c/TOLVANE" "$build/drive_c/DEMO" "$work/c/"
rm -f "$work/c/TOLVANE/RVXFind.Log" "$work/c/TOLVANE/COPYFILE.BAT"
program=$work/c/TOLVANE/tolvane2000

# A display of our own: Xvfb picks a free number and writes it to the file.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$work/display")

press() {  # window-id keys...: focus the window, then type through XTEST like a person
  local id=$1; shift
  xdotool windowfocus --sync "$id" 2>/dev/null || true
  xdotool "$@"
}

wait_for() {  # title regex: prints the id of the visible window once it shows
  for _ in $(seq 50); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -n 1) && [ -n "$id" ] && { echo "$id"; return; }
    sleep 0.2
  done
  echo "window \"$1\" did not show" >&2
  return 1
}

# The picture of one window, as PNG (the window's own contents: Xvfb has no window manager).
shoot() {  # window-id name [seconds]: waits a moment (1.5 s) so that the window is painted
  sleep "${3:-1.5}"
  xwd -id "$1" -silent >"$work/screen.xwd"
  python3 - "$work/screen.xwd" "$out/$2.png" <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
fields = struct.unpack(">25I", data[:100])
header_size, width, height = fields[0], fields[4], fields[5]
byte_order, bits_per_pixel, bytes_per_line, ncolors = fields[7], fields[11], fields[12], fields[19]
step = bits_per_pixel // 8  # 24: three bytes a pixel, rows padded to bytes_per_line
assert step in (3, 4), "a 24-bit screen is expected"
pixels = data[header_size + 12 * ncolors:]
x0, y0, x1, y1 = 0, 0, width, height
rows = []
for row in range(y0, y1):
    line = pixels[row * bytes_per_line + step * x0: row * bytes_per_line + step * x1]
    out = bytearray(b"\0")
    for i in range(0, len(line), step):
        b, g, r = (line[i], line[i + 1], line[i + 2]) if byte_order == 0 else (line[i + step - 1], line[i + step - 2], line[i + step - 3])
        out += bytes((r, g, b))
    rows.append(bytes(out))
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", x1 - x0, y1 - y0, 8, 2, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b"")
open(sys.argv[2], "wb").write(png)
PY
  echo "$out/$2.png"
}

# 1. First start: the splash, then the driver question. Yes adds the line; the program ends.
"$program" >/dev/null 2>&1 &
app=$!
splash=
for _ in $(seq 20); do   # the splash (titled with the application title) stays 2.5 s: take it once it is painted
  for id in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
    [ "$(xdotool getwindowname "$id")" = "Tolvane 2000 " ] && splash=$id
  done
  [ -n "$splash" ] && break
  sleep 0.1
done
[ -n "$splash" ] && shoot "$splash" splash 0.6
question=$(wait_for "^Confirm")
shoot "$question" driver-question
press "$question" key Return
added=$(wait_for "^Confirm")
shoot "$added" driver-added
press "$added" key Return
wait "$app" || true

# 2. Second start: the main window. Scan C:\DEMO and show its result window.
"$program" >/dev/null 2>&1 &
app=$!
main=$(wait_for "^Tolvane 2000$")
press "$main" key ctrl+a
press "$main" type --delay 20 'C:\DEMO'
shoot "$main" main-window
press "$main" key ctrl+f
result=$(wait_for "^Information")
shoot "$result" scan-result
press "$result" key Return
shoot "$main" main-window-after-scan
press "$main" key alt+F4
sleep 0.5
kill "$app" 2>/dev/null || true
