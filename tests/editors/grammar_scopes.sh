#!/usr/bin/env bash
# Tokenizes tests/editors/samples/*.bas with the grammar of editors/ through
# vscode-textmate (tokenize.js) and compares the scopes with the *.scopes
# files. The npm packages of tests/editors/package-lock.json are installed
# with npm ci into WORK_DIR when missing. Without node, npm or the registry
# the test is skipped (77), but under CI (CI set) that is a failure.
#   grammar_scopes.sh SOURCE_DIR WORK_DIR [--write]
set -u
source_dir=$1
work=$2/grammar-test
here=$source_dir/tests/editors
. "$here/npm_install.sh"
npm_install "$here" "$work" || exit $?
NODE_PATH=$work/node_modules node "$here/tokenize.js" \
  "$source_dir/editors/mirelbasic.tmLanguage.json" "$here/samples" ${3:+"$3"}
