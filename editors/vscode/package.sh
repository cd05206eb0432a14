#!/usr/bin/env bash
# Packages the VS Code extension into OUT_DIR/mirelbasic-VERSION.vsix with
# @vscode/vsce. The extension is assembled in OUT_DIR/vscode: the files of
# this folder and the grammar of editors/ (kept there once, made from the
# compiler's tables), with the packages of package-lock.json installed by
# npm ci (again only when the lock file changed).
#   editors/vscode/package.sh [OUT_DIR]     (default build/editors)
# Exit status 77: node, npm or the npm registry is not available.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
editors=$(dirname "$here")
out=$(mkdir -p "${1:-$editors/../build/editors}" && cd "${1:-$editors/../build/editors}" && pwd)
stage=$out/vscode
for tool in node npm; do
  command -v $tool >/dev/null || { echo "package.sh: $tool is missing (Debian packages nodejs npm)" >&2; exit 77; }
done
mkdir -p "$stage/syntaxes"
cp "$here/package.json" "$here/extension.js" "$here/language-configuration.json" \
  "$here/README.md" "$here/.vscodeignore" "$stage/"
cp "$editors/mirelbasic.tmLanguage.json" "$stage/syntaxes/"
if ! [ -d "$stage/node_modules" ] || ! cmp -s "$here/package-lock.json" "$stage/package-lock.json"; then
  cp "$here/package-lock.json" "$stage/"
  # No install scripts: vsce's optional keytar (a keyring for publishing)
  # would fetch a native build, and packaging needs none.
  if ! log=$(cd "$stage" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error 2>&1); then
    rm -rf "$stage/node_modules"
    echo "package.sh: npm ci in $stage failed (is the npm registry reachable?):" >&2
    echo "$log" >&2
    exit 77
  fi
fi
version=$(node -p "require('$stage/package.json').version")
vsix=$out/mirelbasic-$version.vsix
rm -f "$vsix"
(cd "$stage" && npx --no -- vsce package --skip-license --allow-missing-repository --out "$vsix")
echo "$vsix"
