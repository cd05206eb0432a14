#!/bin/sh
# Memory soak: runs scripts/soak.bas for STEPS machine steps (default 10^9)
# and samples the resident memory of the process every INTERVAL seconds
# (default 5). After warm-up the resident memory must stay flat; the runner
# also prints the far memory in use every 10^8 steps.
#   scripts/soak.sh [STEPS] [INTERVAL]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
steps=${1:-1000000000}
interval=${2:-5}
build="$root/build"
if [ ! -x "$build/bin/mirel_soak" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j8 --target mirel_soak >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
start=$(date +%s)
"$build/bin/mirel_soak" "$root/scripts/soak.bas" "$steps" >"$work/progress" &
pid=$!
echo "seconds rss_kib"
while kill -0 "$pid" 2>/dev/null; do
  rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)
  [ -n "$rss" ] && echo "$(( $(date +%s) - start )) $rss"
  sleep "$interval"
done
status=0
wait "$pid" || status=$?
cat "$work/progress"
echo "elapsed $(( $(date +%s) - start )) s, exit status $status"
exit "$status"
