#!/bin/sh
# The document host beside Python on a text of 100,000 lines (about 10 MB):
# open and save, REPLACE of every "fox", and host commands against BASIC SUB
# calls. Prints seconds and peak memory (KB) of each run.
#   bench/document_compare.sh [path/to/mirel]   (default build/bin/mirel)
set -eu
mirel=$(realpath "${1:-build/bin/mirel}")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
python3 "$here/document/make_text.py" big.txt
measure() {  # name, command...
  name=$1
  shift
  /usr/bin/time -f "$name %e s %M KB" "$@" > /dev/null
}
for program in empty openonly opensave replace commands subcalls; do
  sed "s|BIG|$work/big.txt|; s|OUT|$work/out.txt|" "$here/document/$program.bas" > "$program.bas"
  measure "mirel $program" "$mirel" run "$program.bas"
done
cmp -s big.txt out.txt || echo "mirel: the saved file differs from the one opened"
measure "python opensave" python3 "$here/document/opensave.py" big.txt out_py.txt
measure "python replace" python3 "$here/document/replace.py" big.txt
