#!/usr/bin/env bash
# A body of 10 MB of text in an .odt and a .docx file (made by
# bench/formats/make_document.py, a paragraph a line of its text), opened
# and saved by mirel, and the saved file opened again: both times the
# document saved as .txt must be the generator's text byte for byte (every
# paragraph, every character, UTF-8 among them).
#   large_body.sh MIREL SOURCE_DIR [MEGABYTES]
set -euo pipefail
mirel=$1
source_dir=$2
size=${3:-10}
py=$(command -v python3 || true)
if [ -z "$py" ]; then
  [ -n "${CI:-}" ] && { echo "missing python3 (scripts/deps.sh installs it)" >&2; exit 1; }
  echo "skipped: python3 is not installed"; exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for ext in odt docx; do
  "$py" "$source_dir/bench/formats/make_document.py" "$work/in.$ext" "$size" --plain \
    --text "$work/expected.txt"
  cat >"$work/save.bas" <<BAS
PRINT OPENFILE("$work/in.$ext"); SAVEFILEAS("$work/out.$ext"); SAVEFILEAS("$work/first.txt")
BAS
  cat >"$work/again.bas" <<BAS
PRINT OPENFILE("$work/out.$ext"); SAVEFILEAS("$work/again.txt")
BAS
  out=$("$mirel" run --plain "$work/save.bas" 2>&1)
  [ "$out" = " 1  1  1 " ] || { echo "$ext: open and save printed: $out"; status=1; continue; }
  out=$("$mirel" run --plain "$work/again.bas" 2>&1)
  [ "$out" = " 1  1 " ] || { echo "$ext: opening the saved file printed: $out"; status=1; continue; }
  for text in first again; do
    if ! cmp -s "$work/expected.txt" "$work/$text.txt"; then
      echo "$ext: the $text text differs from the generated one" \
        "($(wc -l <"$work/expected.txt") paragraphs made, $(wc -l <"$work/$text.txt") read)"
      cmp "$work/expected.txt" "$work/$text.txt" | head -1
      status=1
    fi
  done
  echo "$ext: $(wc -l <"$work/expected.txt") paragraphs, $(wc -c <"$work/expected.txt") bytes kept"
done
exit $status
