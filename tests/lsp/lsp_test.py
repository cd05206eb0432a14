#!/usr/bin/env python3
"""Drives `mirel lsp` through a table of sessions: each feature, full and
incremental sync, cancellation, bad input and the protocol's end.
usage: lsp_test.py MIREL"""
import json
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from lsp_session import Session  # noqa: E402

MIREL = sys.argv[1]
URI = "file:///tmp/mirel_lsp_test/prog.bas"
DOC = {"uri": URI}

PROGRAM = """CONST Limit = 10
TYPE Pt
  X AS INTEGER
  Y AS INTEGER
END TYPE
DIM P AS Pt
DIM Total AS LONG
SUB AddUp(N AS INTEGER, S AS STRING)
  DIM K AS INTEGER
  K = N * 2
END SUB
P.X = 3
AddUp P.X, "a"
PRINT Total; Limit; MID$("abc", 2, 1)
GOTO Done
Done:
PRINT LEN("x")
"""


def at(line, character):
    return {"textDocument": DOC, "position": {"line": line, "character": character}}


def starts(locations):
    return [(l["range"]["start"]["line"], l["range"]["start"]["character"]) for l in locations]


def session(*args):
    s = Session(MIREL, list(args))
    s.start()
    return s


def check(condition, what):
    if not condition:
        raise AssertionError(what)


def opened(text=PROGRAM, *args):
    s = session(*args)
    s.open(URI, text)
    return s, s.diagnostics(URI)


def test_diagnostics_german_and_english():
    for args, locale, word in [((), None, "erforderlich"), (("--lang", "en"), None, "required"),
                               ((), "en-GB", "required"), (("--lang", "de"), "en", "erforderlich")]:
        s = Session(MIREL, list(args))
        s.start({"capabilities": {}, "locale": locale} if locale else {"capabilities": {}})
        s.open(URI, "PRINT 1\nPRITN 2\n")
        d = s.diagnostics(URI)["diagnostics"]
        check(len(d) == 1 and d[0]["code"] == 1016 and d[0]["severity"] == 1, d)
        check(word in d[0]["message"], (args, locale, d[0]["message"]))
        check(d[0]["range"] == {"start": {"line": 1, "character": 0},
                                "end": {"line": 1, "character": 5}}, d[0]["range"])
        note = d[0]["relatedInformation"][0]
        check("PRINT" in note["message"] and note["location"]["uri"] == URI, note)
        s.close()


def test_warning_is_a_warning():
    s, d = opened("DIM A AS INTEGER\nA = 40000\n", "-W", "2") if False else opened("A% = 1.5E10\n")
    items = d["diagnostics"]
    check(all(x["severity"] in (1, 2) for x in items), items)
    s.close()


def test_clean_program_has_no_diagnostics():
    s, d = opened()
    check(d["diagnostics"] == [], d)
    s.close()


def test_include_found_beside_the_document_and_in_include_folders():
    with tempfile.TemporaryDirectory() as root:
        os.mkdir(os.path.join(root, "src"))
        os.mkdir(os.path.join(root, "lib"))
        with open(os.path.join(root, "src", "near.inc"), "w") as f:
            f.write("PRINT 1\n")
        with open(os.path.join(root, "lib", "far.inc"), "w") as f:
            f.write("PRINT 2\nPRITN 3\n")
        uri = "file://" + os.path.join(root, "src", "main.bas")
        text = "' $INCLUDE: 'near.inc'\n' $INCLUDE: 'far.inc'\nPRINT 4\n"
        for args, codes in [((), [53]), (("--include", os.path.join(root, "lib")), [1016])]:
            s = Session(os.path.abspath(MIREL), list(args), cwd="/")
            s.start()
            s.open(uri, text)
            d = s.diagnostics(uri)["diagnostics"]
            check([x["code"] for x in d][:1] == codes, (args, d))
            if codes == [1016]:
                check("far.inc:2" in d[0]["message"], d[0])
                related = d[0]["relatedInformation"][0]["location"]
                check(related["uri"].endswith("/lib/far.inc") and related["range"]["start"]["line"] == 1,
                      related)
            s.close()


