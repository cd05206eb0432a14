#!/usr/bin/env python3
"""Measures how fast `mirel lsp` answers on a program of about 60 KB made
from the program tests: diagnostics after an edit, hover, completion.
Not a test (the machine may be shared); it prints milliseconds.
usage: latency.py MIREL [SOURCE_DIR]"""
import glob
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from lsp_session import Session  # noqa: E402

mirel = sys.argv[1]
root = sys.argv[2] if len(sys.argv) > 2 else os.path.join(os.path.dirname(__file__), "..", "..")
parts, size = [], 0
for path in sorted(glob.glob(os.path.join(root, "tests/programs/*/*.bas"))):
    if "/errors/" in path:
        continue
    text = open(path, encoding="utf-8", errors="replace").read()
    if "INCLUDE" in text or "LIBRARY" in text:
        continue
    parts.append(text)
    size += len(text)
    if size >= 60000:
        break
program = "\n".join(parts)
uri = "file:///tmp/latency.bas"
s = Session(mirel)
s.start()
s.open(uri, program)
first = s.diagnostics(uri, timeout=30)
lines = program.split("\n")
print(f"program: {len(program)} bytes, {len(lines)} lines, {len(first['diagnostics'])} diagnostics")


def measure(name, action, rounds=20):
    times = []
    for i in range(rounds):
        start = time.perf_counter()
        action(i)
        times.append((time.perf_counter() - start) * 1000)
    print(f"{name}: median {statistics.median(times):.1f} ms, max {max(times):.1f} ms")


def edit(i):
    s.notify("textDocument/didChange", {"textDocument": {"uri": uri, "version": i + 2}, "contentChanges": [
        {"range": {"start": {"line": 0, "character": 0}, "end": {"line": 0, "character": 0}}, "text": " "}]})
    s.diagnostics(uri)


def hover(i):
    line = (i * 97) % len(lines)
    s.request("textDocument/hover", {"textDocument": {"uri": uri}, "position": {"line": line, "character": 2}})


def hover_after_edit(i):
    s.notify("textDocument/didChange", {"textDocument": {"uri": uri, "version": 100 + i}, "contentChanges": [
        {"range": {"start": {"line": 0, "character": 0}, "end": {"line": 0, "character": 0}}, "text": " "}]})
    hover(i)


def completion(i):
    line = (i * 89) % len(lines)
    s.request("textDocument/completion", {"textDocument": {"uri": uri}, "position": {"line": line, "character": 0}})


measure("diagnostics after an edit", edit)
measure("hover", hover)
measure("hover right after an edit (compile included)", hover_after_edit)
measure("completion", completion)
s.close()
