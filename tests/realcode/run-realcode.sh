#!/usr/bin/env bash
# Runs the real programs of the corpus (tests/realcode/sources.tsv, rebuilt from the repository
# copies by scripts/realcode/build-corpus.sh) through Scan, Deep Scan and Fix, and the archivers
# among them under DOSBox on four dates:
#   - Scan and Deep Scan report exactly the instances of expected.tsv (program, offset, command),
#     nothing more;
#   - the recall and precision of both against truth.tsv are printed, per class;
#   - Fix changes exactly the programs expected.tsv marks "fix" (none, today), and Undo gives
#     back every byte;
#   - under DOSBox on 1999-12-31, 2000-01-01, 2000-02-29 and 2003-01-02 each archiver adds a
#     file dated that day and lists it; the listing must show the date as runs.tsv says. After
#     Fix the runs are repeated for the programs Fix changed (1999-12-31 byte-identical).
#
# usage: run-realcode.sh TOLVANE PROGRAM_DIR WORK_DIR
# exit 0 = all as expected, 1 = a difference, 77 = the corpus cannot be built here (the repository
# copies are absent; the message says which) or DOSBox/faketime missing for the runs.
set -uo pipefail

tolvane=$1 program_dir=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

rm -rf "$work" && mkdir -p "$work/drive_c/TOLVANE" || exit 1
corpus=$work/drive_c/CORPUS
"$root/scripts/realcode/build-corpus.sh" --quiet "$corpus"
status=$?
[ $status = 77 ] && exit 77
[ $status = 0 ] || { echo "FAIL: the corpus could not be built"; exit 1; }
cp -r "$corpus" "$work/original"

cp "$tolvane" "$work/drive_c/TOLVANE/tolvane"
cp "$program_dir/Pattern.RVX" "$program_dir/Search.RVX" "$work/drive_c/TOLVANE/" || exit 1
cli=$work/drive_c/TOLVANE/tolvane
"$cli" set-range >/dev/null || fail "tolvane set-range"

# "program offset command" for every instance a command reports.
instances() {  # command
  "$cli" "$1" --json 'C:\CORPUS' 2>/dev/null |
    sed -n 's/.*"dos_path":"C:\\\\CORPUS\\\\\([^"]*\)".*"offset":\([0-9]*\),.*/\1 \2/p' |
    sed 's/\\\\/\//' | awk -v c="$1" '{print $1, $2, c}'
}
{ instances scan; instances deep-scan; } | sort >"$work/reported.txt"
awk -F'\t' '!/^#/ && NF >= 3 && ($3 == "scan" || $3 == "deep-scan") {print $1, $2, $3}' \
  "$here/expected.tsv" | sort >"$work/expected.txt"
if ! diff -u "$work/expected.txt" "$work/reported.txt" >"$work/reports.diff"; then
  fail "the reports differ from expected.tsv (- expected, + reported):"
  grep '^[-+][^-+]' "$work/reports.diff" | head -n 40
fi

