#!/usr/bin/env bash
# Packages the VS Code extension with editors/vscode/package.sh into
# WORK_DIR and checks the .vsix: the manifest, the client, the language
# configuration, the grammar (the very file of editors/) and the language
# client package it loads. Skipped (77) without node, npm or the registry,
# but under CI (CI set) that is a failure.
#   vscode_package.sh SOURCE_DIR WORK_DIR
set -u
source_dir=$1
work=$2
. "$source_dir/tests/editors/npm_install.sh"
output=$("$source_dir/editors/vscode/package.sh" "$work" 2>&1)
status=$?
if [ $status -eq 77 ]; then
  npm_unavailable "$output"
  exit
fi
[ $status -eq 0 ] || { echo "$output"; echo "vscode_package: package.sh failed ($status)"; exit 1; }
vsix=$(echo "$output" | tail -1)
[ -f "$vsix" ] || { echo "$output"; echo "vscode_package: no .vsix at '$vsix'"; exit 1; }
command -v unzip >/dev/null || { npm_unavailable "unzip is missing (Debian package unzip)"; exit; }
listing=$(unzip -l "$vsix")
failed=0
for file in extension/package.json extension/extension.js extension/language-configuration.json \
  extension/syntaxes/mirelbasic.tmLanguage.json extension/node_modules/vscode-languageclient/package.json; do
  if ! grep -q " $file\$" <<<"$listing"; then
    echo "vscode_package: $vsix holds no $file"
    failed=1
  fi
done
if ! unzip -p "$vsix" extension/syntaxes/mirelbasic.tmLanguage.json |
  cmp -s - "$source_dir/editors/mirelbasic.tmLanguage.json"; then
  echo "vscode_package: the packaged grammar is not editors/mirelbasic.tmLanguage.json"
  failed=1
fi
# The manifest names the files the package holds.
manifest=$(mktemp)
trap 'rm -f "$manifest"' EXIT
unzip -p "$vsix" extension/package.json >"$manifest"
paths=$(node -e '
  const m = JSON.parse(require("fs").readFileSync(process.argv[1], "utf8"));
  const c = m.contributes;
  console.log([m.main, ...c.grammars.map((g) => g.path), ...c.languages.map((l) => l.configuration)].join("\n"));
' "$manifest") || { echo "vscode_package: the packaged package.json cannot be read"; exit 1; }
for path in $paths; do
  if ! grep -q " extension/${path#./}\$" <<<"$listing"; then
    echo "vscode_package: package.json names $path, which the package does not hold"
    failed=1
  fi
done
[ $failed -eq 0 ] && echo "$vsix holds the extension"
exit $failed
