#!/usr/bin/env bash
# Runs every demo program under DOSBox with the date faked to five days, on a copy of the demo
# folder before and after `tolvane fix --yes-all`, and compares what each program prints with
# the table below. One DOSBox start per state and date; each start has a hard time limit.
# "after" runs as an installation does: with the clock driver TOLVN.SYS loaded (LOADSYS.COM, as
# DOSBox reads no CONFIG.SYS), since some fixes call its services; "before" runs without it.
#
# usage: run-demos.sh TOLVANE PROGRAM_DIR DEMO_DIR WORK_DIR
# exit 0 = every line as expected, 1 = a difference or a failure, 77 = DOSBox or faketime missing.
set -uo pipefail

tolvane=$1 program_dir=$2 demo_dir=$3 work=$4
run_limit=${DOSBOX_RUN_LIMIT:-30}    # seconds per DOSBox start, then it is killed
skip=77

at_date=$(dirname "$0")/../lib/at-date   # runs a command with the clock at a date
for tool in dosbox timeout; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: $tool is not installed (scripts/install-deps.sh installs dosbox and faketime)"
    exit $skip
  fi
done
"$at_date" --check || exit $skip

# What each program prints, by state and date. "before" is the demo folder as built, "after"
# the same folder after `tolvane fix --yes-all C:\DEMO`. The five dates: the last day before
# 2000, its first day, its leap day, a date after it and today's kind of date.
#   BIOSDAT, BIOSNC, DATE32, DATE32B, DATE32D, DOSDATB, DOSDATE: fixes that are right on every
#   date, 1999-12-31 unchanged; DATE32B, DATE32D and DOSDATB also print the years since 1900 that
#   their register still holds after the fixed code (99, 100, 101, 126): the fix keeps it. The
#   fixes of DOSDATB and DOSDATE call the driver's INT 82h.
#   CLOCKYR, DIGITS, SETYEAR, STAMP19, YEAR19, YYCHECK: faults that Scan or Deep Scan reports
#   but no same-length fix mends soundly, so Fix leaves them. SETYEAR (a two-digit year plus
#   1900 handed to DOS set date) is mended at run time by the driver after the fix: its set-date
#   call is windowed, and it prints the year from the registers the call gave back, which the
#   driver sets to the year DOS took. SETYEAR puts the date back. DIGITS, STAMP19 and YYCHECK are C programs
#   compiled by bcc.
expected=$(cat <<'TABLE'
before 1999-12-31 BIOSDAT BIOSDAT 1999-12-31
before 1999-12-31 BIOSNC  BIOSNC 1999-12-31
before 1999-12-31 CLOCKYR CLOCKYR 1999
before 1999-12-31 DATE32  DATE32 31/12/99
before 1999-12-31 DATE32B DATE32B 31/12/99 (99)
before 1999-12-31 DATE32D DATE32D 31/12/99 (99)
before 1999-12-31 DOSDATB DOSDATB 31.12.99 (99)
before 1999-12-31 DIGITS  DIGITS 1999
before 1999-12-31 DOSDATE DOSDATE 31.12.99
before 1999-12-31 SETYEAR SETYEAR set 1999, date now 1999
before 1999-12-31 STAMP19 STAMP19 31-12-1999
before 1999-12-31 YEAR19  YEAR19 1999
before 1999-12-31 YYCHECK YYCHECK year 99
before 2000-01-01 BIOSDAT BIOSDAT 1900-01-01
before 2000-01-01 BIOSNC  BIOSNC 1900-01-01
before 2000-01-01 CLOCKYR CLOCKYR 1900
before 2000-01-01 DATE32  DATE32 01/01/:0
before 2000-01-01 DATE32B DATE32B 01/01/:0 (100)
before 2000-01-01 DATE32D DATE32D 01/01/:0 (100)
before 2000-01-01 DOSDATB DOSDATB 01.01.:0 (100)
before 2000-01-01 DIGITS  DIGITS 19:0
before 2000-01-01 DOSDATE DOSDATE 01.01.:0
before 2000-01-01 SETYEAR SETYEAR set 1900, date now unchanged (refused)
before 2000-01-01 STAMP19 STAMP19 01-01-19100
before 2000-01-01 YEAR19  YEAR19 19:0
before 2000-01-01 YYCHECK YYCHECK clock error
before 2000-02-29 BIOSDAT BIOSDAT 1900-02-29
before 2000-02-29 BIOSNC  BIOSNC 1900-02-29
before 2000-02-29 CLOCKYR CLOCKYR 1900
before 2000-02-29 DATE32  DATE32 29/02/:0
before 2000-02-29 DATE32B DATE32B 29/02/:0 (100)
before 2000-02-29 DATE32D DATE32D 29/02/:0 (100)
before 2000-02-29 DOSDATB DOSDATB 29.02.:0 (100)
before 2000-02-29 DIGITS  DIGITS 19:0
before 2000-02-29 DOSDATE DOSDATE 29.02.:0
before 2000-02-29 SETYEAR SETYEAR set 1900, date now unchanged (refused)
before 2000-02-29 STAMP19 STAMP19 29-02-19100
before 2000-02-29 YEAR19  YEAR19 19:0
before 2000-02-29 YYCHECK YYCHECK clock error
before 2001-03-04 BIOSDAT BIOSDAT 1901-03-04
before 2001-03-04 BIOSNC  BIOSNC 1901-03-04
before 2001-03-04 CLOCKYR CLOCKYR 1901
before 2001-03-04 DATE32  DATE32 04/03/:1
before 2001-03-04 DATE32B DATE32B 04/03/:1 (101)
before 2001-03-04 DATE32D DATE32D 04/03/:1 (101)
before 2001-03-04 DOSDATB DOSDATB 04.03.:1 (101)
before 2001-03-04 DIGITS  DIGITS 19:1
before 2001-03-04 DOSDATE DOSDATE 04.03.:1
before 2001-03-04 SETYEAR SETYEAR set 1901, date now unchanged (refused)
before 2001-03-04 STAMP19 STAMP19 04-03-19101
before 2001-03-04 YEAR19  YEAR19 19:1
before 2001-03-04 YYCHECK YYCHECK clock error
before 2026-12-24 BIOSDAT BIOSDAT 1926-12-24
before 2026-12-24 BIOSNC  BIOSNC 1926-12-24
before 2026-12-24 CLOCKYR CLOCKYR 1926
before 2026-12-24 DATE32  DATE32 24/12/<6
before 2026-12-24 DATE32B DATE32B 24/12/<6 (126)
before 2026-12-24 DATE32D DATE32D 24/12/<6 (126)
before 2026-12-24 DOSDATB DOSDATB 24.12.<6 (126)
before 2026-12-24 DIGITS  DIGITS 19<6
before 2026-12-24 DOSDATE DOSDATE 24.12.<6
before 2026-12-24 SETYEAR SETYEAR set 1926, date now unchanged (refused)
before 2026-12-24 STAMP19 STAMP19 24-12-19126
before 2026-12-24 YEAR19  YEAR19 19<6
before 2026-12-24 YYCHECK YYCHECK clock error
after  1999-12-31 BIOSDAT BIOSDAT 1999-12-31
after  1999-12-31 BIOSNC  BIOSNC 1999-12-31
after  1999-12-31 CLOCKYR CLOCKYR 1999
after  1999-12-31 DATE32  DATE32 31/12/99
after  1999-12-31 DATE32B DATE32B 31/12/99 (99)
after  1999-12-31 DATE32D DATE32D 31/12/99 (99)
after  1999-12-31 DOSDATB DOSDATB 31.12.99 (99)
after  1999-12-31 DIGITS  DIGITS 1999
after  1999-12-31 DOSDATE DOSDATE 31.12.99
after  1999-12-31 SETYEAR SETYEAR set 1999, date now 1999
after  1999-12-31 STAMP19 STAMP19 31-12-1999
after  1999-12-31 YEAR19  YEAR19 1999
after  1999-12-31 YYCHECK YYCHECK year 99
after  2000-01-01 BIOSDAT BIOSDAT 2000-01-01
after  2000-01-01 BIOSNC  BIOSNC 2000-01-01
after  2000-01-01 CLOCKYR CLOCKYR 1900
after  2000-01-01 DATE32  DATE32 01/01/00
after  2000-01-01 DATE32B DATE32B 01/01/00 (100)
after  2000-01-01 DATE32D DATE32D 01/01/00 (100)
after  2000-01-01 DOSDATB DOSDATB 01.01.00 (100)
after  2000-01-01 DIGITS  DIGITS 19:0
after  2000-01-01 DOSDATE DOSDATE 01.01.00
after  2000-01-01 SETYEAR SETYEAR set 2000, date now 2000
after  2000-01-01 STAMP19 STAMP19 01-01-19100
after  2000-01-01 YEAR19  YEAR19 19:0
after  2000-01-01 YYCHECK YYCHECK clock error
after  2000-02-29 BIOSDAT BIOSDAT 2000-02-29
after  2000-02-29 BIOSNC  BIOSNC 2000-02-29
after  2000-02-29 CLOCKYR CLOCKYR 1900
after  2000-02-29 DATE32  DATE32 29/02/00
after  2000-02-29 DATE32B DATE32B 29/02/00 (100)
after  2000-02-29 DATE32D DATE32D 29/02/00 (100)
after  2000-02-29 DOSDATB DOSDATB 29.02.00 (100)
after  2000-02-29 DIGITS  DIGITS 19:0
after  2000-02-29 DOSDATE DOSDATE 29.02.00
after  2000-02-29 SETYEAR SETYEAR set 2000, date now 2000
after  2000-02-29 STAMP19 STAMP19 29-02-19100
after  2000-02-29 YEAR19  YEAR19 19:0
after  2000-02-29 YYCHECK YYCHECK clock error
after  2001-03-04 BIOSDAT BIOSDAT 2001-03-04
after  2001-03-04 BIOSNC  BIOSNC 2001-03-04
after  2001-03-04 CLOCKYR CLOCKYR 1901
after  2001-03-04 DATE32  DATE32 04/03/01
after  2001-03-04 DATE32B DATE32B 04/03/01 (101)
after  2001-03-04 DATE32D DATE32D 04/03/01 (101)
after  2001-03-04 DOSDATB DOSDATB 04.03.01 (101)
after  2001-03-04 DIGITS  DIGITS 19:1
after  2001-03-04 DOSDATE DOSDATE 04.03.01
after  2001-03-04 SETYEAR SETYEAR set 2001, date now 2001
after  2001-03-04 STAMP19 STAMP19 04-03-19101
after  2001-03-04 YEAR19  YEAR19 19:1
after  2001-03-04 YYCHECK YYCHECK clock error
after  2026-12-24 BIOSDAT BIOSDAT 2026-12-24
after  2026-12-24 BIOSNC  BIOSNC 2026-12-24
after  2026-12-24 CLOCKYR CLOCKYR 1926
after  2026-12-24 DATE32  DATE32 24/12/26
after  2026-12-24 DATE32B DATE32B 24/12/26 (126)
after  2026-12-24 DATE32D DATE32D 24/12/26 (126)
after  2026-12-24 DOSDATB DOSDATB 24.12.26 (126)
after  2026-12-24 DIGITS  DIGITS 19<6
after  2026-12-24 DOSDATE DOSDATE 24.12.26
after  2026-12-24 SETYEAR SETYEAR set 2026, date now 2026
after  2026-12-24 STAMP19 STAMP19 24-12-19126
after  2026-12-24 YEAR19  YEAR19 19<6
after  2026-12-24 YYCHECK YYCHECK clock error
TABLE
)
# Programs whose bytes the fix must change, and those it must leave alone.
fixed_programs="BIOSDAT BIOSNC DATE32 DATE32B DATE32D DOSDATB DOSDATE"
unfixed_programs="CLOCKYR DIGITS SETYEAR STAMP19 YEAR19 YYCHECK"