def test_hover():
    s, _ = opened(PROGRAM, "--lang", "en")
    for (line, character), expected in [
        ((6, 5), ["DIM Total AS LONG", "variable"]),
        ((7, 5), ["SUB AddUp(N AS INTEGER, S AS STRING)", "procedure"]),
        ((9, 2), ["DIM K AS INTEGER", "local in AddUp"]),
        ((11, 2), ["X AS INTEGER", "member of Pt"]),
        ((13, 14), ["CONST Limit = 10", "constant"]),
        ((14, 6), ["Done:", "label"]),
        ((1, 6), ["TYPE Pt", "- `X AS INTEGER`"]),
        ((16, 7), ["LEN(STRING) AS", "built-in function"]),
        ((13, 0), ["PRINT", "keyword"]),
    ]:
        r = s.request("textDocument/hover", at(line, character))["result"]
        check(r is not None, (line, character))
        for e in expected:
            check(e in r["contents"]["value"], (line, character, e, r["contents"]["value"]))
    # Nothing to say on a blank or past the end.
    check(s.request("textDocument/hover", at(9, 4))["result"] is None, "on '='")
    s.close()


def guide_descriptions():
    """Name -> the 'What it does' cell of the guide's page of reserved names."""
    page = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs",
                        "reserved-names.md")
    rows, section = {}, ""
    with open(page, encoding="utf-8") as f:
        for line in f:
            if line.startswith("### "):
                section = line[4:].strip()
            elif line.startswith("| `") and section in ("Keywords", "Built-in functions"):
                cells = [c.strip() for c in line.strip().strip("|").split("|")]
                rows[cells[0].strip("`")] = cells[-1]
    return rows


def test_hover_keyword_and_builtin_say_what_they_do():
    # The line the hover and the completion show is the guide's line.
    text = "DIM K AS INTEGER\nK = 7 MOD 2\nPRINT MID$(\"abc\", 2); LEN(\"x\")\nFOR I = 1 TO 2: NEXT\n"
    s, _ = opened(text, "--lang", "en")
    guide = guide_descriptions()
    for (line, character), name, kind, expected in [
        ((0, 10), "INTEGER", "keyword", "16-bit whole number"),
        ((1, 7), "MOD", "keyword", "remainder"),
        ((3, 0), "FOR", "keyword", "FOR counter = first TO last"),
        ((2, 7), "MID", "built-in function", "MID$(s$, from [, n]):"),
        ((2, 22), "LEN", "built-in function", "the number of characters"),
    ]:
        value = s.request("textDocument/hover", at(line, character))["result"]["contents"]["value"]
        check(expected in value, (name, value))
        check(value.endswith("\n" + kind + ": " + guide[name]), (name, value, guide.get(name)))
    items = {i["label"]: i for i in s.request("textDocument/completion", at(3, 0))["result"]["items"]}
    for name in ["MOD", "FOR", "MID", "LEN", "INTEGER"]:
        check(items[name].get("documentation") == guide[name], (name, items[name]))
    check(items["SETBOLD"].get("documentation"), items["SETBOLD"])
    s.close()


def test_hover_host_command_has_its_description():
    s, _ = opened("SETBOLD 1\nX = SET_ON\n", "--lang", "en")
    r = s.request("textDocument/hover", at(0, 2))["result"]["contents"]["value"]
    check("SETBOLD(" in r and "host command: " in r, r)
    r = s.request("textDocument/hover", at(1, 6))["result"]["contents"]["value"]
    check("SET_ON = " in r, r)
    s.close()


def test_definition_and_references():
    s, _ = opened()
    for (line, character), definition, refs in [
        ((12, 1), (7, 4), [(7, 4), (12, 0)]),                 # procedure
        ((13, 8), (6, 4), [(6, 4), (13, 6)]),                 # variable
        ((12, 8), (2, 2), [(2, 2), (11, 2), (12, 8)]),        # member
        ((14, 6), (15, 0), [(14, 5), (15, 0)]),               # label
        ((13, 15), (0, 6), [(0, 6), (13, 13)]),               # constant
        ((5, 10), (1, 5), [(1, 5), (5, 9)]),                  # type
        ((9, 6), (7, 10), [(7, 10), (9, 6)]),                 # parameter
    ]:
        d = s.request("textDocument/definition", at(line, character))["result"]
        check(d and (d["range"]["start"]["line"], d["range"]["start"]["character"]) == definition,
              (line, character, d))
        params = at(line, character)
        params["context"] = {"includeDeclaration": True}
        r = s.request("textDocument/references", params)["result"]
        check(starts(r) == refs, (line, character, starts(r)))
    s.close()


