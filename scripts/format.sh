#!/usr/bin/env bash
# Formats the project's C++ files in place with clang-format (the style is
# .clang-format at the root):
#   scripts/format.sh           format every file
#   scripts/format.sh --check   change nothing; name each file that is not
#                               formatted and fail (what CI runs)
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang-format >/dev/null; then
  echo "format: clang-format is missing (Debian package clang-format)" >&2
  exit 1
fi
# The files git knows, or in a tree without git every source outside the
# build folders.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
else
  mapfile -t files < <(find . \( -name 'build*' -prune \) -o -type f \( -name '*.cpp' -o -name '*.h' \) -print |
    sed 's|^\./||' | sort)
fi
if [ "${1:-}" = "--check" ]; then
  # One line per file that clang-format would change.
  unformatted="$(printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -n 1 \
    sh -c 'clang-format --dry-run --Werror "$1" >/dev/null 2>&1 || echo "$1"' sh | sort)"
  if [ -n "$unformatted" ]; then
    echo "$unformatted" | sed 's/^/  not formatted: /'
    exit 1
  fi
else
  printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -n 32 clang-format -i
fi
