#!/usr/bin/env bash
# The speed harness: builds (or reuses) a Release build, builds the corpora outside the checkout
# once, and measures on them, each corpus in rounds of its commands side by side (bench/measure.py):
#   the 64 KB read floor (bench/floor/FloorRead.cpp), the same with the status calls a scan needs
#   (its --count), tolvane scan --jobs 1 and on all cores, each by a drive letter and by the host path,
#   ripgrep with one thread and all, yara -p 1 and all, deep-scan --jobs 1, and on two cores the
#   default --jobs against --jobs 1; before the timing, the output and log of --jobs 1, 2, 4 and
#   all cores are compared byte for byte. Then the desktop program's Scan offscreen in turn with
#   tolvane scan --jobs 1 (when built), and tolvane undo over 10,000, 100,000 and 1,000,000 log
#   entries (time and peak memory).
#
# usage: bench/run.sh [-c CORPUS_DIR] [BUILD_DIR]
#   CORPUS_DIR  default $BENCH_CORPUS or /tmp/tolvane-bench (never inside the checkout)
#   BUILD_DIR   default build-bench in the checkout (a Release build)
#   BENCH_ROUNDS  rounds per corpus (default 5); BENCH_ONLY  corpora, comma-separated ("undo":
#                 only the undo part)
#   BENCH_UNDO    undo sizes (default "10000 100000 1000000")
#   BENCH_YARA_LIMIT  seconds a yara run may take (default 240); yara runs once per corpus, over
#                 the planted and the dense corpus only (the shipped set's rules take minutes)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
corpus=${BENCH_CORPUS:-/tmp/tolvane-bench}
if [ "${1:-}" = "-c" ]; then
  corpus=$2
  shift 2
