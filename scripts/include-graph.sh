#!/usr/bin/env bash
# Prints the include graph between the folders of src/ (one line per edge, with the number of
# includes behind it) and fails when an include points up the layers, reaches a folder that is in
# no layer, or brings Qt into a core folder. The layers, lowest first; a folder may include its
# own headers and those of lower layers only (folders on one line are side by side and do not
# include each other):
#   text <- platform <- host <- patterns <- fixlog <- settings <- engine <- undo <- explain <- try <- cli, app
# Usage: scripts/include-graph.sh [--quiet]   (--quiet prints only what is wrong)
set -euo pipefail
cd "$(dirname "$0")/.."

layers=(text platform host patterns fixlog settings engine undo explain try "cli app")
qt_folders=" app "  # the only folders that may include Qt headers

declare -A rank
for i in "${!layers[@]}"; do
  for folder in ${layers[$i]}; do rank[$folder]=$i; done
done

quiet=false
[[ ${1:-} == --quiet ]] && quiet=true

edges=$(mktemp)
trap 'rm -f "$edges"' EXIT
failed=0

while IFS= read -r file; do
  from=${file#src/}
  from=${from%%/*}
  while IFS= read -r line; do
    if [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([a-z]+)/ ]]; then
      echo "$from ${BASH_REMATCH[1]} $file" >>"$edges"
    elif [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<Q[A-Za-z]*[\>/] && $qt_folders != *" $from "* ]]; then
      echo "Qt in the core: $file: $line"
      failed=1
    fi
  done <"$file"
done < <(find src -name '*.h' -o -name '*.cpp' | sort)

while read -r count from to; do
  mark=""
  if [[ -z ${rank[$from]:-} || -z ${rank[$to]:-} ]]; then
    mark="  <- folder in no layer (add it to the layers of scripts/include-graph.sh)"
  elif [[ $from != "$to" && ${rank[$to]} -ge ${rank[$from]} ]]; then
    mark="  <- points up the layers"
  fi
  if [[ -n $mark ]]; then
    failed=1
    echo "$from -> $to ($count)$mark"
    awk -v f="$from" -v t="$to" '$1 == f && $2 == t { print "    " $3 }' "$edges" | sort -u
  elif ! $quiet && [[ $from != "$to" ]]; then
    echo "$from -> $to ($count)"
  fi
done < <(awk '{ print $1, $2 }' "$edges" | sort | uniq -c | sort -k2,2 -k3,3)

if ((failed)); then
  echo "include graph: edges against the layers (see above)" >&2
  exit 1
fi
$quiet || echo "include graph: every include points down the layers"