dates="1999-12-31 2000-01-01 2000-02-29 2001-03-04 2026-12-24"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

rm -rf "$work" && mkdir -p "$work" || exit 1
programs=$(cd "$demo_dir" && ls *.COM *.EXE 2>/dev/null)   # file names, NAME.COM or NAME.EXE
[ -n "$programs" ] || { echo "FAIL: no demo programs in $demo_dir"; exit 1; }

# The fixed copy lives on a drive C: of its own with a private program folder, so the fix log
# and COPYFILE.BAT of the run land there and not in the build's program folder.
drive=$work/drive_c
mkdir -p "$drive/TOLVANE" "$drive/DEMO" "$work/before"
for f in $programs; do cp "$demo_dir/$f" "$work/before/" && cp "$demo_dir/$f" "$drive/DEMO/"; done
cp "$tolvane" "$drive/TOLVANE/tolvane"
cp "$program_dir/Pattern.RVX" "$program_dir/Search.RVX" "$drive/TOLVANE/" || { echo "FAIL: no pattern files in $program_dir"; exit 1; }
cli=$drive/TOLVANE/tolvane

if ! "$cli" set-range >"$work/set-range.out" 2>&1; then
  fail "tolvane set-range: $(cat "$work/set-range.out")"
fi
if ! "$cli" fix --yes-all 'C:\DEMO' >"$work/fix.out" 2>&1; then
  fail "tolvane fix --yes-all C:\\DEMO ended with an error: $(cat "$work/fix.out")"
