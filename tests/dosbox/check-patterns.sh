#!/usr/bin/env bash
# Checks the shipped pattern files against small cases: patterns/*.asm assembled with nasm, and
# patterns/*.c compiled by bcc into DOS .COM files (the compiler's own code for the date idioms,
# with its C library linked in):
#   fix-*        Scan reports one instance; Fix turns the file into the same source assembled
#                with FIXED defined (the replacement, written as instructions); Deep Scan
#                reports it too (nasm cases only).
#   report-*     Scan and Deep Scan report it; Fix leaves it as it is (no sound fix).
#   lookalike-*  Scan reports nothing and Fix leaves the file as it is.
#   deep-*       only Deep Scan reports it; Fix leaves it as it is.
#   quiet-*      neither Scan nor Deep Scan reports it (the deep-scan exclusions).
# fix-, report- and deep- cases hold two-digit-year faults, lookalike- and quiet- cases correct
# date code, unless a case says "truth: right" in its comments. The summary gives the recall
# (fault cases reported) and precision (reported cases that hold a fault) of Scan and Deep Scan.
#
# usage: check-patterns.sh TOLVANE PROGRAM_DIR CASES_DIR WORK_DIR
# exit 0 = all as expected, 1 = a difference, 77 = nasm missing. Without bcc the C cases are
# skipped, with a message.
set -uo pipefail

tolvane=$1 program_dir=$2 cases_dir=$3 work=$4
command -v nasm >/dev/null || { echo "SKIPPED: nasm is not installed"; exit 77; }

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

rm -rf "$work" && mkdir -p "$work/drive_c/TOLVANE" "$work/drive_c/CASES" "$work/fixed" "$work/plain" || exit 1
cp "$tolvane" "$work/drive_c/TOLVANE/tolvane"
cp "$program_dir/Pattern.RVX" "$program_dir/Search.RVX" "$work/drive_c/TOLVANE/" || exit 1
cli=$work/drive_c/TOLVANE/tolvane
"$cli" set-range >/dev/null || fail "tolvane set-range"

cases=()
right_cases=""
have_bcc=yes
command -v bcc >/dev/null || { have_bcc=no; echo "SKIPPED: the C cases (*.c): bcc is not installed (scripts/install-deps.sh installs it)"; }
for source in "$cases_dir"/*.asm "$cases_dir"/*.c; do
  [ -f "$source" ] || continue
  name=$(basename "$source"); name=${name%.*}
  if [[ $source == *.c ]]; then
    [ $have_bcc = yes ] || continue
    [[ $name == fix-* ]] && { fail "$name: a C case cannot be a fix- case"; continue; }
    (cd "$work/plain" && bcc -Md -o "$name.com" "$source") || { fail "bcc $source"; continue; }
    cp "$work/plain/$name.com" "$work/fixed/$name.com"
  else
    nasm -f bin -o "$work/plain/$name.com" "$source" || { fail "nasm $source"; continue; }
    nasm -f bin -DFIXED -o "$work/fixed/$name.com" "$source" || { fail "nasm -DFIXED $source"; continue; }
  fi
  if grep -q 'truth: right' "$source"; then right_cases+=" $name"; fi
  # Files shorter than 8 bytes are never searched: every case gets 16 zero bytes at its end.
  head -c 16 /dev/zero | tee -a "$work/plain/$name.com" >>"$work/fixed/$name.com"
  cp "$work/plain/$name.com" "$work/drive_c/CASES/"
  cases+=("$name")
done

# Instances per file, from the pane lines "  N C:\CASES\name.com,POS[ Modified]".
instances() {  # output-file case-name
  grep -ciE "^ *[0-9]+ C:\\\\CASES\\\\$2\\.com," "$1"
}

"$cli" scan 'C:\CASES' >"$work/scan.out" 2>&1 || fail "tolvane scan: $(tail -n 3 "$work/scan.out")"
"$cli" deep-scan 'C:\CASES' >"$work/deep.out" 2>&1 || fail "tolvane deep-scan: $(tail -n 3 "$work/deep.out")"
"$cli" fix --yes-all 'C:\CASES' >"$work/fix.out" 2>&1 || fail "tolvane fix: $(tail -n 3 "$work/fix.out")"

for name in "${cases[@]}"; do
  found=$(instances "$work/scan.out" "$name")
  deep=$(instances "$work/deep.out" "$name")
  case $name in
    report-*)
      [ "$found" -ge 1 ] || fail "$name: Scan did not report it"
      [ "$deep" -ge 1 ] || fail "$name: Deep Scan did not report it"
      cmp -s "$work/drive_c/CASES/$name.com" "$work/plain/$name.com" || fail "$name: Fix changed it"
      ;;
    fix-*)
      [ "$found" = 1 ] || fail "$name: Scan reported $found instance(s), expected 1"
      [ "$deep" -ge 1 ] || fail "$name: Deep Scan did not report it"
      cmp -s "$work/drive_c/CASES/$name.com" "$work/fixed/$name.com" ||
        fail "$name: after Fix the bytes are $(xxd -p "$work/drive_c/CASES/$name.com"), expected $(xxd -p "$work/fixed/$name.com")"
      ;;
    lookalike-*)
      [ "$found" = 0 ] || fail "$name: Scan reported $found instance(s), expected none"
      cmp -s "$work/drive_c/CASES/$name.com" "$work/plain/$name.com" || fail "$name: Fix changed it"
      ;;
    deep-* | quiet-*)
      [ "$found" = 0 ] || fail "$name: Scan reported $found instance(s), expected none"
      cmp -s "$work/drive_c/CASES/$name.com" "$work/plain/$name.com" || fail "$name: Fix changed it"
      if [[ $name == deep-* ]]; then
        [ "$deep" -ge 1 ] || fail "$name: Deep Scan did not report it"
      else
        [ "$deep" = 0 ] || fail "$name: Deep Scan reported $deep instance(s), expected none"
      fi
      ;;
    *) fail "$name: a case is named fix-*, report-*, lookalike-*, deep-* or quiet-*" ;;
  esac
done

# Recall and precision over the cases: which ones hold a fault, which ones each scan reported.
is_fault() {
  [[ " $right_cases " == *" $1 "* ]] && return 1
  [[ $1 == fix-* || $1 == report-* || $1 == deep-* ]]
}
summary() {  # label output-file
  local faults=0 found=0 right_reported=0 fault_instances=0 right_instances=0 n name
  for name in "${cases[@]}"; do
    n=$(instances "$2" "$name")
    if is_fault "$name"; then
      faults=$((faults + 1)) fault_instances=$((fault_instances + n))
      [ "$n" -gt 0 ] && found=$((found + 1))
    else
      right_instances=$((right_instances + n))
      [ "$n" -gt 0 ] && right_reported=$((right_reported + 1))
    fi
  done
  printf '%s: recall %d/%d fault cases, precision %d/%d reported cases; %d instance(s) in fault cases, %d in correct ones\n' \
    "$1" "$found" "$faults" "$found" "$((found + right_reported))" "$fault_instances" "$right_instances"
}
summary "Scan     " "$work/scan.out"
summary "Deep Scan" "$work/deep.out"

[ $failures -eq 0 ] || { echo "$failures failure(s); files in $work"; exit 1; }
count() { printf '%s\n' "${cases[@]}" | grep -c "^$1-"; }
echo "${#cases[@]} cases: $(count fix) fixed exactly as written, $(count report) reported and left alone," \
  "$(count lookalike) look-alikes left alone, $(count deep) found by Deep Scan only, $(count quiet) reported by neither"
