#!/usr/bin/env bash
# The clock driver at boot, end to end, on a real DOS kernel: `tolvane set-range 1960` writes
# C:\Config.sys on a drive C: that is a folder; that folder becomes the booted machine's hard
# disk C: (an image made with mtools), so the driver line's path C:\TOLVANE\TOLVN.SYS resolves
# as written; the Config.sys Set Range wrote becomes, byte for byte, the CONFIG.SYS of a FreeDOS
# boot floppy. DOSBox boots the floppy under faketime; AUTOEXEC.BAT runs the test programs,
# each with its output in a file on the floppy, copies the text screen (which shows what the
# kernel and the drivers printed at boot) and writes DONE.TXT last. The script waits for
# DONE.TXT, ends DOSBox and reads the files back. One boot per configuration, all at once.
#
# usage: run-boot.sh TOLVANE PROGRAM_DIR TEST_PROGRAM_DIR FLOPPY WORK_DIR
# exit 0 = every line as expected, 1 = a difference or a failure, 77 = a tool is missing.
set -uo pipefail

tolvane=$1 program_dir=$2 probes=$3 floppy=$4 work=$5
boot_limit=${BOOT_LIMIT:-180}    # seconds a boot may take before it counts as hung
skip=77

at_date=$(dirname "$0")/../lib/at-date   # runs a command with the clock at a date
for tool in dosbox setsid mcopy mtype mformat mmd; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: $tool is not installed (scripts/install-deps.sh installs dosbox, faketime and mtools)"
    exit $skip
  fi
done
"$at_date" --check || exit $skip

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
crlf() { sed 's/$/\r/'; }

rm -rf "$work" && mkdir -p "$work" || exit 1

# --- Set Range on a drive C: that is a folder --------------------------------------------------
# The Config.sys before: a line that mentions the driver in a REM and a DEVICEHIGH= line without
# a year; Set Range turns both into its driver line.
drive=$work/drive_c
mkdir -p "$drive/TOLVANE"
ln -f "$tolvane" "$drive/TOLVANE/tolvane" 2>/dev/null || cp "$tolvane" "$drive/TOLVANE/tolvane"
cp "$program_dir/TOLVN.SYS" "$program_dir/TOLVNSET.COM" "$program_dir/LOADSYS.COM" "$drive/TOLVANE/" ||
  { echo "FAIL: no driver files in $program_dir"; exit 1; }
crlf >"$drive/Config.sys" <<'EOF'
SWITCHES=/N
FILES=20
rem device=c:\old\tolvn.sys 1900
SHELL=A:\COMMAND.COM /E:512 /P
devicehigh=c:\tolvane\tolvn.sys
EOF
if ! "$drive/TOLVANE/tolvane" set-range 1960 >"$work/set-range.out" 2>&1; then
  fail "tolvane set-range 1960: $(cat "$work/set-range.out")"
fi
echo "--- C:\\Config.sys after tolvane set-range 1960"
tr -d '\r' <"$drive/Config.sys"
line='DEVICE=C:\TOLVANE\TOLVN.SYS 1960'
[ "$(tr -d '\r' <"$drive/Config.sys" | grep -cxF "$line")" -eq 2 ] ||
  fail "Set Range did not write \"$line\" in place of both lines that mention the driver"

# The hard disk: one FAT16 partition holding the DOS files of the folder (not the Linux program).
cylinders=40 heads=16 sectors=63
hdd=$work/c.img
part="$hdd@@$((sectors * 512))"
truncate -s $((cylinders * heads * sectors * 512)) "$hdd"
# The partition table: one active FAT16 partition from the second track to the end.
{
  printf '\x80\x01\x01\x00\x04\x0f\x3f\x27'
  printf "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $((sectors & 255)) 0 0 0)"
  total=$((cylinders * heads * sectors - sectors))
  printf "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $((total & 255)) $(((total >> 8) & 255)) $(((total >> 16) & 255)) 0)"
} | dd of="$hdd" bs=1 seek=446 conv=notrunc status=none
printf '\x55\xaa' | dd of="$hdd" bs=1 seek=510 conv=notrunc status=none
if ! mformat -i "$part" -T $((cylinders * heads * sectors - sectors)) -h $heads -s $sectors -H $sectors :: >"$work/mtools.out" 2>&1 ||
  ! mmd -i "$part" ::/TOLVANE >>"$work/mtools.out" 2>&1 ||
  ! mcopy -i "$part" "$drive/Config.sys" ::/CONFIG.SYS >>"$work/mtools.out" 2>&1 ||
  ! mcopy -i "$part" "$drive/TOLVANE/TOLVN.SYS" "$drive/TOLVANE/TOLVNSET.COM" "$drive/TOLVANE/LOADSYS.COM" \
    ::/TOLVANE/ >>"$work/mtools.out" 2>&1; then
  echo "FAIL: cannot build the hard disk image: $(cat "$work/mtools.out")"
  exit 1