fi
echo "--- tolvane fix --yes-all C:\\DEMO"
cat "$work/fix.out"
for f in $programs; do
  p=${f%.*}
  if [[ " $fixed_programs " == *" $p "* ]]; then
    cmp -s "$work/before/$f" "$drive/DEMO/$f" && fail "$f was not changed by the fix"
  elif [[ " $unfixed_programs " == *" $p "* ]]; then
    cmp -s "$work/before/$f" "$drive/DEMO/$f" || fail "$f was changed by the fix"
  else
    fail "$f is in neither list of fixed and unfixed programs"
  fi
done

# One DOSBox start runs every program of a folder, each with its output redirected to a file,
# and marks each program's end with a file of its own.
run_dosbox() {  # folder date [driver]
  local folder=$1 date=$2 driver=${3:-} conf=$1.conf
  {
    printf '[sdl]\noutput=surface\n[cpu]\ncycles=max\n[mixer]\nnosound=true\n'
    printf '[speaker]\npcspeaker=false\n[sblaster]\nsbtype=none\n[gus]\ngus=false\n'
    printf '[midi]\nmpu401=none\nmididevice=none\n[joystick]\njoysticktype=none\n'
    printf '[autoexec]\nmount c "%s"\nc:\n' "$folder"
    [ -n "$driver" ] && printf 'C:\\TOLVANE\\LOADSYS.COM C:\\TOLVANE\\TOLVN.SYS 1950 > LOADSYS.TXT\n'
    for f in $programs; do printf '%s > %s.OUT\necho ended > %s.END\n' "$f" "${f%.*}" "${f%.*}"; done
    printf 'exit\n'
  } >"$conf"
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout -s KILL "$run_limit" \
    "$at_date" "$date 12:00:00" dosbox -conf "$conf" >"$folder.log" 2>&1
  local status=$?
  [ $status -eq 137 ] && fail "DOSBox on $date did not end within ${run_limit}s ($folder)"
}

