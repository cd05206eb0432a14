#!/bin/sh
# Memory soak in three phases, each sampling the resident memory of its
# process every INTERVAL seconds (default 5); after warm-up it must stay
# flat, and so must the far memory the runner reports every 10^8 steps.
#   plain   scripts/soak.bas for STEPS machine steps (default 10^9): loops,
#           strings, arrays, records, objects, files; no screen output
#   stream  scripts/soak_stream.bas for STEPS steps as under mirel run:
#           screen text streamed line by line to a pipe, errors trapped in
#           subscripts and inside calls, a timer every millisecond
#   run     the same program through the mirel command itself for SECONDS
#           (default 60), then Ctrl-C (exit status 130 is its normal end)
#   scripts/soak.sh [STEPS] [INTERVAL] [SECONDS]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
steps=${1:-1000000000}
interval=${2:-5}
seconds=${3:-60}
build="$root/build"
if [ ! -x "$build/bin/mirel_soak" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j4 --target mirel_soak mirel >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# Samples the resident memory of process $1 until it ends.
sample() {
  echo "seconds rss_kib"
  while kill -0 "$1" 2>/dev/null; do
    rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$1/status" 2>/dev/null || true)
    [ -n "$rss" ] && echo "$(( $(date +%s) - start )) $rss"
    sleep "$interval"
  done
}

# The lines of screen text that came through, and the last progress line
# the program printed.
count_lines() {
  awk '/^ticks/ { last = $0 } END { print "screen lines " NR; print last }'
}

status=0
echo "== plain: $steps steps"
start=$(date +%s)
"$build/bin/mirel_soak" "$root/scripts/soak.bas" "$steps" >"$work/progress" &
pid=$!
sample "$pid"
wait "$pid" || status=$?
cat "$work/progress"
echo "elapsed $(( $(date +%s) - start )) s, exit status $status"

echo "== stream: $steps steps"
start=$(date +%s)
mkfifo "$work/screen"
count_lines <"$work/screen" >"$work/lines" &
counter=$!
"$build/bin/mirel_soak" --stream "$root/scripts/soak_stream.bas" "$steps" \
  >"$work/screen" 2>"$work/progress" &
pid=$!
sample "$pid"
stream_status=0
wait "$pid" || stream_status=$?
wait "$counter" || true
cat "$work/progress" "$work/lines"
echo "elapsed $(( $(date +%s) - start )) s, exit status $stream_status"
[ "$stream_status" -eq 0 ] || status=$stream_status

echo "== run: mirel run for $seconds s"
start=$(date +%s)
rm -f "$work/screen"
mkfifo "$work/screen"
count_lines <"$work/screen" >"$work/lines" &
counter=$!
"$build/bin/mirel" run "$root/scripts/soak_stream.bas" >"$work/screen" &
pid=$!
(sleep "$seconds"; kill -INT "$pid" 2>/dev/null || true) &
stopper=$!
sample "$pid"
run_status=0
wait "$pid" || run_status=$?
kill "$stopper" 2>/dev/null || true
wait "$counter" || true
cat "$work/lines"
echo "elapsed $(( $(date +%s) - start )) s, exit status $run_status (130: stopped by Ctrl-C)"
[ "$run_status" -eq 130 ] || [ "$run_status" -eq 0 ] || status=$run_status
exit "$status"
