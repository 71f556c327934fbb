#!/usr/bin/env bash
# Compiles the core (every layer below the front ends) for aarch64 with Debian's cross compiler,
# so that nothing x86-only creeps into it. Compile only: nothing is linked or run. Skipped, with a
# message, where the compiler is not installed (scripts/install-deps.sh installs it).
# Usage: scripts/cross-compile.sh   (CROSS_CXX=... picks another compiler)
set -euo pipefail
cd "$(dirname "$0")/.."
cxx=${CROSS_CXX:-aarch64-linux-gnu-g++}
if ! command -v "$cxx" >/dev/null; then
  echo "cross compile: skipped, $cxx is not installed (scripts/install-deps.sh installs g++-aarch64-linux-gnu)"
  exit 0
fi
# explain decodes with the host's Zydis, which the cross compiler has no headers of.
folders=(text platform host patterns fixlog settings engine undo)
sources=()
for folder in "${folders[@]}"; do
  sources+=(src/"$folder"/*.cpp)
done
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! printf '%s\n' "${sources[@]}" |
  xargs -P "${TOLVANE_JOBS:-$(nproc)}" -I{} "$cxx" -std=c++20 -Wall -Wextra -Werror -Isrc -c {} -o /dev/null 2>"$log"; then
  cat "$log" >&2
  echo "cross compile: the core does not compile with $cxx" >&2
  exit 1
fi
echo "cross compile: ${#sources[@]} core sources compile with $cxx"
