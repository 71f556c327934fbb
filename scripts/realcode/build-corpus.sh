#!/usr/bin/env bash
# Rebuilds the corpus of real DOS programs from the repositories and commits named in
# tests/realcode/sources.tsv, and prints the truth table of tests/realcode/truth.tsv.
#
# The programs are taken as stored in the repositories (prebuilt binaries; nothing is compiled)
# from bare git copies under MIRROR (default /work/.mirror, where the copy of owner/name is
# owner+name/repo). Each file is checked: the path must hold exactly the named blob at the named
# commit. The corpus is written as OUT/<FOLDER>/<NAME.EXT>, 8.3 names a DOS drive can hold.
#
# usage: build-corpus.sh [--mirror DIR] [--quiet] OUT_DIR
# exit 0 = every program written, 1 = a program differs from its line (wrong blob) or a write
# failed, 77 = a repository's copy is absent (the message names it and what to fetch).
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
mirror=/work/.mirror quiet=no
while [ $# -gt 1 ]; do
  case $1 in
    --mirror) mirror=$2; shift 2 ;;
    --quiet) quiet=yes; shift ;;
    *) break ;;
  esac
done
[ $# = 1 ] || { echo "usage: build-corpus.sh [--mirror DIR] [--quiet] OUT_DIR" >&2; exit 2; }
out=$1
sources=$root/tests/realcode/sources.tsv
truth=$root/tests/realcode/truth.tsv

# Every repository first: an absent copy is said once, with what would bring it.
absent=0
for repo in $(awk -F'\t' '!/^#/ && NF >= 5 {print $2}' "$sources" | sort -u); do
  git_dir=$mirror/${repo/\//+}/repo
  if ! git --git-dir="$git_dir" rev-parse --git-dir >/dev/null 2>&1; then
    echo "ABSENT: no copy of $repo in $git_dir (bring it with the fetch tool: github:$repo)"
    absent=1
  fi
done
[ $absent = 0 ] || { echo "SKIPPED: the corpus cannot be built without the copies named above"; exit 77; }

mkdir -p "$out" || exit 1
written=0 failed=0
# One listing and one archive a repository and commit: the named blobs are checked against the
# listing, and the files come out of the archive together.
while IFS=$'\t' read -r repo commit; do
  git_dir=$mirror/${repo/\//+}/repo
  stage=$(mktemp -d) || exit 1
  awk -F'\t' -v r="$repo" -v c="$commit" '!/^#/ && $2 == r && $3 == c' "$sources" >"$stage/lines"
  git --git-dir="$git_dir" ls-tree -r "$commit" >"$stage/tree" 2>/dev/null ||
    { echo "DIFFERS: $repo has no commit $commit"; failed=$((failed + $(wc -l <"$stage/lines"))); rm -rf "$stage"; continue; }
  # "name<TAB>path" of the lines whose path holds the named blob; the others are named.
  awk -F'\t' 'FNR == NR { split($1, m, " "); blob[$2] = m[3]; next }
    { if (blob[$4] == $5) print $1 "\t" $4 > (STAGE "/good"); else print $1 "\t" $4 "\t" blob[$4] "\t" $5 > (STAGE "/bad") }' \
    STAGE="$stage" "$stage/tree" "$stage/lines"
  if [ -s "$stage/bad" ]; then
    while IFS=$'\t' read -r name path stored blob; do
      echo "DIFFERS: $name: $repo $commit:$path holds ${stored:-nothing}, expected $blob"
      failed=$((failed + 1))
    done <"$stage/bad"
  fi
  if [ -s "$stage/good" ]; then
    mkdir -p "$stage/files"
    cut -f2 "$stage/good" | tr '\n' '\0' |
      xargs -0 git --git-dir="$git_dir" archive --format=tar "$commit" -- 2>/dev/null | tar -x -C "$stage/files" ||
      { echo "FAILED: taking the files out of $repo $commit"; exit 1; }
    while IFS=$'\t' read -r name path; do
      mkdir -p "$out/${name%/*}" && mv "$stage/files/$path" "$out/$name" ||
        { echo "FAILED: writing $out/$name"; failed=$((failed + 1)); continue; }
      written=$((written + 1))
    done <"$stage/good"
  fi
  rm -rf "$stage"
done < <(awk -F'\t' '!/^#/ && NF >= 5 {print $2 "\t" $3}' "$sources" | sort -u)
echo "corpus: $written programs in $out${failed:+, $failed failed}" | sed 's/, 0 failed//'

if [ $quiet = no ] && [ -f "$truth" ]; then
  echo
  echo "truth (tests/realcode/truth.tsv):"
  awk -F'\t' '!/^#/ && NF >= 5 {printf "  %-14s %8s  class %-2s %-7s %s\n", $1, $2, $3, $4, $5}' "$truth"
  awk -F'\t' '!/^#/ && NF >= 5 {n[$4]++} END {printf "  sites: %d faults, %d correct\n", n["fault"], n["correct"]}' "$truth"
fi
[ $failed = 0 ]