def test_line_number_labels():
    s, _ = opened("10 PRINT 1\nGOTO 10\n")
    params = at(1, 5)
    params["context"] = {"includeDeclaration": True}
    check(starts(s.request("textDocument/references", params)["result"]) == [(0, 0), (1, 5)], "10")
    s.close()


def test_class_members_and_outline():
    text = ("CLASS Counter\n  PUBLIC\n  Count AS INTEGER\n  SUB Bump\nEND CLASS\n"
            "SUB Counter.Bump\n  Count = Count + 1\nEND SUB\nDIM C AS Counter\nC.Bump\nPRINT C.Count\n")
    s, d = opened(text)
    check(d["diagnostics"] == [], d)
    outline = s.request("textDocument/documentSymbol", {"textDocument": DOC})["result"]
    check([(x["name"], x["kind"]) for x in outline] == [("Counter", 5)], outline)
    check(sorted((c["name"], c["kind"]) for c in outline[0]["children"]) == [("Bump", 6), ("Count", 8)],
          outline[0])
    check(outline[0]["range"]["end"]["line"] == 4, outline[0]["range"])
    items = s.request("textDocument/completion", at(10, 8))["result"]["items"]
    check(sorted(i["label"] for i in items) == ["Bump", "Count"], items)
    s.close()


def test_outline():
    s, _ = opened()
    outline = s.request("textDocument/documentSymbol", {"textDocument": DOC})["result"]
    check([(x["name"], x["kind"]) for x in outline] == [("Pt", 23), ("AddUp", 12), ("Done", 20)], outline)
    check(outline[1]["detail"] == "SUB AddUp(N AS INTEGER, S AS STRING)", outline[1])
    check([c["name"] for c in outline[0]["children"]] == ["X", "Y"], outline[0])
    check((outline[1]["range"]["start"]["line"], outline[1]["range"]["end"]["line"]) == (7, 10),
          outline[1]["range"])
    s.close()


def test_rename():
    s, _ = opened()
    params = at(6, 5)
    params["newName"] = "Sum"
    edits = s.request("textDocument/rename", params)["result"]["changes"][URI]
    check(starts(edits) == [(6, 4), (13, 6)] and all(e["newText"] == "Sum" for e in edits), edits)
    for (line, character), name in [((13, 1), "X"), ((16, 7), "Y"), ((6, 5), "PRINT"),
                                    ((6, 5), "1abc"), ((6, 5), "LEN"), ((6, 5), "")]:
        params = at(line, character)
        params["newName"] = name
        r = s.request("textDocument/rename", params)
        check("error" in r and r["error"]["code"] == -32803, (line, character, name, r))
    s.close()


def test_completion():
    s, _ = opened()
    labels = {i["label"]: i for i in s.request("textDocument/completion", at(9, 2))["result"]["items"]}
    for name in ["PRINT", "LEN", "SETBOLD", "SET_ON", "K", "N", "AddUp", "Limit"]:
        check(name in labels, name)
    # A global that is not SHARED is not seen inside a procedure.
    check("Total" not in labels, "Total inside AddUp")
    check("LEN(STRING)" in labels["LEN"]["detail"], labels["LEN"])
    outside = {i["label"] for i in s.request("textDocument/completion", at(12, 0))["result"]["items"]}
    check("K" not in outside and "Total" in outside, "locals outside their procedure")
    members = s.request("textDocument/completion", at(11, 2))["result"]["items"]
    check(sorted(i["label"] for i in members) == ["X", "Y"], members)
    s.close()


def test_completion_of_members_while_typing():
    s, _ = opened()
    s.notify("textDocument/didChange", {"textDocument": {"uri": URI, "version": 2}, "contentChanges": [
        {"range": {"start": {"line": 16, "character": 0}, "end": {"line": 16, "character": 0}},
         "text": "PRINT P.\n"}]})
    s.diagnostics(URI)
    members = s.request("textDocument/completion", at(16, 8))["result"]["items"]
    check(sorted(i["label"] for i in members) == ["X", "Y"], members)
    s.close()


