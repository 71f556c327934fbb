#!/usr/bin/env bash
# Redraws the desktop program's pictures into src/app/pictures (they are committed).
set -euo pipefail
cd "$(dirname "$0")/.."
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
g++ -std=c++20 -fPIC scripts/draw-pictures.cpp -o "$tmp/draw" $(pkg-config --cflags --libs Qt6Gui)
"$tmp/draw" src/app/pictures
