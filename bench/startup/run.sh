#!/usr/bin/env bash
# Start-up and compile time of the mirel command, against lua5.4 for the
# start-up: `hello` from a pipe, 50 runs each, and the compile of a 59 KB
# source (SUBs and FUNCTIONs repeated under other names, just under the
# 64 KB code limit). Prints hyperfine's table and what the dynamic loader
# counted at start.
#   bench/startup/run.sh [BUILD_DIR]     (a Release build: build-rel)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build-rel}
mirel=$build/bin/mirel
for tool in hyperfine lua5.4 python3; do
  command -v $tool >/dev/null || { echo "run.sh: $tool is missing (apt-get install $tool)"; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo 'print("Hallo, MirelBASIC!")' >"$work/hello.lua"
python3 "$here/make_source.py" 38 >"$work/big.bas"
echo "source: $(wc -c <"$work/big.bas") bytes"
LD_DEBUG=statistics "$mirel" run "$root/examples/hello.bas" 2>&1 >/dev/null |
  grep -E 'total startup time|final number of relocations' | sed 's/^ *[0-9]*:\s*/  /'
echo "  shared objects: $(ldd "$mirel" | wc -l) (ldd, with the vDSO and the loader)"
hyperfine -N --warmup 5 -r 50 "$mirel run $root/examples/hello.bas" "lua5.4 $work/hello.lua" \
  "$mirel compile $work/big.bas"
