#!/usr/bin/env bash
# tolvane try end to end under DOSBox: a known-wrong demo program shows its wrong output before
# the fix and the right one after it, with the same 1999 output; a program left unfixable stays
# wrong; typed input and captured files; a hung program is stopped at its limit and no DOSBox is
# left behind; a missing DOSBox is a clear error. Nothing on the drive changes. Runs are few and
# at most two at a time, each with a short limit.
#
# usage: run-try.sh TOLVANE DEMO_DIR WORK_DIR
# exit 0 = all as expected, 1 = a difference, 77 = DOSBox or faketime missing.
set -uo pipefail

tolvane=$1 demo_dir=$2 work=$3
skip=77
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
expect() {  # text file what
  grep -qF -- "$2" "$1" || fail "$3: no line \"$2\" in the output: $(cat "$1")"
}

rm -rf "$work" && mkdir -p "$work/tmp" "$work/drive_d" || exit 1
export TMPDIR=$work/tmp   # every try's own folders go below it

# A missing DOSBox: checked before anything else, also on a machine without it.
PATH=/nonexistent "$tolvane" try --dates 2000-01-01 "C:\\DEMO\\DATE32.COM" >"$work/missing.out" 2>"$work/missing.err"
status=$?
[ $status -eq 2 ] || fail "try without DOSBox on PATH ended with $status, expected 2"
expect "$work/missing.err" 'DOSBox was not found' "try without DOSBox"

if ! command -v dosbox >/dev/null; then
  echo "SKIPPED: dosbox is not installed (scripts/install-deps.sh installs dosbox and faketime)"
  exit $skip
fi
"$(dirname "$0")/../lib/at-date" --check || exit $skip

# What nothing may change: the demo folder and the program folder's log and batch.
program_dir=$(dirname "$tolvane")
state() { (cd "$demo_dir" && sha256sum * 2>/dev/null); ls -l "$program_dir"/RVXFind.Log "$program_dir"/COPYFILE.BAT 2>&1; }
state >"$work/state.before"

try() { "$tolvane" --drive "D=$work/drive_d" try --jobs 2 "$@"; }

# DATE32 prints the date with a two-digit year made by AAM: wrong from 2000 on, mended by Fix.
try --compare --dates 1999-12-31,2000-01-01 'C:\DEMO\DATE32.COM' >"$work/date32.out" 2>&1
status=$?
echo "--- tolvane try --compare C:\\DEMO\\DATE32.COM"; cat "$work/date32.out"
[ $status -eq 0 ] || fail "try --compare DATE32 ended with $status, expected 0"
expect "$work/date32.out" '  C:\DEMO\DATE32.COM at 8 (' "DATE32's fix"
expect "$work/date32.out" '=== 1999-12-31: right, unchanged by the fix' "DATE32 in 1999"
expect "$work/date32.out" 'DATE32 01/01/:0  [year fault? ":0"] | DATE32 01/01/00' "DATE32 on 2000-01-01"

# YEAR19 prints "19" and then the years since 1900: no same-length fix, so Fix leaves it wrong.
try --compare --dates 1999-12-31,2000-01-01 'C:\DEMO\YEAR19.COM' >"$work/year19.out" 2>&1
status=$?
echo "--- tolvane try --compare C:\\DEMO\\YEAR19.COM"; cat "$work/year19.out"
[ $status -eq 1 ] || fail "try --compare YEAR19 ended with $status, expected 1"
expect "$work/year19.out" '=== 2000-01-01: WRONG, after the fix ":0" in screen line 1 looks like a year fault' "YEAR19"

# The plain try as JSON: one object per run, then the summary.
try --json --dates 2000-02-29 'C:\DEMO\DOSDATE.COM' >"$work/dosdate.json" 2>"$work/dosdate.err"
status=$?
[ $status -eq 0 ] || fail "try --json DOSDATE ended with $status: $(cat "$work/dosdate.err")"
expect "$work/dosdate.json" '"type":"run","command":"try","state":"as is","date":"2000-02-29","end":"ended"' "DOSDATE as JSON"
expect "$work/dosdate.json" '"screen":["DOSDATE 29.02.:0"]' "DOSDATE as JSON"
expect "$work/dosdate.json" '"year_faults":[{"output":"screen","line":1,"shown":":0"}]' "DOSDATE as JSON"
expect "$work/dosdate.json" '"type":"summary","command":"try"' "DOSDATE as JSON"

# Typed input: ECHOIN.COM reads what standard input holds and writes it back.
printf '\xb4\x3f\x31\xdb\xb9\x50\x00\xba\x1d\x01\xcd\x21\x89\xc1\xb4\x40\xbb\x01\x00\xba\x1d\x01\xcd\x21\xb8\x00\x4c\xcd\x21' \
  >"$work/drive_d/ECHOIN.COM"
# A batch file that writes a file of its own in its folder, read back by --capture.
printf '@echo off\r\necho written on the run> OUT.TXT\r\necho done\r\n' >"$work/drive_d/WRITE.BAT"
# HANG.COM never ends (jmp $).
printf '\xeb\xfe' >"$work/drive_d/HANG.COM"
d_state() { (cd "$work/drive_d" && ls -l --time-style=full-iso && sha256sum *); }
d_state >"$work/d.before"

try --dates 2000-01-01 --input '01-01-00' 'D:\ECHOIN.COM' >"$work/echoin.out" 2>&1 ||
  fail "try --input ended with $?: $(cat "$work/echoin.out")"
expect "$work/echoin.out" '  01-01-00' "the typed input"

try --dates 2000-01-01 --no-driver --capture OUT.TXT 'D:\WRITE.BAT' >"$work/write.out" 2>&1 ||
  fail "try --capture ended with $?: $(cat "$work/write.out")"
expect "$work/write.out" '=== 2000-01-01 D:\OUT.TXT' "the captured file"
expect "$work/write.out" '  written on the run' "the captured file"

try --dates 2000-01-01 --time-limit 3 'D:\HANG.COM' >"$work/hang.out" 2>&1
status=$?
[ $status -eq 1 ] || fail "try of a hung program ended with $status, expected 1"
expect "$work/hang.out" '=== 2000-01-01: stopped after 3 s: the program did not end' "the hung program"
if pgrep -f -- "$work/tmp" >/dev/null; then fail "a DOSBox of the try is still running: $(pgrep -af -- "$work/tmp")"; fi
[ -z "$(ls -A "$work/tmp")" ] || fail "the tries left their folders behind: $(ls "$work/tmp")"

state >"$work/state.after"
d_state >"$work/d.after"
cmp -s "$work/state.before" "$work/state.after" || fail "a try changed the demo folder or the program folder's log: $(diff "$work/state.before" "$work/state.after")"
cmp -s "$work/d.before" "$work/d.after" || fail "a try changed drive D: $(diff "$work/d.before" "$work/d.after")"

if [ $failures -ne 0 ]; then
  echo "$failures failure(s); files in $work"
  exit 1
fi
echo "tolvane try showed each program's output before and after the fix, and changed nothing."