for state in before after; do
  source_dir=$work/before
  [ $state = after ] && source_dir=$drive/DEMO
  for date in $dates; do
    folder=$work/run-$state-$date
    mkdir -p "$folder" && (cd "$source_dir" && cp $programs "$folder/")
    if [ $state = after ]; then
      mkdir -p "$folder/TOLVANE" && cp "$program_dir/TOLVN.SYS" "$program_dir/LOADSYS.COM" "$folder/TOLVANE/" ||
        fail "no TOLVN.SYS and LOADSYS.COM in $program_dir"
      run_dosbox "$folder" "$date" driver
      grep -q "TOLVN.SYS: years 1950-2049" "$folder/LOADSYS.TXT" 2>/dev/null ||
        fail "the driver did not load for the run after the fix on $date: $(cat "$folder/LOADSYS.TXT" 2>/dev/null)"
    else
      run_dosbox "$folder" "$date"
    fi
  done
done

echo "--- what the programs printed"
while read -r state date program want; do
  folder=$work/run-$state-$date
  got=$(tr -d '\r' <"$folder/$program.OUT" 2>/dev/null | head -n 1)
  [ -f "$folder/$program.END" ] || fail "$program ($state, $date) did not end"
  if [ "$got" = "$want" ]; then
    printf '%-6s %s %-8s %s\n' "$state" "$date" "$program" "$got"
  else
    fail "$program ($state, $date) printed \"$got\", expected \"$want\""
  fi
done <<<"$expected"
for f in $programs; do
  grep -q " ${f%.*} " <<<"$expected" || fail "$f has no line in the table of expected output"
done

# What 1999 looks like after the fix, program by program (the before-fix line is the right one).
right_1999=() wrong_1999=()
for f in $programs; do
  p=${f%.*}
  want=$(awk -v p="$p" '$1 == "before" && $2 == "1999-12-31" && $3 == p { $1 = $2 = $3 = ""; print }' <<<"$expected")
  got=$(awk -v p="$p" '$1 == "after" && $2 == "1999-12-31" && $3 == p { $1 = $2 = $3 = ""; print }' <<<"$expected")
  if [ "$want" = "$got" ]; then right_1999+=("$p"); else wrong_1999+=("$p"); fi
done
echo "1999-12-31 after the fix: right in ${right_1999[*]}; wrong (fixed century) in ${wrong_1999[*]:-none}"

# Undo takes every fix back: the programs are byte for byte what they were.
if ! "$cli" undo 'C:\DEMO' >"$work/undo.out" 2>&1; then
  fail "tolvane undo C:\\DEMO ended with an error: $(cat "$work/undo.out")"
fi
for f in $programs; do
  cmp -s "$work/before/$f" "$drive/DEMO/$f" || fail "$f differs from the original after tolvane undo"
done
grep -E 'instance\(s\)' "$work/undo.out" | sed 's/^ */undo: /'

# The programs without a fix pattern are still found, by Deep Scan.
"$cli" deep-scan 'C:\DEMO' >"$work/deep-scan.out" 2>&1 || fail "tolvane deep-scan C:\\DEMO: $(cat "$work/deep-scan.out")"
for p in $unfixed_programs; do
  grep -qE "^ *[0-9]+ C:\\\\DEMO\\\\$p\.[A-Z]+," "$work/deep-scan.out" || fail "Deep Scan did not report $p"
done

if [ $failures -ne 0 ]; then
  echo "$failures failure(s); files in $work"
  exit 1
fi
echo "All demo programs printed what was expected, before and after the fix."
