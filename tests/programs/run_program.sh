#!/usr/bin/env bash
# Runs one program test (with MIREL_PLAIN_STEP set in the environment, by
# the plain step alone): mirel run --plain NAME.bas [NAME.args] with NAME.in
# as standard input, then compares standard output with NAME.out, standard
# error with NAME.err (when present) and the exit status with NAME.exit
# (default 0, or 2 when NAME.err exists). With NAME.commands the program
# runs under the debugger instead (mirel debug --commands NAME.commands),
# and NAME.out is the whole transcript. With NAME.module the program is
# compiled into a module file first and that file is run. The program runs
# in a fresh temporary folder holding a copy of its own folder, so the files
# it writes go there and no test sees another's.
#
# Variants: run_program.sh MIREL NAME.bas VARIANT runs the same program with
# the options of NAME.VARIANT.args and compares with NAME.VARIANT.out,
# NAME.VARIANT.err and NAME.VARIANT.exit instead (NAME.in, NAME.commands and
# NAME.module are shared). CTest registers one such run for every
# NAME.VARIANT.args beside a program.
set -u
mirel=$1
program=$2
variant=${3:-}
dir=$(dirname "$program")
base="${program%.bas}"
name=$(basename "$program")
expected="$base"
if [ -n "$variant" ]; then
  expected="$base.$variant"
  [ -f "$expected.args" ] || { echo "no $expected.args for the variant $variant"; exit 1; }
fi
args=()
[ -f "$expected.args" ] && read -r -a args < "$expected.args"
input=/dev/null
[ -f "$base.in" ] && input="$base.in"
out=$(mktemp) err=$(mktemp) work=$(mktemp -d)
trap 'rm -f "$out" "$err"; chmod -R u+rwx "$work"; rm -rf "$work"' EXIT
cp -R "$dir"/. "$work"/
command=(run --plain)
[ -f "$base.commands" ] && command=(debug --plain --commands "$(basename "$base").commands")
if [ -f "$base.module" ]; then
  # Runs the program from a module file: NAME.bas and the LIBRARY module
  # sources that NAME.module lists (a line: SOURCE [FOLDER]) are compiled
  # into module files in a folder of their own (a library into FOLDER below
  # it), and the program's module file is run there.
  modules=$(mktemp -d)
  trap 'rm -f "$out" "$err"; chmod -R u+rwx "$work"; rm -rf "$work" "$modules"' EXIT
  while read -r library folder; do
    [ -n "$library" ] || continue
    mkdir -p "$modules/${folder:-.}"
    (cd "$work" && "$mirel" compile "$library" \
      -o "$modules/${folder:-.}/$(basename "${library%.bas}").mrm") ||
      { echo "compiling $library failed"; exit 1; }
  done <"$base.module"
  (cd "$work" && "$mirel" compile "$name" -o "$modules/${name%.bas}.mrm") ||
    { echo "compiling $name failed"; exit 1; }
  (cd "$modules" && LC_ALL=C.UTF-8 "$mirel" run --plain "${args[@]}" "${name%.bas}.mrm" \
    <"$input" >"$out" 2>"$err")
  status=$?
else
  (cd "$work" && LC_ALL=C.UTF-8 "$mirel" "${command[@]}" "${args[@]}" "$name" <"$input" >"$out" 2>"$err")
  status=$?
fi
expected_status=0
[ -f "$expected.err" ] && expected_status=2
[ -f "$expected.exit" ] && expected_status=$(cat "$expected.exit")
failed=0
if [ -f "$expected.out" ]; then
  diff -u "$expected.out" "$out" || failed=1
elif [ -s "$out" ]; then
  echo "unexpected standard output:"; cat "$out"; failed=1
fi
if [ -f "$expected.err" ]; then
  diff -u "$expected.err" "$err" || failed=1
elif [ -s "$err" ]; then
  echo "unexpected standard error:"; cat "$err"; failed=1
fi
if [ "$status" != "$expected_status" ]; then
  echo "exit status $status, expected $expected_status"; failed=1
fi
exit $failed
