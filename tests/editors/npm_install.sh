# npm_install PACKAGE_DIR WORK_DIR: the packages of PACKAGE_DIR's
# package.json and package-lock.json, installed with npm ci into
# WORK_DIR/node_modules unless the same lock file was installed there
# before. Returns 77 (skip) when node, npm or the registry is missing, but
# 1 under CI, where every tool is there.
npm_unavailable() {
  echo "$1"
  if [ -n "${CI:-}" ]; then
    echo "(under CI this is a failure: scripts/deps.sh --install installs nodejs and npm)"
    return 1
  fi
  echo "skipped"
  return 77
}

npm_install() {
  local package_dir=$1 work=$2
  command -v node >/dev/null || { npm_unavailable "node is missing (Debian package nodejs)"; return; }
  command -v npm >/dev/null || { npm_unavailable "npm is missing (Debian package npm)"; return; }
  mkdir -p "$work"
  if [ -d "$work/node_modules" ] && cmp -s "$package_dir/package-lock.json" "$work/package-lock.json"; then
    return 0
  fi
  cp "$package_dir/package.json" "$package_dir/package-lock.json" "$work/"
  local log
  if ! log=$(cd "$work" && npm ci --no-audit --no-fund --loglevel=error 2>&1); then
    rm -rf "$work/node_modules"
    npm_unavailable "npm ci in $work failed (is the npm registry reachable?):
$log"
    return
  fi
}