fi

# --- The configurations ---------------------------------------------------------------------
# setrange: the CONFIG.SYS is the Config.sys Set Range wrote (two driver lines: the second copy
# must refuse). lines: bad years, then DEVICEHIGH= without a year, the driver on A:. none: no
# driver line at all.
config_lines() {  # configuration
  case $1 in
    setrange) cat "$drive/Config.sys" ;;
    lines) crlf <<'EOF' ;;
SWITCHES=/N
FILES=20
DEVICE=A:\TOLVN.SYS 19x0
DEVICE=A:\TOLVN.SYS 99
DEVICEHIGH=A:\TOLVN.SYS
SHELL=A:\COMMAND.COM /E:512 /P
EOF
    none) crlf <<'EOF' ;;
SWITCHES=/N
FILES=20
SHELL=A:\COMMAND.COM /E:512 /P
EOF
  esac
}

# configuration | step | command | what it prints (lines joined by " / "); "screen" is every
# line of the boot screen that names the driver (FreeDOS hands a driver its line in capitals).
# FREE is the free memory of the boot without the driver, less the driver's resident part in
# whole paragraphs and the 16-byte header of the memory block the kernel gives it.
table=$(cat <<'TABLE'
setrange|screen||TOLVN.SYS: years 1960-2059, BYTES bytes resident / TOLVN.SYS: already loaded, not loaded again
setrange|s1|A:\TYPEYEAR 03|03: 2003
setrange|s2|A:\TYPEYEAR 59|59: 2059
setrange|s3|A:\TYPEYEAR 85|85: 1985
setrange|s4|A:\SERPROBE|presence 4F4B / status STATUS / near STATUS
setrange|s5|C:\TOLVANE\TOLVNSET|TOLVN.SYS: years 1960-2059
setrange|s6|C:\TOLVANE\TOLVNSET 1990|TOLVN.SYS: years 1990-2089
setrange|s7|A:\TYPEYEAR 85|85: 2085
setrange|s8|A:\TYPEYEAR 90|90: 1990
setrange|s9|A:\FREEMEM|free FREE
lines|screen||TOLVN.SYS: bad start year "19X0" (100 to 9900), not loaded / TOLVN.SYS: bad start year "99" (100 to 9900), not loaded / TOLVN.SYS: years 1950-2049, BYTES bytes resident
lines|l1|A:\TYPEYEAR 49|49: 2049
lines|l2|A:\TYPEYEAR 80|80: 1980
lines|l3|A:\TYPEYEAR 03|03: 2003
lines|l4|A:\SERPROBE|presence 4F4B / status STATUS / near STATUS
lines|l5|A:\FREEMEM|free FREE
none|screen||
none|n1|A:\TYPEYEAR 03|03: refused
none|n2|A:\TYPEYEAR 85|85: 1985
none|n3|A:\SERPROBE|presence 5456 / status STATUS / near STATUS
none|n4|C:\TOLVANE\TOLVNSET 1990|TOLVN.SYS is not loaded
none|n5|A:\FREEMEM|free FREE0
TABLE
)

