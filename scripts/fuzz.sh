#!/usr/bin/env bash
# Builds the fuzzers with clang and runs each for a while on its seed corpus.
#   scripts/fuzz.sh [SECONDS] [JOBS] [TARGET...]     default: 300 s, 2 jobs, every target
# New inputs go to fuzz/out/<target>/corpus (not kept in git); crashes, timeouts and leaks to
# fuzz/out/<target>/. Prints one line per target: executions, and inputs that broke a rule.
# With FUZZ_MERGE=1 the new inputs that add coverage are merged into fuzz/corpus/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-300}
jobs=${2:-2}
shift $(( $# > 2 ? 2 : $# )) || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(match patternfile fixlog configsys dospath exelayout)

cmake -S fuzz -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build-fuzz -j"$(nproc)" >/dev/null

run_target() {
  local target=$1 out=fuzz/out/$1
  rm -rf "$out" && mkdir -p "$out/corpus"
  (cd "$out" && "../../../build-fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -jobs="$jobs" -workers="$jobs" -print_final_stats=1 corpus "../../corpus/$target" >/dev/null 2>&1 || true)
}

for target in "${targets[@]}"; do run_target "$target" & done
wait

printf '%-12s %12s %8s %s\n' target executions faults seconds
for target in "${targets[@]}"; do
  out=fuzz/out/$target
  execs=$(cat "$out"/fuzz-*.log 2>/dev/null | awk '/stat::number_of_executed_units/ {n += $2} END {print n + 0}')
  faults=$(find "$out" -maxdepth 1 \( -name 'crash-*' -o -name 'timeout-*' -o -name 'leak-*' -o -name 'oom-*' \) | wc -l)
  printf '%-12s %12s %8s %s\n' "$target" "$execs" "$faults" "$seconds x $jobs"
  if [ "${FUZZ_MERGE:-0}" = 1 ]; then
    "build-fuzz/fuzz_$target" -merge=1 "fuzz/corpus/$target" "$out/corpus" >/dev/null 2>&1
  fi
done
