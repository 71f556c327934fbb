#!/usr/bin/env bash
# The clock driver under DOSBox with a faked date: LOADSYS.COM loads TOLVN.SYS, TOLVNSET.COM
# moves its window, and small programs show what DOS then does with a typed two-digit year,
# what interrupt 14h answers and what memory the driver keeps. Each DOSBox start runs one
# session of the table below in order; each start has a hard time limit.
#
# usage: run-driver.sh PROGRAM_DIR TEST_PROGRAM_DIR WORK_DIR
# exit 0 = every line as expected, 1 = a difference or a failure, 77 = DOSBox or faketime missing.
set -uo pipefail

program_dir=$1 probes=$2 work=$3
run_limit=${DOSBOX_RUN_LIMIT:-30}
skip=77

at_date=$(dirname "$0")/../../lib/at-date   # runs a command with the clock at a date
for tool in dosbox timeout; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: $tool is not installed (scripts/install-deps.sh installs dosbox and faketime)"
    exit $skip
  fi
done
"$at_date" --check || exit $skip

# session | step | command | what it prints (lines joined by " / "; RESIDENT is the size the
# driver reported when it loaded, rounded up to whole paragraphs)
#   TYPEYEAR NN: sets the date from the typed digits plus 1900 and prints the year DOS then holds
#             (DOS refuses years before 1980: "50" in the window 1950-2049 is 1950, refused)
#   SERPROBE: AX after the presence check, after a BIOS status call of COM1, and after the same
#             status call with BX and CX holding the second and third query words
#   FREEMEM: the largest free block, and the size of the block LOADSYS gave the driver
#   SERVICES: the patch services INT 82h-85h with a few values each (see services.asm); the
#             BIOS clock says 2026, so its century follows the window
#   SETHOOK NN: a set-date hook above the driver records CX after the call went on; prints the
#             caller's CX after the call, what the hook recorded, and the year DOS holds
table=$(cat <<'TABLE'
main|t1|TYPEYEAR 03|03: refused
main|t2|TYPEYEAR 85|85: 1985
main|t21|SETHOOK 03|03: caller 1903 hook 1903 refused
main|t3|SERPROBE|presence 5456 / status 6000 / near 6000
main|t4|FREEMEM|free FREE0
main|t5|TOLVNSET 1990|TOLVN.SYS is not loaded
main|t6|LOADSYS C:\TOLVANE\TOLVN.SYS 19x0|TOLVN.SYS: bad start year "19x0" (100 to 9900), not loaded
main|t7|LOADSYS C:\TOLVANE\TOLVN.SYS 99|TOLVN.SYS: bad start year "99" (100 to 9900), not loaded
main|t8|LOADSYS C:\TOLVANE\TOLVN.SYS 1950 1951|TOLVN.SYS: bad start year "1950 1951" (100 to 9900), not loaded
main|t9|FREEMEM|free FREE0
main|u1|LOADSYS C:\TOLVANE\TOLVN.SYS 1950|TOLVN.SYS: years 1950-2049, BYTES bytes resident
main|u2|FREEMEM|free FREE1 / TOLVN block RESIDENT
main|u3|TYPEYEAR 03|03: 2003
main|u4|TYPEYEAR 85|85: 1985
main|u5|TYPEYEAR 49|49: 2049
main|u6|TYPEYEAR 80|80: 1980
main|u61|SETHOOK 03|03: caller 2003 hook 2003 date 2003
main|u62|SETHOOK 85|85: caller 1985 hook 1985 date 1985
main|u7|SERPROBE|presence 4F4B / status 6000 / near 6000
main|u71|SERVICES|aam 99 0909 100 0000 126 0206 / add 3 2003 85 1985 50 1950 150 2050 / bios 2026 CF 0 / div 99 9 9 100 0 0 2026 2 6
main|u8|LOADSYS C:\TOLVANE\TOLVN.SYS 1950|TOLVN.SYS: already loaded, not loaded again
main|u9|FREEMEM|free FREE1 / TOLVN block RESIDENT
main|v1|TOLVNSET 1990|TOLVN.SYS: years 1990-2089
main|v2|TYPEYEAR 85|85: 2085
main|v3|TYPEYEAR 90|90: 1990
main|v4|TYPEYEAR 89|89: 2089
main|v41|SETHOOK 89|89: caller 2089 hook 2089 date 2089
main|v5|TOLVNSET 99|usage: TOLVNSET [YEAR]  (YEAR from 100 to 9900)
main|v6|TOLVNSET|TOLVN.SYS: years 1990-2089
main|v7|TOLVNSET 2000|TOLVN.SYS: years 2000-2099
main|v8|TYPEYEAR 99|99: 2099
main|v9|TYPEYEAR 00|00: 2000
bare|w1|LOADSYS C:\TOLVANE\TOLVN.SYS|TOLVN.SYS: years 1950-2049, BYTES bytes resident
bare|w2|TYPEYEAR 49|49: 2049
bare|w3|TYPEYEAR 50|50: refused
bare|w31|TOLVNSET 1990|TOLVN.SYS: years 1990-2089
bare|w32|SERVICES|aam 99 0909 100 0000 126 0206 / add 3 2003 85 2085 50 2050 150 2050 / bios 2026 CF 0 / div 99 9 9 100 0 0 2026 2 6
bare|w33|TOLVNSET 2027|TOLVN.SYS: years 2027-2126
bare|w34|SERVICES|aam 99 0909 100 0000 126 0206 / add 3 2103 85 2085 50 2050 150 2050 / bios 2126 CF 0 / div 99 9 9 100 0 0 2026 2 6
bare|w35|TOLVNSET 1927|TOLVN.SYS: years 1927-2026
bare|w36|TYPEYEAR 26|26: 2026
bare|w37|TYPEYEAR 27|27: refused
bare|w4|LOADSYS|usage: LOADSYS DRIVER.SYS [arguments]
bare|w5|LOADSYS C:\TOLVANE\NONE.SYS 1950|LOADSYS: cannot open the driver file
TABLE
)

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

