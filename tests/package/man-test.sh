#!/usr/bin/env bash
# The man page lists what the program defines: every command has its section, and every option
# and argument the parser knows ("tolvane --list-words") stands in its command's section, or for
# the program's own options anywhere in the page.
#   man-test.sh TOLVANE PAGE.1.gz
set -euo pipefail
program=$1 page=$2
if [ ! -f "$page" ]; then
  echo "no man page at $page (help2man missing?)" >&2
  exit 77
fi
# The page as text: roff's escaped dashes and backslashes as typed, no font changes.
text=$(gzip -dc "$page" | sed -e 's/\\-/-/g' -e 's/\\e/\\/g' -e 's/\\f[BIRP]//g')

# The lines of one command's section: from its .SS line to the next .SS or .SH.
section() {
  awk -v title=".SS \"$1\"" '$0 == title { on = 1; next } on && /^\.S[SH]/ { exit } on' <<<"$text"
}

failed=0
checked=0
while IFS=$'\t' read -r owner word kind; do
  if [ "$owner" = - ]; then
    if [ "$kind" = command ]; then
      body=$(section "$word")
      [ -n "$body" ] || { echo "FAIL: no section for the command $word" >&2; failed=1; }
    elif ! grep -qE -- "(^|[^-[:alnum:]])$word([^-[:alnum:]]|$)" <<<"$text"; then
      echo "FAIL: the program's option $word is not in the page" >&2
      failed=1
    fi
    checked=$((checked + 1))
    continue
  fi
  body=$(section "$owner")
  # An argument <target> is shown as [TARGET...] or <TARGET>.
  # A whole word: --log is not found in --log-answer.
  want=$word
  [[ $word == \<*\> ]] && want=$(tr '[:lower:]' '[:upper:]' <<<"${word:1:-1}")
  if ! grep -qE -- "(^|[^-[:alnum:]])$want([^-[:alnum:]]|$)" <<<"$body"; then
    echo "FAIL: $owner's $word is not in its section" >&2
    failed=1
  fi
  checked=$((checked + 1))
done < <("$program" --list-words)
[ "$checked" -gt 0 ] || { echo "FAIL: the program listed no words" >&2; failed=1; }
exit $failed
