#!/usr/bin/env bash
# The speed harness: builds (or reuses) a Release build and the corpus, converts the shipped
# pattern set to YARA rules, and times on the same cached corpus, one after the other:
#   reading every file (cat > /dev/null), tolvane scan --jobs 1, tolvane scan on all cores,
#   yara -r -p 1, yara -r on all cores, the desktop program's Scan offscreen (when built),
#   and tolvane undo over 10,000 and 100,000 log entries.
# Peak memory comes from /usr/bin/time -v; times from hyperfine (median of runs) where it is
# installed, otherwise from the best of a few runs. Prints the figures and their ratios.
#
# usage: bench/run.sh [BUILD_DIR]     (default build-bench; corpus in bench/corpus, git-ignored)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=${1:-$root/build-bench}
corpus=$here/corpus
work=$corpus/work
cores=$(nproc)
runs=${BENCH_RUNS:-5}

if [ ! -x "$build/drive_c/TOLVANE/tolvane" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOLVANE_BUILD_BENCH=ON >/dev/null
fi
cmake --build "$build" -j "$cores" --target tolvane pattern_files >/dev/null
cmake --build "$build" -j "$cores" --target bench_gui_scan >/dev/null 2>&1 || true
program=$build/drive_c/TOLVANE
tolvane=$program/tolvane
gui=$build/bench/bench_gui_scan
mkdir -p "$work"

# The run refuses to start without the clock driver's line in C:\Config.sys of the build's drive.
grep -q 'TOLVN.SYS' "$build/drive_c/Config.sys" 2>/dev/null || "$tolvane" set-range 1950 </dev/null >/dev/null

"$tolvane" patterns >"$work/Pattern.lst"
python3 "$here/make_corpus.py" "$corpus" "$work/Pattern.lst" | sed 's/^/corpus: /'
python3 "$here/patterns_to_yara.py" "$work/Pattern.lst" >"$work/Pattern.yar"
tree=$corpus/tree
echo "corpus: $(find "$tree" -type f | wc -l) files, $(du -sb "$tree" | cut -f1) bytes; rules: $(grep -c '^rule' "$work/Pattern.yar") YARA rules (variables as wildcards)"

# The scan of the corpus: every file, into a log beside the corpus that is removed before each run
# (outside the timing: removing a freshly written file costs the file system time of its own).
scan_command() { echo "'$tolvane' --drive 'D=$tree' scan 'D:\\' --all-files --jobs $1 --log '$work/scan.log'"; }
remove_log="rm -f '$work/scan.log'"
scan() { bash -c "$remove_log; $(scan_command "$1")"; }

declare -A seconds memory
peak() {  # peak COMMAND: the largest resident set of the command's processes, in kilobytes
  /usr/bin/time -v -o "$work/time.txt" bash -c "$1" >/dev/null 2>&1 || true
  awk '/Maximum resident/ {print $6}' "$work/time.txt"
}
measure() {  # measure NAME COMMAND [PREPARE]: median seconds (best of runs without hyperfine), peak memory
  local name=$1 command=$2 prepare=${3:-true}
  bash -c "$prepare; $command" >/dev/null 2>&1 || true  # warms the cache
  if command -v hyperfine >/dev/null; then
    hyperfine --style none --runs "$runs" --prepare "$prepare" --export-json "$work/$name.json" "$command" >/dev/null
    seconds[$name]=$(python3 -c "import json,sys; print('%.3f' % json.load(open(sys.argv[1]))['results'][0]['median'])" "$work/$name.json")
  else
    local best=999
    for _ in $(seq "$runs"); do
      local t0 t1
      bash -c "$prepare"
      t0=$(date +%s.%N); bash -c "$command" >/dev/null 2>&1 || true; t1=$(date +%s.%N)
      best=$(python3 -c "print('%.3f' % min($best, $t1 - $t0))")
    done
    seconds[$name]=$best
  fi
  bash -c "$prepare"
  memory[$name]=$(peak "$command")
  printf '%-22s %8s s %10s KB peak\n' "$name" "${seconds[$name]}" "${memory[$name]}"
}

measure read "find '$tree' -type f -print0 | xargs -0 cat > /dev/null"
measure scan_jobs1 "$(scan_command 1)" "$remove_log"
measure scan_all "$(scan_command "$cores")" "$remove_log"
measure yara_p1 "yara -r -p 1 '$work/Pattern.yar' '$tree'"
measure yara_all "yara -r -p $cores '$work/Pattern.yar' '$tree'"

# Both scans report the same lines; what each finds.
scan 1 >"$work/scan1.out"
scan "$cores" >"$work/scanN.out"
cmp -s "$work/scan1.out" "$work/scanN.out" && same=yes || same=NO
echo "tolvane: $(tail -2 "$work/scan1.out" | head -1); --jobs $cores output identical to --jobs 1: $same"
echo "yara: $(yara -r -p "$cores" "$work/Pattern.yar" "$tree" | wc -l) (rule, file) matches"

if [ -x "$gui" ]; then
  # The desktop Scan and tolvane scan --jobs 1 take turns, so that both meet the same moments of a
  # shared machine; the ratio is of their medians.
  export QT_QPA_PLATFORM=offscreen
  gui_times=""
  cli_times=""
  for _ in $(seq "$runs"); do
    t=$("$gui" "$program" "$tree" 'C:\TOLVANE\GUIBENCH.LOG' "$work/gui.pane" 2>/dev/null)
    gui_times="$gui_times $t"
    rm -f "$work/scan.log"
    t0=$(date +%s.%N)
    bash -c "$(scan_command 1)" >/dev/null
    t1=$(date +%s.%N)
    cli_times="$cli_times $(python3 -c "print('%.3f' % ($t1 - $t0))")"
  done
  median() { python3 -c "import statistics, sys; print('%.3f' % statistics.median(map(float, sys.argv[1:])))" $1; }
  seconds[gui]=$(median "$gui_times")
  seconds[gui_cli]=$(median "$cli_times")
  memory[gui]=$(peak "'$gui' '$program' '$tree' 'C:\\TOLVANE\\GUIBENCH.LOG' '$work/gui.pane'")
  cmp -s "$work/gui.pane" "$work/scan1.out" && gsame=yes || gsame=NO
  printf '%-22s %8s s %10s KB peak   (click to result window, median of %d; pane = tolvane scan: %s)\n' \
    gui_scan "${seconds[gui]}" "${memory[gui]}" "$runs" "$gsame"
  printf '%-22s %8s s               (tolvane scan --jobs 1 in turn with it, median of %d)\n' \
    gui_turns_cli "${seconds[gui_cli]}" "$runs"
else
  echo "gui_scan: not built (needs Qt 6 and TOLVANE_BUILD_GUI)"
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
  local entries
  entries=$(grep -c '^Find In' "$dir/fix.log")
  local best=999
  for _ in $(seq 3); do
    rm -rf "$dir/tree" && cp -a "$dir/fixed" "$dir/tree"
    local t0 t1
    t0=$(date +%s.%N)
    "$tolvane" --drive "E=$dir/tree" undo 'E:\' --log "$dir/fix.log" >"$dir/undo.out"
    t1=$(date +%s.%N)
    best=$(python3 -c "print('%.3f' % min($best, $t1 - $t0))")
  done
  seconds[undo$n]=$best
  printf '%-22s %8s s   (%d log entries; %s)\n' "undo_$n" "$best" "$entries" "$(tail -1 "$dir/undo.out")"
}
undo_case 10000
undo_case 100000

ratio() { python3 -c "print('%.2f' % ($1 / $2))"; }
echo
echo "scan --jobs 1 / read          $(ratio "${seconds[scan_jobs1]}" "${seconds[read]}")   (goal <= 1.5)"
echo "scan all cores / read         $(ratio "${seconds[scan_all]}" "${seconds[read]}")"
echo "scan --jobs 1 / yara -p 1     $(ratio "${seconds[scan_jobs1]}" "${seconds[yara_p1]}")   (goal < 1.0)"
echo "scan all / yara all ($cores)     $(ratio "${seconds[scan_all]}" "${seconds[yara_all]}")   (goal < 1.0)"
[ -n "${seconds[gui]:-}" ] && echo "desktop Scan / scan --jobs 1  $(ratio "${seconds[gui]}" "${seconds[gui_cli]}")   (goal <= 1.2; the two in turn)"
echo "undo 100,000 / undo 10,000    $(ratio "${seconds[undo100000]}" "${seconds[undo10000]}")   (goal about 10)"
