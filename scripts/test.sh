#!/usr/bin/env bash
# Checks the include graph against the layers, the files' layout and that the core compiles for
# aarch64, builds and runs every test, then the core tests once more under AddressSanitizer and
# UBSan. When a stage fails, the last line names it. Every warning is an error (TOLVANE_WERROR=OFF
# lets them pass).
set -euo pipefail
cd "$(dirname "$0")/.."
# TOLVANE_JOBS caps build and test parallelism (for a machine shared with other builds).
jobs=${TOLVANE_JOBS:-$(nproc)}
export CMAKE_BUILD_PARALLEL_LEVEL=$jobs
stage=""
trap 'status=$?; [ $status -eq 0 ] || echo "scripts/test.sh: FAILED at stage: $stage (exit $status)" >&2' EXIT

stage="include graph"
scripts/include-graph.sh --quiet
stage="layout"
scripts/format-check.sh
stage="aarch64 compile"
scripts/cross-compile.sh
werror="-DTOLVANE_WERROR=${TOLVANE_WERROR:-ON} -DTOLVANE_REQUIRE_TESTS=ON"
stage="build"
scripts/build.sh build $werror
stage="tests"
(cd build && ctest --output-on-failure -j"$jobs")
stage="sanitizer build"
scripts/build.sh build-asan $werror -DTOLVANE_SANITIZE=ON -DTOLVANE_BUILD_GUI=OFF -DTOLVANE_BUILD_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=Debug
stage="sanitizer tests"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j"$jobs" -L core)
stage="done"
