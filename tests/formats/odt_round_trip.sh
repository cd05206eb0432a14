#!/usr/bin/env bash
# ODT files made by pandoc from Markdown, opened and saved by mirel (with and
# without a macro's change), then read by independent tools: pandoc must see
# the same document, odt2txt and python3-odf the text, document info and the
# change. Exit 77 (skipped) when a tool is missing outside CI.
set -euo pipefail
mirel=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for tool in pandoc odt2txt; do
  if ! command -v $tool >/dev/null; then
    [ -n "${CI:-}" ] && { echo "missing $tool (scripts/deps.sh installs it)" >&2; exit 1; }
    echo "skipped: $tool is not installed (apt-get install $tool)"; exit 77
  fi
done
py=/usr/bin/python3
if ! $py -c 'import odf' 2>/dev/null; then
  [ -n "${CI:-}" ] && { echo "missing python3-odf" >&2; exit 1; }
  echo "skipped: python3-odf is not installed"; exit 77
fi
cd "$work"
cat > in.md <<'MD'
---
title: The Report
author: Ann Author
---

# Heading one

Some *emphasis* and **strong** text with a [link](http://example.com).[^1]

## Heading two

- bullet one
- bullet two
  - nested

1. first
2. second

| Name | Value |
|------|-------|
| a    | 1     |
| b    | 2     |

Two  spaces and a	tab.

[^1]: The footnote.
MD
pandoc in.md -o in.odt
fail=0
check() { if ! "$@"; then echo "FAILED: $*" >&2; fail=1; fi; }

# Opened and saved without a change: pandoc sees the same document.
printf 'x = OPENFILE("in.odt")\nx = SAVEFILEAS("same.odt")\nPRINT x; GETERRORCODE\n' > same.bas
check test "$("$mirel" run --plain same.bas)" = " 1  0 "
pandoc -f odt -t markdown in.odt > in.view
pandoc -f odt -t markdown same.odt > same.view
check diff in.view same.view
check diff <(odt2txt in.odt) <(odt2txt same.odt)
# Parts the model does not touch stay byte for byte.
for part in settings.xml Thumbnails/thumbnail.png manifest.rdf; do
  check cmp <(unzip -p in.odt "$part") <(unzip -p same.odt "$part")
done

# A macro's changes appear in the independent readers' view.
cat > edit.bas <<'BAS'
x = OPENFILE("in.odt")
SETDOCINFO 2, "Quarterly"
GOTOENDOFDOC
INSERTPARAGRBREAK
SETBOLD 1
INSERTSTRING "Added by a macro"
x = SAVEFILEAS("edit.odt")
PRINT x
BAS
check test "$("$mirel" run --plain edit.bas)" = " 1 "
check grep -q 'Added by a macro' <(odt2txt edit.odt)
check grep -q '\*\*Added by a macro\*\*' <(pandoc -f odt -t markdown edit.odt)
check test "$($py - <<'PY'
from odf.opendocument import load
from odf import dc, text, teletype
d = load("edit.odt")
print(teletype.extractText(d.meta.getElementsByType(dc.Subject)[0]), teletype.extractText(d.meta.getElementsByType(dc.Title)[0]))
PY
)" = "Quarterly The Report"

# A table with merged cells, column widths and a row height, made by
# python3-odf: mirel keeps them through a save, and python3-odf reads them
# back from mirel's file.
$py - <<'PY'
from odf.opendocument import OpenDocumentText
from odf.style import Style, TableColumnProperties, TableRowProperties
from odf.table import Table, TableColumn, TableRow, TableCell, CoveredTableCell
from odf.text import P
d = OpenDocumentText()
def style(name, family, props):
    s = Style(name=name, family=family); s.addElement(props); d.automaticstyles.addElement(s); return s
wide = style("Wide", "table-column", TableColumnProperties(columnwidth="5cm"))
narrow = style("Narrow", "table-column", TableColumnProperties(columnwidth="2cm"))
tall = style("Tall", "table-row", TableRowProperties(minrowheight="1.5cm"))
t = Table(name="Prices")
t.addElement(TableColumn(stylename=wide)); t.addElement(TableColumn(stylename=narrow, numbercolumnsrepeated=2))
def cell(row, text, **spans):
    c = TableCell(**spans); c.addElement(P(text=text)); row.addElement(c)
r = TableRow(stylename=tall); t.addElement(r)
cell(r, "Merged head", numbercolumnsspanned=2); r.addElement(CoveredTableCell()); cell(r, "Tall", numberrowsspanned=2)
r = TableRow(); t.addElement(r)
cell(r, "a"); cell(r, "1"); r.addElement(CoveredTableCell())
d.text.addElement(t)
d.save("span.odt")
PY
printf 'x = SAVEFILEAS("span2.odt")\n' > span.bas
"$mirel" run --plain --document span.odt --show-document span.bas 2>span.err | tail -n +2 > span.view
check test ! -s span.err  # no warning: the spans are kept
check diff - span.view <<'VIEW'
table Prices: columns=5000/2000/2000,rows=1500/0
cursor: 1:0
---
[Prices A1:B1] Standard: Merged head
[Prices B1 covered] Standard:
[Prices C1:C2] Standard: Tall
[Prices A2] Standard: a
[Prices B2] Standard: 1
[Prices C2 covered] Standard:
VIEW
printf 'END\n' > show.bas
check diff span.view <("$mirel" run --plain --document span2.odt --show-document show.bas | tail -n +2)
check test "$($py - <<'PY'
from odf.opendocument import load
from odf import table, style
from odf.namespaces import TABLENS, STYLENS
d = load("span2.odt")
cells = [(c.getAttrNS(TABLENS, "number-columns-spanned"), c.getAttrNS(TABLENS, "number-rows-spanned"))
         for c in d.getElementsByType(table.TableCell)]
widths = {}
for s in d.automaticstyles.getElementsByType(style.Style):
    for p in s.getElementsByType(style.TableColumnProperties):
        widths[s.getAttrNS(STYLENS, "name")] = p.getAttrNS(STYLENS, "column-width")
cols = [widths.get(c.getAttrNS(TABLENS, "style-name")) for c in d.getElementsByType(table.TableColumn)]
print(cells[0], cells[1], len(d.getElementsByType(table.CoveredTableCell)), cols)
PY
)" = "('2', None) (None, '2') 2 ['5.000cm', '2.000cm', '2.000cm']"
check grep -q 'Merged head' <(odt2txt span2.odt)

# Errors: not a zip, no content, malformed XML; the document stays as it was.
echo "plain text" > bad.odt
mkdir -p z && echo x > z/other.txt && (cd z && zip -q ../empty.odt other.txt)
mkdir -p m && printf 'application/vnd.oasis.opendocument.text' > m/mimetype && printf '<office:document-content' > m/content.xml
(cd m && zip -q ../broken.odt mimetype content.xml)
for f in bad.odt empty.odt broken.odt; do
  printf 'INSERTSTRING "kept"\nx = OPENFILE("%s")\nPRINT x; GETERRORCODE\n' "$f" > err.bas
  out=$("$mirel" run --plain --show-document err.bas 2>err.txt)
  check grep -q '^ 0  104 ' <<<"$out"
  check grep -q 'kept' <<<"$out"
  check grep -q "mirel: $f: " err.txt
done
exit $fail
