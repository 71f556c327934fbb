#!/usr/bin/env bash
# Checks the layout of the C++ files against .clang-format without changing them; prints the
# files that differ. With file arguments only those are checked, otherwise every tracked C++ file
# of src/, tests/, bench/ and fuzz/. With --fix it lays the same files out in place instead.
# Skipped, with a message, where clang-format is missing.
# Usage: scripts/format-check.sh [--fix] [FILE...]
set -euo pipefail
cd "$(dirname "$0")/.."
fix=0
if [[ ${1:-} == --fix ]]; then
  fix=1
  shift
fi
format=${CLANG_FORMAT:-clang-format}
if ! command -v "$format" >/dev/null; then
  echo "format check: skipped, $format is not installed"
  exit 0
fi
if (($#)); then
  files=("$@")
else
  mapfile -t files < <(git ls-files 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'fuzz/*.cpp' 'fuzz/*.h')
fi
if ((fix)); then
  "$format" -i "${files[@]}"
  echo "format check: laid out ${#files[@]} files as .clang-format says"
  exit 0
fi
differ=0
for file in "${files[@]}"; do
  if ! "$format" --dry-run --Werror "$file" >/dev/null 2>&1; then
    echo "not formatted: $file"
    differ=$((differ + 1))
  fi
done
if ((differ)); then
  echo "format check: $differ of ${#files[@]} files differ from .clang-format" >&2
  exit 1
fi
echo "format check: ${#files[@]} files as .clang-format lays them out"
