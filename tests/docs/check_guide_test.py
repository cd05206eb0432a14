#!/usr/bin/env python3
"""Tests of check_guide.py: on a copy of the guide, each kind of drift
(an example changed in the guide or in its test, an output shown wrong, an
error code added to the list, an untested example, a test the guide does
not show) must make the check fail, and the untouched copy must pass.

usage: check_guide_test.py SOURCE_DIR MIREL_RESERVED_NAMES
"""
import pathlib
import shutil
import subprocess
import sys
import tempfile

root = pathlib.Path(sys.argv[1]).resolve()
names_tool = sys.argv[2]
check = root / "tests" / "docs" / "check_guide.py"


def copy(to):
    shutil.copytree(root / "docs", to / "docs")
    shutil.copytree(root / "tests" / "programs" / "guide", to / "tests" / "programs" / "guide")
    (to / "common").mkdir()
    shutil.copy(root / "common" / "error_codes.h", to / "common")


def run(tree):
    return subprocess.run([sys.executable, str(check), str(tree), f"--names={names_tool}"],
                          capture_output=True,
                          text=True, check=False)


def replace_once(path, old, new):
    text = path.read_text(encoding="utf-8")
    assert old in text, f"{old!r} not in {path}"
    path.write_text(text.replace(old, new, 1), encoding="utf-8")


def drift_guide_example(t):
    replace_once(t / "docs" / "control-flow.md", "FOR I = 1 TO 10 STEP 4", "FOR I = 1 TO 10 STEP 3")


def drift_test_program(t):
    replace_once(t / "tests" / "programs" / "guide" / "loops.bas", "STEP 4", "STEP 5")


def drift_output(t):
    replace_once(t / "docs" / "control-flow.md", " 1  5  9 \n", " 1  5  9\n")


def new_error_code(t):
    replace_once(t / "common" / "error_codes.h",
                 '  X(ERR_SYNTAX, 2, LISTED, "Syntaxfehler", "Syntax error") \\\n',
                 '  X(ERR_SYNTAX, 2, LISTED, "Syntaxfehler", "Syntax error") \\\n'
                 '  X(ERR_NEW, 7, LISTED, "Neu", "New") \\\n')


def changed_english_text(t):
    replace_once(t / "common" / "error_codes.h", '"Division durch 0", "Division by zero"',
                 '"Division durch 0", "Divided by zero"')


def changed_error_text(t):
    replace_once(t / "docs" / "error-codes.md", "| 11 | Division durch 0 |", "| 11 | Division durch Null |")


def changed_reserved_name(t):
    replace_once(t / "docs" / "reserved-names.md", "| `SETBOLD` | [INTEGER] |", "| `SETBOLD` | [LONG] |")


def missing_reserved_names(t):
    replace_once(t / "docs" / "reserved-names.md", "<!-- reserved-names:end -->", "")


def untested_example(t):
    with open(t / "docs" / "basics.md", "a", encoding="utf-8") as f:
        f.write("\n```basic\nPRINT \"not a test\"\n```\n")


def untagged_block(t):
    with open(t / "docs" / "basics.md", "a", encoding="utf-8") as f:
        f.write("\n```\nPRINT \"not a test\"\n```\n")


def unshown_test(t):
    (t / "tests" / "programs" / "guide" / "unshown.bas").write_text('PRINT "x"\n', encoding="utf-8")


failures = 0
with tempfile.TemporaryDirectory() as tmp:
    base = pathlib.Path(tmp) / "clean"
    copy(base)
    result = run(base)
    if result.returncode != 0:
        print("the untouched guide fails the check:\n" + result.stdout)
        failures += 1
    for drift in (drift_guide_example, drift_test_program, drift_output, new_error_code,
                  changed_english_text, changed_error_text, changed_reserved_name,
                  missing_reserved_names, untested_example, untagged_block, unshown_test):
        tree = pathlib.Path(tmp) / drift.__name__
        copy(tree)
        drift(tree)
        result = run(tree)
        if result.returncode == 0:
            print(f"{drift.__name__}: the check did not notice")
            failures += 1
sys.exit(1 if failures else 0)
