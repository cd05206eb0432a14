#!/usr/bin/env bash
# The committed TextMate grammar must be what mirel_grammar makes from the
# compiler's tables now, so that no keyword, function, host command or
# constant is missing from it or left over.
#   check_grammar.sh MIREL_GRAMMAR SOURCE_DIR [--write]
set -u
tool=$1
grammar=$2/editors/mirelbasic.tmLanguage.json
made=$(mktemp)
trap 'rm -f "$made"' EXIT
"$tool" >"$made" || { echo "check_grammar: $tool failed"; exit 1; }
if [ "${3:-}" = "--write" ]; then
  cp "$made" "$grammar" && echo "wrote $grammar"
  exit
fi
if ! cmp -s "$made" "$grammar"; then
  echo "$grammar is not what mirel_grammar makes from the compiler's tables:"
  diff -u "$grammar" "$made" | cut -c1-200 | head -40
  echo "write it anew with: tests/editors/check_grammar.sh $tool $2 --write"
  exit 1
fi
