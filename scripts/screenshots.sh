#!/usr/bin/env bash
# Takes the desktop program's screenshots under Xvfb into docs/screenshots (they are committed).
# Usage: scripts/screenshots.sh [BUILD_DIR]   (a build with -DTOLVANE_BUILD_GUI=ON)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake --build "$build" --target app_screenshots
mkdir -p docs/screenshots
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1024x768x24" "$build/tests/app/app_screenshots" docs/screenshots
# The same windows, the toolbar and the pictures as a full-HD screen of twice the density shows them.
QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=2 xvfb-run -a -s "-screen 0 1920x1080x24" "$build/tests/app/app_screenshots" docs/screenshots 2x
