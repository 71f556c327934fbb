#!/usr/bin/env bash
# Renders the icon's PNG sizes from its SVG (they are committed); needs rsvg-convert (librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" tolvane2000.svg -o "tolvane2000-$size.png"
done