fi
build=${1:-$root/build-bench}
case "$(realpath -m "$corpus")/" in
  "$(realpath "$root")"/*) echo "the corpus belongs outside the checkout: $corpus" >&2; exit 2 ;;
esac
work=$corpus/work
cores=$(nproc)
rounds=${BENCH_ROUNDS:-5}
mkdir -p "$work"

if [ ! -x "$build/drive_c/TOLVANE/tolvane" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOLVANE_BUILD_BENCH=ON >/dev/null
fi
cmake --build "$build" -j "$cores" --target tolvane pattern_files bench_floor_read bench_scheme_pass >/dev/null
cmake --build "$build" -j "$cores" --target bench_gui_scan >/dev/null 2>&1 || true
program=$build/drive_c/TOLVANE
tolvane=$program/tolvane
gui=$build/bench/bench_gui_scan
for tool in rg yara taskset; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps.sh installs it)" >&2; exit 2; }
done

# The run refuses to start without the clock driver's line in C:\Config.sys of the build's drive.
grep -q 'TOLVN.SYS' "$build/drive_c/Config.sys" 2>/dev/null || "$tolvane" set-range 1950 </dev/null >/dev/null

"$tolvane" patterns >"$work/Pattern.lst"
python3 "$here/make_corpus.py" "$corpus" "$work/Pattern.lst" | sed 's/^/corpus /'
python3 "$here/patterns_to_yara.py" "$work/Pattern.lst" >"$work/Pattern.yar"
echo "machine: $cores cores, $(uname -r); $(yara --version | head -1 | sed 's/^/yara /'); $(rg --version | head -1)"
# The scheme pass the scan runs here (TOLVANE_SCHEME_PASS=avx2 measures an AVX2-only processor's).
pass=$("$build/bench/bench_scheme_pass")
echo "scheme pass: $pass${TOLVANE_SCHEME_PASS:+ (TOLVANE_SCHEME_PASS=$TOLVANE_SCHEME_PASS)}"

seconds_of() { python3 -c "import statistics, sys; v=sorted(map(float, sys.argv[1:])); print('%.3f / %.3f / %.3f' % (v[0], statistics.median(v), v[-1]))" "$@"; }

if [ "${BENCH_ONLY:-}" != undo ]; then
python3 "$here/measure.py" --tolvane "$tolvane" --floor "$build/bench/bench_floor_read" --corpus "$corpus" \
  --rules "$work/Pattern.yar" --rounds "$rounds" --scheme-pass "$pass" --yara-limit "${BENCH_YARA_LIMIT:-240}" ${BENCH_ONLY:+--only "$BENCH_ONLY"}

if [ -x "$gui" ]; then
  # The desktop Scan and tolvane scan --jobs 1 take turns on the planted corpus, so that both
  # meet the same moments of a shared machine.
  export QT_QPA_PLATFORM=offscreen
  tree=$corpus/planted
  gui_times=() cli_times=() ratios=()
  for _ in $(seq "$rounds"); do
    g=$("$gui" "$program" "$tree" 'C:\TOLVANE\GUIBENCH.LOG' "$work/gui.pane" 2>/dev/null)
    rm -f "$work/scan.log"
    t0=$(date +%s.%N)
    "$tolvane" --drive "D=$tree" scan 'D:\' --all-files --jobs 1 --log "$work/scan.log" >"$work/gui.cli"
    t1=$(date +%s.%N)
    c=$(python3 -c "print('%.3f' % ($t1 - $t0))")
    gui_times+=("$g") cli_times+=("$c") ratios+=("$(python3 -c "print('%.3f' % ($g / $c))")")
  done
  cmp -s "$work/gui.pane" "$work/gui.cli" && same=yes || same=NO
  echo
  echo "== desktop Scan offscreen (planted corpus; pane = tolvane scan: $same)"
  echo "desktop Scan         $(seconds_of "${gui_times[@]}") s"
  echo "tolvane scan -j 1    $(seconds_of "${cli_times[@]}") s   (in turn with it)"
  echo "  desktop / scan     $(seconds_of "${ratios[@]}")"
else
  echo "desktop Scan: not built (needs Qt 6 and TOLVANE_BUILD_GUI)"
fi
fi

# Undo over N log entries: N/100 files with 100 fixed instances each.
undo_case() {
  local n=$1 dir=$work/undo$1
  if [ ! -f "$dir/ready" ]; then
    rm -rf "$dir" && mkdir -p "$dir/tree"
    python3 - "$dir/tree" "$n" <<'PY'
import os, sys
folder, n = sys.argv[1], int(sys.argv[2])
block = bytearray(1024)
block[100:106] = bytes.fromhex("B404CD1AB519")  # mov ah,4 / int 1Ah / mov ch,19h: one fix
data = bytes(block) * 100
for f in range(n // 100):
    sub = os.path.join(folder, "D%02d" % (f // 200))
    os.makedirs(sub, exist_ok=True)
    open(os.path.join(sub, "F%05d.EXE" % f), "wb").write(data)
PY
    "$tolvane" --drive "E=$dir/tree" fix 'E:\' --yes-all --no-backup --log "$dir/fix.log" >/dev/null
    cp -a "$dir/tree" "$dir/fixed"
    touch "$dir/ready"
  fi
  local entries times=() peak=0
  entries=$(grep -c '^Find In' "$dir/fix.log")
  for _ in $(seq 3); do
    rm -rf "$dir/tree" && cp -a "$dir/fixed" "$dir/tree"
    local t0 t1 kb
    t0=$(date +%s.%N)
    /usr/bin/time -f '%M' -o "$dir/rss" "$tolvane" --drive "E=$dir/tree" undo 'E:\' --log "$dir/fix.log" >"$dir/undo.out"
    t1=$(date +%s.%N)
    kb=$(tail -1 "$dir/rss")
    [ "$kb" -gt "$peak" ] && peak=$kb
    times+=("$(python3 -c "print('%.3f' % ($t1 - $t0))")")
  done
  printf 'undo %-9s %s s  peak %s KB  (%d log entries; %s)\n' "$n" "$(seconds_of "${times[@]}")" "$peak" "$entries" \
    "$(tail -1 "$dir/undo.out" | sed 's/^ *//')"
}
echo
echo "== undo (3 runs, each on a fresh copy of the fixed tree; min / median / max)"
for n in ${BENCH_UNDO:-10000 100000 1000000}; do undo_case "$n"; done
