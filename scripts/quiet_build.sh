#!/usr/bin/env bash
# Builds with ninja's chatter replaced by one progress line:
#   scripts/quiet_build.sh WHO WHAT DIR [cmake --build options...]
# In a terminal the line shows ninja's step counter; elsewhere it is written
# once when work starts. A build that had work ends with its time; an
# up-to-date one says nothing. When the build fails, or succeeds with
# warnings, the compiler's messages are printed in full (ninja's step lines
# left out); a failed build ends with status 1.
# Everything goes to standard error; WHO starts every line ("run", "test"),
# WHAT names what is built ("mirel", "build/").
set -uo pipefail
who=$1
what=$2
dir=$3
shift 3

log="$(mktemp)"
trap 'rm -f "$log"' EXIT
start=$SECONDS
cmake --build "$dir" "$@" 2>&1 | tee "$log" | {
  announced=
  while IFS= read -r line; do
    case "$line" in
      # The glob and configure checks run on every build.
      *"Re-checking globbed directories"* | *"Re-running CMake"*) ;;
      "["[0-9]*/[0-9]*"]"*)
        if [ -t 2 ]; then
          printf '\r%s: building %s %s' "$who" "$what" "${line%%]*}]" >&2
        elif [ -z "$announced" ]; then
          echo "$who: building $what ..." >&2
        fi
        announced=1
        ;;
    esac
  done
  if [ -n "$announced" ] && [ -t 2 ]; then printf '\n' >&2; fi
  [ -z "$announced" ]
}
statuses=("${PIPESTATUS[@]}")
if [ "${statuses[0]}" -ne 0 ]; then
  grep -v '^\[[0-9]*/[0-9]*\] ' "$log" >&2
  echo "$who: building $what failed" >&2
  exit 1
fi
if grep -q 'warning:' "$log"; then
  grep -v '^\[[0-9]*/[0-9]*\] ' "$log" >&2
fi
if [ "${statuses[2]}" -ne 0 ]; then
  echo "$who: built $what in $((SECONDS - start)) s" >&2
fi
exit 0