# Recall and precision against the truth, per class. A report counts on a site when it lies at
# the site's offset or up to 16 bytes after it (a record may start at an instruction inside it);
# of two sites that close, the nearer one before the report.
for command in scan deep-scan; do
  awk -v c=$command -F'\t' '
    FNR == NR { if ($0 !~ /^#/ && NF >= 5 && $2 != "-") { n++; prog[n] = $1; off[n] = $2; cls[n] = $3; tr[n] = $4 } next }
    $3 == c {
      r++; hit = 0
      for (i = 1; i <= n; i++)
        if (prog[i] == $1 && $2 >= off[i] && $2 <= off[i] + 16 && (!hit || off[i] > off[hit])) hit = i
      if (hit && tr[hit] == "fault") { onfault++; found[hit] = 1 } else if (hit) oncorrect++; else elsewhere++
    }
    END {
      for (i = 1; i <= n; i++) if (tr[i] == "fault") { faults[cls[i]]++; total++; if (found[i]) { got[cls[i]]++; gotall++ } }
      printf "%s: %d reports, %d on faulty sites, %d on correct sites, %d elsewhere; recall %d/%d\n", c, r, onfault, oncorrect, elsewhere, gotall, total
      for (k in faults) printf "  class %s: %d of %d faulty sites reported\n", k, got[k], faults[k]
    }' FS='\t' "$here/truth.tsv" FS=' ' "$work/reported.txt"
done

# Fix: the programs marked "fix" change, every other stays byte for byte; Undo restores all.
"$cli" fix --yes-all 'C:\CORPUS' >"$work/fix.out" 2>&1 || fail "tolvane fix: $(tail -n 3 "$work/fix.out")"
expected_fixed=$(awk -F'\t' '!/^#/ && $3 == "fix" {print $1}' "$here/expected.tsv" | sort -u)
changed=$(cd "$corpus" && for f in */*; do cmp -s "$f" "$work/original/$f" || echo "$f"; done | sort)
[ "$changed" = "$expected_fixed" ] || fail "Fix changed [${changed//$'\n'/ }], expected [${expected_fixed//$'\n'/ }]"
echo "fix: ${changed:+$(echo "$changed" | wc -l) program(s) changed}${changed:-no program changed}"
cp -r "$corpus" "$work/fixed"
"$cli" undo >"$work/undo.out" 2>&1 || [ -z "$changed" ] || fail "tolvane undo: $(tail -n 3 "$work/undo.out")"
diff -r "$corpus" "$work/original" >/dev/null || fail "after Undo the corpus differs from the programs as stored"

# DOSBox: each archiver on the four dates, as runs.tsv says.
for tool in dosbox faketime timeout; do
  command -v $tool >/dev/null || { echo "SKIPPED: the DOSBox runs: $tool is not installed (scripts/install-deps.sh installs it)"; 
    [ $failures = 0 ] && exit 77 || exit 1; }
done

run_on() {  # variant date  (variant = original or fixed)
  local variant=$1 date=$2 dir=$work/run-$1-$2
  rm -rf "$dir" && mkdir -p "$dir" || return 1
  printf '@echo off\r\n' >"$dir/RUN.BAT"
  local n=0
  while IFS=$'\t' read -r program add list _; do
    [[ $program == \#* || -z $program ]] && continue
    n=$((n + 1))
    cp "$work/$variant/$program" "$dir/" || return 1
    printf 'hello\r\n' >"$dir/F$n.TXT"
    touch -d "$date 12:00:00" "$dir/F$n.TXT"
    printf '%s > A%d.TXT\r\n%s > L%d.TXT\r\n' "${add//@/F$n.TXT}" $n "$list" $n >>"$dir/RUN.BAT"
  done <"$here/runs.tsv"
  printf 'echo done > DONE.TXT\r\n' >>"$dir/RUN.BAT"
  cat >"$dir/dosbox.conf" <<EOF
[sdl]
output=surface
[cpu]
cycles=max
[mixer]
nosound=true
[speaker]
pcspeaker=false
[sblaster]
sbtype=none
[gus]
gus=false
[midi]
mpu401=none
mididevice=none
[joystick]
joysticktype=none
[autoexec]
mount c "$dir"
c:
call RUN.BAT
exit
EOF
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout -s KILL 60 \
    faketime "$date 12:00:00" dosbox -conf "$dir/dosbox.conf" >"$dir/dosbox.log" 2>&1
  [ -f "$dir/DONE.TXT" ] || echo "DOSBox did not finish the run ($variant, $date)" >"$dir/FAILED"
}

dates="1999-12-31 2000-01-01 2000-02-29 2003-01-02"
variants=original
[ -n "$changed" ] && variants="original fixed"
for variant in $variants; do
  # Two DOSBox runs at a time: the test must not crowd a two-core machine.
  set -- $dates
  while [ $# -gt 0 ]; do
    run_on $variant $1 &
    [ $# -gt 1 ] && run_on $variant $2 &
    wait
    shift; [ $# -gt 0 ] && shift
  done
done

# What each listing shows, line by line: the expected text for the date must be in it.
for variant in $variants; do
  for date in $dates; do
    dir=$work/run-$variant-$date
    [ -f "$dir/FAILED" ] && { fail "$(cat "$dir/FAILED")"; continue; }
    n=0
    while IFS=$'\t' read -r program add list shows; do
      [[ $program == \#* || -z $program ]] && continue
      n=$((n + 1))
      y=${date:0:4} m=${date:5:2} d=${date:8:2}
      months=(x Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
      want=${shows//yyyy/$y}; want=${want//yy/${y:2:2}}; want=${want//mm/$m}; want=${want//dd/$d}
      want=${want//Mon/${months[10#$m]}}; want=${want//_d/$((10#$d))}
      line=$(tr -d '\r' <"$dir/L$n.TXT" | grep "F$n.TXT" | head -n 1)
      if [[ $line == *"$want"* ]]; then
        echo "  $variant $date ${program#*/}: $want"
      else
        fail "$variant $date ${program#*/}: expected \"$want\" in the listing, got \"$line\""
      fi
    done <"$here/runs.tsv"
  done
done
if [ -n "$changed" ]; then
  for f in $(cd "$work/run-original-1999-12-31" && ls L*.TXT); do
    cmp -s "$work/run-original-1999-12-31/$f" "$work/run-fixed-1999-12-31/$f" ||
      fail "1999-12-31: $f differs after Fix"
  done
fi

[ $failures = 0 ] && echo "realcode: all as expected" && exit 0
echo "realcode: $failures failure(s)"
exit 1
