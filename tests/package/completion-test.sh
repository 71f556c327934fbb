#!/usr/bin/env bash
# The bash completion, run by bash: each case is a command line typed up to the cursor and the
# words completion offers for it (sorted, as bash would put them in place of its last word).
#   completion-test.sh TOLVANE COMPLETION_FILE WORK_DIR
set -euo pipefail
program=$1 completion=$2 work=$3
rm -rf "$work"
mkdir -p "$work/tree/Games" "$work/tree/Gadgets"
touch "$work/tree/game.exe"
t=$work/tree

# line typed (up to the cursor) | the replies
cases=(
  "tolvane sc|scan"
  "tolvane de|deep-scan"
  "tolvane fix --yes|--yes-all"
  "tolvane fix --log-answer |cancel no yes"
  "tolvane fix --log-answer=n|--log-answer=no"
  "tolvane scan --dr|--drive"
  "tolvane --drive C=/x sc|scan"
  "tolvane --drive C=$t/Ga|$t/Gadgets/ $t/Games/"
  "tolvane --drive |A= B= C= D= E= F= G= H= Z="
  "tolvane scan $t/ga|$t/game.exe"
  "tolvane scan --log $t/G|$t/Gadgets/ $t/Games/"
  "tolvane scan --jobs |"
  "tolvane set-range |"
  "tolvane undo --on|--on-error"
  "tolvane --verb|--verbose"
  "tolvane scan --verb|--verbose"
  "tolvane scan $t/game.exe $t/Ga|$t/Gadgets/ $t/Games/"
  "tolvane fix C:/x --log $t/g|$t/game.exe"
)

failed=0
for case in "${cases[@]}"; do
  line=${case%%|*} want=${case#*|}
  line=${line/#tolvane/$program}
  got=$(COMP_LINE=$line COMP_POINT=${#line} bash --norc --noprofile -c '
    source "$1"
    _tolvane
    printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " "' _ "$completion")
  got=${got% }
  got=${got# }
  # bash puts a reply in place of its own last word: after the last "=", the "=" itself when the
  # line ends with it.
  if [ "$got" != "$want" ]; then
    if [[ $line == *=* && ${line##* } == *=* ]]; then
      prefix=${line##* }
      prefix=${prefix%=*}=
      trimmed=$(for w in $want; do printf "%s " "${w#"$prefix"}"; done)
      [ "${trimmed% }" = "$got" ] && continue
    fi
    echo "FAIL: '${case%%|*}' offers '$got', expected '$want'" >&2
    failed=1
  fi
done
exit $failed
