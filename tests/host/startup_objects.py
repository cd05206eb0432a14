#!/usr/bin/env python3
"""The shared objects the mirel command loads: a run from a pipe loads none
of the engine's libraries, nor libffi, readline, libzip or libxml2; a
native call loads libffi, reading a line in a terminal loads readline (and
still reads the line), and saving and opening an .odt file loads
libmrformats.so with libzip and libxml2. A copy of the command with no
libmrformats.so in ../lib beside it still runs, and its OPENFILE of an .odt
file gives 0 with error 73 and the reason on standard error. The dynamic
loader lists what it loads (LD_DEBUG=files).

    startup_objects.py MIREL SOURCE_DIR LIBRARY_DIR linked|shared

shared: the sanitizer build, whose command loads the shared run time and
platform (libmrrun.so, libmrplatform.so) but still not the compiler.
"""
import glob
import os
import pty
import select
import shutil
import subprocess
import sys
import tempfile

mirel, source_dir, library_dir, arrangement = sys.argv[1:5]
# The engine's own libraries, which the command holds itself.
engine = ["libmr"] if arrangement == "linked" else ["libmrcomp", "libmrhost", "libmrdoc"]


def loaded_objects(log_prefix):
    names = set()
    for log in glob.glob(log_prefix + ".*"):
        with open(log, errors="replace") as f:
            for line in f:
                if "file=" in line and ("needed by" in line or "dynamically loaded" in line):
                    name = line.split("file=", 1)[1].split(" ", 1)[0]
                    names.add(os.path.basename(name))
    return names


def run(work, name, program, terminal_input=None, command_file=mirel):
    """Runs `mirel run program`; returns (output, loaded object names), the
    output with standard error after standard output."""
    log_prefix = os.path.join(work, name)
    env = dict(os.environ, LD_DEBUG="files", LD_DEBUG_OUTPUT=log_prefix,
               LD_LIBRARY_PATH=library_dir)
    command = [command_file, "run", program]
    if terminal_input is None:
        done = subprocess.run(command, env=env, stdin=subprocess.DEVNULL,
                              capture_output=True, text=True, timeout=60)
        return done.stdout + done.stderr, loaded_objects(log_prefix)
    # In a pseudo-terminal: standard input and output are the terminal.
    pid, fd = pty.fork()
    if pid == 0:
        os.execve(mirel, command, env)
    output = b""
    sent = False
    while True:
        ready, _, _ = select.select([fd], [], [], 30)
        if not ready:
            os.kill(pid, 9)
            break
        try:
            chunk = os.read(fd, 4096)
        except OSError:
            break
        if not chunk:
            break
        output += chunk
        if not sent and b"?" in output:
            os.write(fd, terminal_input)
            sent = True
    os.waitpid(pid, 0)
    return output.decode(errors="replace"), loaded_objects(log_prefix)


status = 0


def check(what, condition):
    global status
    if not condition:
        print("FAILED:", what)
        status = 1


with tempfile.TemporaryDirectory() as work:
    input_program = os.path.join(work, "ask.bas")
    with open(input_program, "w") as f:
        f.write('INPUT "Wie alt"; A%\nPRINT "Alter:"; A% + 1\n')
    document = os.path.join(work, "brief.odt")
    document_program = os.path.join(work, "document.bas")
    with open(document_program, "w") as f:
        f.write(f'INSERTSTRING "Sehr geehrte Damen"\n'
                f'PRINT SAVEFILEAS("{document}"); OPENFILE("{document}"); GETERRORCODE()\n')
    open_program = os.path.join(work, "open.bas")
    with open(open_program, "w") as f:
        f.write(f'PRINT "open"; OPENFILE("{document}"); GETERRORCODE()\n')
    formats = ["libmrformats", "libzip", "libxml2"]

    # (name, program, terminal input, objects that must load, that must not)
    cases = [
        ("pipe", os.path.join(source_dir, "examples/hello.bas"), None, [],
         engine + ["libffi", "libreadline"] + formats),
        ("document", document_program, None, formats, ["libffi", "libreadline"]),
        ("native", os.path.join(source_dir, "tests/programs/native/native_calls.bas"), None,
         ["libffi"], ["libreadline"]),
        ("terminal", input_program, b"41\r", ["libreadline"], engine + ["libffi"]),
    ]
    for name, program, typed, wanted, unwanted in cases:
        output, objects = run(work, name, program, typed)
        for prefix in wanted:
            check(f"{name}: {prefix} is loaded: {sorted(objects)}",
                  any(o.startswith(prefix) for o in objects))
        for prefix in unwanted:
            check(f"{name}: {prefix} is not loaded: {sorted(objects)}",
                  not any(o.startswith(prefix) for o in objects))
        if name == "pipe":
            check(f"pipe: hello prints its greeting: {output!r}", "Hallo" in output)
        if name == "native":
            check(f"native: the calls answer: {output!r}", "hello from native" in output)
        if name == "terminal":
            check(f"terminal: the typed line is read: {output!r}", "Alter: 42" in output)
        if name == "document":
            check(f"document: saved and opened: {output!r}", output.split() == ["1", "1", "0"])

    # Without the module: a copy of the command in a folder of its own.
    alone = os.path.join(work, "alone", "bin")
    os.makedirs(alone)
    shutil.copy(mirel, alone)
    output, objects = run(work, "alone", open_program, command_file=os.path.join(alone, "mirel"))
    check(f"alone: OPENFILE gives 0 and error 73: {output!r}", "open 0  73" in output)
    check(f"alone: standard error names the module: {output!r}",
          "cannot load libmrformats.so" in output)
    check(f"alone: neither libzip nor libxml2 is loaded: {sorted(objects)}",
          not any(o.startswith(p) for o in objects for p in formats[1:]))
print("startup objects:", "ok" if status == 0 else "failed")
sys.exit(status)
