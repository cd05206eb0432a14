#!/usr/bin/env bash
# Runs vscode_client.js (the extension's client against stand-ins of the
# VS Code modules) and language_configuration.js (its indentation rules);
# skipped (77) without node, a failure under CI.
#   vscode_client.sh SOURCE_DIR
set -u
. "$1/tests/editors/npm_install.sh"
command -v node >/dev/null || { npm_unavailable "node is missing (Debian package nodejs)"; exit; }
status=0
node "$1/tests/editors/vscode_client.js" "$1/editors/vscode" || status=1
node "$1/tests/editors/language_configuration.js" "$1/editors/vscode" || status=1
exit $status
