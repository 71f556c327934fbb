#!/usr/bin/env bash
# Measures false positives: runs `tolvane scan` (or `deep-scan` with --deep) with the shipped
# pattern files over trees of programs that hold no DOS year code (by default the machine's
# /usr/lib and /usr/bin), on every file, and reports the hits per 100 MB, by pattern record.
#
# usage: scripts/false-positives.sh [--deep] [--build DIR] [TREE...]
set -euo pipefail
cd "$(dirname "$0")/.."

command=scan
build=build
trees=()
while (($#)); do
  case $1 in
    --deep) command=deep-scan ;;
    --build) build=$2; shift ;;
    -h|--help) sed -n '2,6p' "$0"; exit 0 ;;
    *) trees+=("$1") ;;
  esac
  shift
done
((${#trees[@]})) || trees=(/usr/lib /usr/bin)

program_dir=$build/drive_c/TOLVANE
[ -x "$program_dir/tolvane" ] || { echo "no $program_dir/tolvane: build first (scripts/build.sh)" >&2; exit 1; }
pattern_file=Pattern.RVX
[ $command = deep-scan ] && pattern_file=Search.RVX
[ -f "$program_dir/$pattern_file" ] || { echo "no $program_dir/$pattern_file" >&2; exit 1; }

# A private drive C: with a copy of the program folder, so the log and the driver line stay there.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/c/TOLVANE"
cp "$program_dir/tolvane" "$program_dir/Pattern.RVX" "$work/c/TOLVANE/"
[ -f "$program_dir/Search.RVX" ] && cp "$program_dir/Search.RVX" "$work/c/TOLVANE/"
cli=$work/c/TOLVANE/tolvane
"$cli" set-range >/dev/null

# The record names in the pattern file are F_0, F_1, ...: show each one's match text beside it.
"$cli" patterns "C:\\TOLVANE\\$pattern_file" 2>/dev/null |
  sed -n 's/^match [0-9]* "\([^"]*\)" .*match=\([^ ]*\) .*/\1 \2/p' >"$work/records" || true

total_mb=0
total_hits=0
letters=(D E F G H I J K L M N O P Q R S T U V W X Y)
for i in "${!trees[@]}"; do
  tree=${trees[$i]}
  letter=${letters[$i]}
  echo "== $command over $tree (drive $letter:)"
  start=$(date +%s)
  "$cli" --drive "$letter=$tree" $command --all-files --log "C:\\TOLVANE\\FP.LOG" "$letter:\\*.*" \
    >"$work/out" 2>/dev/null || true
  seconds=$(($(date +%s) - start))
  mb=$(sed -n 's/^Count [0-9]* file(s),\([0-9.]*\) MB are scanning$/\1/p' "$work/out" | tail -n 1)
  hits=$(sed -n 's/^\([0-9]*\) File(s) Searched \([0-9]*\) instance(s) found.*/\2/p' "$work/out" | tail -n 1)
  grep -E '^(Count|[0-9]+ File)' "$work/out" || true
  echo "   (${seconds}s)"
  total_mb=$(awk -v a="$total_mb" -v b="${mb:-0}" 'BEGIN { printf "%.2f", a + b }')
  total_hits=$((total_hits + ${hits:-0}))
done

echo "== hits by record"
if [ -f "$work/c/TOLVANE/FP.LOG" ]; then
  tr -d '\r' <"$work/c/TOLVANE/FP.LOG" | sed -n 's/^Find In .* at [0-9]*, (\(.*\))$/\1/p' | sort | uniq -c |
    sort -rn | while read -r count name; do
      printf '%8d  %-6s %s\n' "$count" "$name" "$(awk -v n="$name" '$1 == n { print $2 }' "$work/records")"
    done
  echo "== files with hits"
  tr -d '\r' <"$work/c/TOLVANE/FP.LOG" | sed -n 's/^Find In \(.*\) at [0-9]*, (.*)$/\1/p' | sort | uniq -c |
    sort -rn | head -n 20 || true   # head may close the pipe early
fi
per100=$(awk -v h="$total_hits" -v mb="$total_mb" 'BEGIN { if (mb > 0) printf "%.3f", h * 100 / mb; else print "?" }')
echo "== $total_hits hit(s) in $total_mb MB: $per100 per 100 MB ($command, $pattern_file)"