rm -rf "$work" && mkdir -p "$work" || exit 1

run_session() {  # session
  local session=$1 dir=$work/$1
  mkdir -p "$dir/TOLVANE"
  cp "$program_dir/TOLVN.SYS" "$program_dir/LOADSYS.COM" "$program_dir/TOLVNSET.COM" "$dir/TOLVANE/" ||
    { fail "no driver files in $program_dir"; return; }
  cp "$probes"/*.COM "$dir/" || { fail "no test programs in $probes"; return; }
  {
    printf '[sdl]\noutput=surface\n[cpu]\ncycles=max\n[mixer]\nnosound=true\n'
    printf '[speaker]\npcspeaker=false\n[sblaster]\nsbtype=none\n[gus]\ngus=false\n'
    printf '[midi]\nmpu401=none\nmididevice=none\n[joystick]\njoysticktype=none\n'
    printf '[autoexec]\nmount c "%s"\nc:\npath C:\\TOLVANE\n' "$dir"
    while IFS='|' read -r s step command _; do
      [ "$s" = "$session" ] && printf '%s > %s.OUT\n' "$command" "${step^^}"
    done <<<"$table"
    printf 'exit\n'
  } >"$dir.conf"
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout -s KILL "$run_limit" \
    "$at_date" '2026-12-24 12:00:00' dosbox -conf "$dir.conf" >"$dir.log" 2>&1
  [ $? -eq 137 ] && fail "DOSBox did not end within ${run_limit}s (session $session)"
}

# A program's output lines, joined by " / ".
output() { tr -d '\r' <"$work/$1/${2^^}.OUT" 2>/dev/null | awk 'NF { printf "%s%s", (n++ ? " / " : ""), $0 }'; }

for session in main bare; do run_session "$session"; done

# The figures the table refers to: what the driver says it keeps, and the free memory before
# and after it loaded.
bytes=$(output main u1 | sed -n 's/.*, \([0-9]*\) bytes resident$/\1/p')
[ -n "$bytes" ] || fail "the driver did not say how many bytes it keeps: \"$(output main u1)\""
bytes=${bytes:-0}
resident=$(((bytes + 15) / 16 * 16))
free0=$(output main t4 | sed -n 's/^free \([0-9]*\)$/\1/p')
free1=$(output main u2 | sed -n 's/^free \([0-9]*\).*/\1/p')

echo "--- what DOS printed (DOSBox, faked date 2026-12-24)"
while IFS='|' read -r session step command want; do
  want=${want//RESIDENT/$resident}
  want=${want//BYTES/$bytes}
  want=${want//FREE0/$free0}
  want=${want//FREE1/$free1}
  got=$(output "$session" "$step")
  if [ "$got" = "$want" ]; then
    printf '%-5s %-40s %s\n' "$session" "$command" "$got"
  else
    fail "$session: $command printed \"$got\", expected \"$want\""
  fi
done <<<"$table"

# What loading cost: the driver's own block, its header, and the part of the file given back
# (a free block above it, of the file's size less the resident part).
if [ -n "$free0" ] && [ -n "$free1" ]; then
  echo "resident part $bytes bytes, block $resident bytes; largest free block $free0 -> $free1 bytes"
  [ "$bytes" -gt 0 ] && [ "$bytes" -lt 1024 ] || fail "a resident part of $bytes bytes"
fi

if [ $failures -ne 0 ]; then
  echo "$failures failure(s); files in $work"
  exit 1
fi
echo "The driver windowed, answered and kept what was expected."
