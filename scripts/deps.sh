#!/usr/bin/env bash
# The Debian packages the build needs. With --install (CI) missing ones are
# installed with apt-get, the fuzzing compiler (clang with libFuzzer) too;
# otherwise the missing ones are named.
packages=(cmake ninja-build g++ libgtest-dev libgmock-dev libbenchmark-dev libffi-dev libreadline-dev libpcre2-dev pkg-config
          libzip-dev libxml2-dev nlohmann-json3-dev clang-format python3)
# CI also installs the fuzzing compiler, the independent readers of the
# ODT and DOCX tests, node with npm for the editor tests and Neovim for the
# language server's editor test (outside CI those tests are skipped
# without them).
[ "${1:-}" = "--install" ] && packages+=(clang libclang-rt-14-dev pandoc odt2txt python3-odf python3-docx unzip zip
                                         nodejs npm neovim)
# A package whose command is already there counts as installed: node from
# another source (the nodesource package "nodejs" brings npm along and
# conflicts with Debian's npm, which would replace it).
declare -A command_of=([nodejs]=node [npm]=npm)
missing=()
for p in "${packages[@]}"; do
  [ -n "${command_of[$p]:-}" ] && command -v "${command_of[$p]}" >/dev/null && continue
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "${1:-}" = "--install" ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq && apt-get install -y -qq "${missing[@]}" || exit 1
  exit 0
fi
echo "missing Debian packages: ${missing[*]}" >&2
echo "install them with: apt-get install ${missing[*]}" >&2
exit 1
