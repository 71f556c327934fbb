#!/usr/bin/env bash
# Checks the include graph against the layers, builds and runs every test, then the core tests
# once more under AddressSanitizer and UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/include-graph.sh --quiet
jobs=$(nproc)
scripts/build.sh build
(cd build && ctest --output-on-failure -j"$jobs")
scripts/build.sh build-asan -DTOLVANE_SANITIZE=ON -DTOLVANE_BUILD_GUI=OFF -DTOLVANE_BUILD_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=Debug
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j"$jobs" -L core)
