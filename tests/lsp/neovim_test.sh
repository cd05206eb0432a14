#!/usr/bin/env bash
# Neovim's built-in client starts `mirel lsp` for a .bas file, waits for the
# diagnostics, asks for a hover and writes both to a file, which must be the
# expected one. Exit 77 (skipped) when nvim is missing outside CI.
set -euo pipefail
mirel=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
if ! command -v nvim >/dev/null; then
  [ -n "${CI:-}" ] && { echo "missing nvim (scripts/deps.sh installs neovim)" >&2; exit 1; }
  echo "skipped: nvim is not installed (apt-get install neovim)"; exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'DIM Total AS LONG\nTotal = 1\nPRITN Total\n' > "$work/prog.bas"
MIREL="$mirel" OUT="$work/result.txt" HOME="$work" XDG_STATE_HOME="$work" XDG_DATA_HOME="$work" \
  timeout 60 nvim --headless --clean -u "$here/neovim_init.lua" "$work/prog.bas" >/dev/null 2>&1 || true
if ! diff -u "$here/neovim_expected.txt" "$work/result.txt"; then
  echo "neovim: unexpected result" >&2
  exit 1
fi