boot() {  # configuration: builds its floppy, boots it, waits for DONE.TXT, ends DOSBox
  local config=$1 dir=$work/$1
  mkdir -p "$dir"
  cp "$floppy" "$dir/a.img" && cp --sparse=always "$hdd" "$dir/c.img" || { fail "cannot copy the images"; return; }
  config_lines "$config" >"$dir/CONFIG.SYS"
  {
    echo '@ECHO OFF'
    while IFS='|' read -r c step command _; do
      [ "$c" = "$config" ] && [ -n "$command" ] && echo "$command > A:\\${step^^}.OUT"
    done <<<"$table"
    echo 'A:\SCREEN > A:\SCREEN.TXT'
    echo 'ECHO done> A:\DONE.TXT'
  } | crlf >"$dir/AUTOEXEC.BAT"
  mcopy -o -i "$dir/a.img" "$dir/CONFIG.SYS" "$dir/AUTOEXEC.BAT" "$program_dir/TOLVN.SYS" "$probes"/*.COM :: ||
    { fail "cannot write the floppy of $config"; return; }
  {
    printf '[sdl]\noutput=surface\n[cpu]\ncycles=max\n[mixer]\nnosound=true\n'
    printf '[speaker]\npcspeaker=false\n[sblaster]\nsbtype=none\n[gus]\ngus=false\n'
    printf '[midi]\nmpu401=none\nmididevice=none\n[joystick]\njoysticktype=none\n'
    printf '[autoexec]\nimgmount 2 "%s" -size 512,%d,%d,%d -t hdd -fs none\nboot "%s"\n' \
      "$dir/c.img" $sectors $heads $cylinders "$dir/a.img"
  } >"$dir/boot.conf"
  # DOSBox (at-date execs it) goes into a process group of its own (setsid), so that the signals
  # below reach it and no emulator outlives the test.
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy setsid "$at_date" '2026-12-24 12:00:00' \
    dosbox -conf "$dir/boot.conf" >"$dir/dosbox.log" 2>&1 &
  local pid=$! waited=0
  # A booted DOS never gives control back: AUTOEXEC's last line is the signal that all is written.
  until [ "$(mtype -i "$dir/a.img" ::DONE.TXT 2>/dev/null | tr -d '\r\n ')" = done ]; do
    if ! kill -0 $pid 2>/dev/null; then fail "DOSBox ended before the boot of $config was done"; return; fi
    if [ $waited -ge $((boot_limit * 2)) ]; then fail "the boot of $config did not finish within ${boot_limit}s"; break; fi
    sleep 0.5
    waited=$((waited + 1))
  done
  kill -TERM -- -$pid 2>/dev/null
  for _ in 1 2 3 4 5 6 7 8 9 10; do kill -0 -- -$pid 2>/dev/null || break; sleep 0.5; done
  kill -KILL -- -$pid 2>/dev/null
  wait $pid 2>/dev/null
}

for config in setrange lines none; do boot "$config" & done
wait

output() { mtype -i "$work/$1/a.img" "::${2^^}.OUT" 2>/dev/null | tr -d '\r' | awk 'NF { printf "%s%s", (n++ ? " / " : ""), $0 }'; }
screen() { mtype -i "$work/$1/a.img" ::SCREEN.TXT 2>/dev/null | tr -d '\r' | grep TOLVN | awk '{ printf "%s%s", (n++ ? " / " : ""), $0 }'; }

# The figures the table refers to: the resident part the driver reported, the BIOS's answer
# to the COM1 status call without the driver, and the free memory without the driver.
bytes=$(screen setrange | sed -n 's/.*, \([0-9]*\) bytes resident.*/\1/p')
[ -n "$bytes" ] || fail "the boot screen does not show the driver's load line: \"$(screen setrange)\""
bytes=${bytes:-0}
status=$(output none n3 | sed -n 's/.*status \([0-9A-F]*\) .*/\1/p')
free0=$(output none n5 | sed -n 's/^free \([0-9]*\)$/\1/p')
free=$((${free0:-0} - (bytes + 15) / 16 * 16 - 16))

echo "--- what the booted FreeDOS printed (DOSBox, faked date 2026-12-24)"
while IFS='|' read -r config step command want; do
  want=${want//BYTES/$bytes}
  want=${want//STATUS/$status}
  want=${want//FREE0/$free0}
  want=${want//FREE/$free}
  if [ "$step" = screen ]; then got=$(screen "$config"); command='(boot screen)'; else got=$(output "$config" "$step"); fi
  if [ "$got" = "$want" ]; then
    printf '%-8s %-26s %s\n' "$config" "$command" "$got"
  else
    fail "$config: $command printed \"$got\", expected \"$want\""
  fi
done <<<"$table"
[ -n "$status" ] && [ "$status" != 0300 ] || fail "the BIOS did not answer the COM1 status call (AX $status)"
echo "resident part $bytes bytes; free memory $free0 bytes without the driver, $free with it"

if [ $failures -ne 0 ]; then
  echo "$failures failure(s); files in $work"
  exit 1
fi
echo "The line Set Range wrote loaded the driver at boot; every case printed what was expected."