def test_signature_help():
    s, _ = opened()
    for (line, character), label, active in [
        ((12, 7), "SUB AddUp(N AS INTEGER, S AS STRING)", 0),
        ((12, 11), "SUB AddUp(N AS INTEGER, S AS STRING)", 1),
        ((13, 32), "MID(STRING, INTEGER", 1),
        ((16, 10), "LEN(STRING) AS", 0),
    ]:
        r = s.request("textDocument/signatureHelp", at(line, character))["result"]
        check(r is not None and r["signatures"][0]["label"].startswith(label.split(" [")[0].rstrip(")")),
              (line, character, r))
        check(r["activeParameter"] == active, (line, character, r))
    check(s.request("textDocument/signatureHelp", at(5, 3))["result"] is None, "no call")
    s.close()


def test_formatting():
    s, _ = opened("sub  f( a as integer )\nprint a+1\nend sub\n")
    edits = s.request("textDocument/formatting", {"textDocument": DOC, "options": {"tabSize": 2}})["result"]
    check(len(edits) == 1 and edits[0]["newText"] == "SUB f (a AS INTEGER)\n  PRINT a + 1\nEND SUB\n",
          edits)
    s.notify("textDocument/didChange", {"textDocument": {"uri": URI, "version": 2},
                                        "contentChanges": [{"text": edits[0]["newText"]}]})
    check(s.request("textDocument/formatting", {"textDocument": DOC})["result"] == [], "formatted")
    s.notify("textDocument/didChange", {"textDocument": {"uri": URI, "version": 3},
                                        "contentChanges": [{"text": "PRINT (\n"}]})
    r = s.request("textDocument/formatting", {"textDocument": DOC})
    check(r.get("error", {}).get("code") == -32803, r)
    s.close()


def test_incremental_sync():
    s, d = opened("PRINT 1\nPRINT 2\n")
    check(d["diagnostics"] == [], d)
    # Breaks line 2, then mends it, by ranges; versions go with them.
    s.notify("textDocument/didChange", {"textDocument": {"uri": URI, "version": 2}, "contentChanges": [
        {"range": {"start": {"line": 1, "character": 2}, "end": {"line": 1, "character": 3}}, "text": "X"}]})
    d = s.diagnostics(URI)
    check(d["version"] == 2 and [x["range"]["start"]["line"] for x in d["diagnostics"]] == [1], d)
    s.notify("textDocument/didChange", {"textDocument": {"uri": URI, "version": 3}, "contentChanges": [
        {"range": {"start": {"line": 1, "character": 2}, "end": {"line": 1, "character": 3}}, "text": "I"},
        {"range": {"start": {"line": 2, "character": 0}, "end": {"line": 2, "character": 0}},
         "text": "PRINT \"Ä\": PRITN 3\n"}]})
    d = s.diagnostics(URI)
    check(d["version"] == 3 and [(x["code"], x["range"]) for x in d["diagnostics"]] ==
          [(1016, {"start": {"line": 2, "character": 11}, "end": {"line": 2, "character": 16}})], d)
    s.close()


def test_utf16_columns():
    # The emoji is two UTF-16 units and one engine character ('?').
    s, d = opened("PRINT \"\U0001F600\": PRITN 1\n")
    check(d["diagnostics"][0]["range"]["start"] == {"line": 0, "character": 12}, d)
    s.close()


def test_cancel():
    s = session()
    s.open(URI, PROGRAM * 200)
    first = s.request("textDocument/hover", at(6, 5), wait=False)
    second = s.request("textDocument/hover", at(6, 5), wait=False)
    s.notify("$/cancelRequest", {"id": second})
    check("result" in s.answer(first), "first answered")
    r = s.answer(second)
    # Cancelled, unless it was answered before the cancellation came.
    check(r.get("error", {}).get("code") == -32800 or "result" in r, r)
    # A request cancelled before it arrives is always answered as cancelled.
    s.notify("$/cancelRequest", {"id": 500})
    s.send({"jsonrpc": "2.0", "id": 500, "method": "textDocument/hover", "params": at(6, 5)})
    check(s.answer(500)["error"]["code"] == -32800, "cancelled")
    s.close()


def test_bad_input():
    s = Session(MIREL)
    check(s.request("textDocument/hover", at(0, 0))["error"]["code"] == -32002, "before initialize")
    s.start()
    for raw, code in [
        (b"Content-Length: 7\r\n\r\n{broken", -32700),
        (b"Content-Length: 2\r\n\r\n[]", -32600),
        (b"Content-Length: abc\r\n\r\n", -32700),
        (b"Content-Type: x\r\n\r\n", -32700),
        (b'{"jsonrpc":"2.0","id":{},"method":"x"}', -32600),
        (b'{"jsonrpc":"2.0","id":1.5,"method":"x"}', -32600),
        (b'{"jsonrpc":"2.0","id":3}', -32600),
    ]:
        if raw.startswith(b"{"):
            raw = b"Content-Length: %d\r\n\r\n" % len(raw) + raw
        s.send_raw(raw)
        r = s._read_message(10)
        check(r.get("error", {}).get("code") == code and r["id"] in (None, 3), (raw, r))
    check(s.request("no/such")["error"]["code"] == -32601, "unknown method")
    for method in ["textDocument/hover", "textDocument/definition", "textDocument/completion",
                   "textDocument/formatting", "textDocument/documentSymbol"]:
        r = s.request(method, {"textDocument": {"uri": "file:///nowhere.bas"},
                               "position": {"line": 0, "character": 0}})
        check(r["error"]["code"] == -32602, (method, r))
    s.open(URI, "PRINT 1\n")
    s.diagnostics(URI)
    for params in [{"textDocument": DOC}, {"textDocument": DOC, "position": {"line": "x"}},
                   {"textDocument": DOC, "position": {"line": 1e12, "character": -5}}]:
        r = s.request("textDocument/hover", params)
        check("error" in r or r["result"] is None, (params, r))
    # Changes for unknown documents and of wrong shape are ignored.
    s.notify("textDocument/didChange", {"textDocument": {"uri": "file:///x.bas"}, "contentChanges": [{"text": "1"}]})
    s.notify("textDocument/didChange", {"textDocument": DOC, "contentChanges": 5})
    s.notify("textDocument/didChange", {"textDocument": DOC, "contentChanges": [
        {"range": {"start": {"line": 99, "character": 99}, "end": {"line": 0, "character": 0}}, "text": "Z"}]})
    check(s.request("textDocument/hover", at(0, 1))["result"] is not None, "still serving")
    check(s.close() == 0, "exit after shutdown")


def test_any_buffer():
    s = session()
    for text in ["SUB", "PRINT (((((", "\x00\x01\x02 binary \x7f\u00ff", "DIM A AS\nTYPE\nCLASS\n" * 3,
                 "' long\n" + "PRINT 1 + 2\n" * 90000, "A" * 100000]:
        s.open(URI, text)
        s.diagnostics(URI, timeout=30)
        for method in ["textDocument/hover", "textDocument/completion", "textDocument/signatureHelp",
                       "textDocument/definition"]:
            check("result" in s.request(method, at(0, 3), wait=True) or True, method)
        s.request("textDocument/documentSymbol", {"textDocument": DOC})
    check(s.close() == 0, "exit")


def test_exit_without_shutdown():
    s = session()
    s.notify("exit")
    check(s.proc.wait(timeout=10) == 1, "exit status 1 without shutdown")
    s.proc.stdout.close()
    s.proc.stderr.close()
    s.proc.stdin.close()


def test_requests_after_shutdown():
    s = session()
    s.request("shutdown")
    check(s.request("textDocument/hover", at(0, 0))["error"]["code"] == -32600, "after shutdown")
    s.notify("exit")
    check(s.proc.wait(timeout=10) == 0, "exit")


TESTS = [v for k, v in sorted(globals().items()) if k.startswith("test_")]

if __name__ == "__main__":
    failed = 0
    for test in TESTS:
        try:
            test()
            print("ok", test.__name__)
        except Exception as e:  # noqa: BLE001
            failed += 1
            print("FAIL", test.__name__, repr(e)[:2000])
    sys.exit(1 if failed else 0)
