#!/usr/bin/env bash
# DOCX files made by pandoc from Markdown, opened and saved by mirel (with
# and without a macro's change), then read by independent tools: pandoc must
# see the same document, python3-docx the text, document info and the
# change. Exit 77 (skipped) when a tool is missing outside CI.
set -euo pipefail
mirel=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for tool in pandoc unzip zip; do
  if ! command -v $tool >/dev/null; then
    [ -n "${CI:-}" ] && { echo "missing $tool (scripts/deps.sh installs it)" >&2; exit 1; }
    echo "skipped: $tool is not installed (apt-get install $tool)"; exit 77
  fi
done
py=/usr/bin/python3
if ! $py -c 'import docx' 2>/dev/null; then
  [ -n "${CI:-}" ] && { echo "missing python3-docx" >&2; exit 1; }
  echo "skipped: python3-docx is not installed"; exit 77
fi
cd "$work"
cat > in.md <<'MD'
---
title: The Report
author: Ann Author
---

# Heading one

Some *emphasis* and **strong** text with a [link](http://example.com).[^1]
Also ~~struck~~, H~2~O and x^2^.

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
pandoc in.md -o in.docx
fail=0
check() { if ! "$@"; then echo "FAILED: $*" >&2; fail=1; fi; }

# Opened and saved without a change: pandoc sees the same document.
printf 'x = OPENFILE("in.docx")\nx = SAVEFILEAS("same.docx")\nPRINT x; GETERRORCODE\n' > same.bas
check test "$("$mirel" run --plain same.bas)" = " 1  0 "
pandoc -f docx -t markdown in.docx > in.view
pandoc -f docx -t markdown same.docx > same.view
check diff in.view same.view
# Parts the model does not touch stay byte for byte.
for part in word/numbering.xml word/theme/theme1.xml word/settings.xml word/fontTable.xml \
  docProps/app.xml _rels/.rels; do
  check cmp <(unzip -p in.docx "$part") <(unzip -p same.docx "$part")
done

# A macro's changes appear in the independent readers' view.
cat > edit.bas <<'BAS'
x = OPENFILE("in.docx")
SETDOCINFO 2, "Quarterly"
GOTOENDOFDOC
INSERTPARAGRBREAK
SETBOLD 1
INSERTSTRING "Added by a macro"
SETBOLD 0
SETFONT "Courier New"
SETSIZE 15
SETCOLOR 255, 0, 0
SETSTRIKEOUT 1
SETSUPERSCRIPT 1
INSERTSTRING "!"
GOTOSTARTOFDOC
x = SEARCH("Heading two", 0, 0, 0, 0)
SETPARAGRADJUST 2
UPDATESTYLEBYEXAMPLE
x = SAVEFILEAS("edit.docx")
PRINT x
BAS
check test "$("$mirel" run --plain edit.bas)" = " 1 "
check grep -q '\*\*Added by a macro\*\*' <(pandoc -f docx -t markdown edit.docx)
check test "$($py - <<'PY'
import docx
d = docx.Document("edit.docx")
p = d.paragraphs[-1]
f = p.runs[-1].font
h = d.styles["Heading 2"]
print(d.core_properties.subject, "/", d.core_properties.title, "/", p.text, [r.bold for r in p.runs],
      "/", d.tables[0].cell(2, 1).text, "/", f.name, f.size.pt, f.color.rgb, f.strike, f.superscript,
      "/", h.name, h.paragraph_format.alignment, h.base_style.name, h.paragraph_format.keep_with_next)
PY
)" = "Quarterly / The Report / Added by a macro! [True, None] / 2 / Courier New 15.0 FF0000 True True / Heading 2 CENTER (1) Normal True"

# A document mirel made from nothing: styles, a list and a footnote that Word's readers see.
cat > new.bas <<'BAS'
INSERTSTRING "Title text"
SETBOLD 1
INSERTSTRING " bold"
SETBOLD 0
INSERTPARAGRBREAK
SETBULLETON
INSERTSTRING "one"
INSERTPARAGRBREAK
INSERTSTRING "two"
SETDOCINFO 1, "Made"
x = SAVEFILEAS("new.docx")
PRINT x
BAS
check test "$("$mirel" run --plain new.bas)" = " 1 "
check grep -q '^Title text \*\*bold\*\*$' <(pandoc -f docx -t markdown new.docx)
check test "$($py -c 'import docx; d = docx.Document("new.docx"); print(d.core_properties.title, d.paragraphs[1].text)')" = "Made one"

# What the model drops is reported; the rest of the file is read.
mkdir -p d && (cd d && unzip -q ../in.docx)
sed -i 's|<w:t xml:space="preserve">Heading one</w:t>|<w:t xml:space="preserve">Heading</w:t></w:r><w:del w:id="90" w:author="x"><w:r><w:delText>gone</w:delText></w:r></w:del><w:ins w:id="91" w:author="x"><w:r><w:t xml:space="preserve"> one</w:t></w:r></w:ins><w:r><w:drawing/>|' d/word/document.xml
(cd d && zip -qr ../changes.docx .)
printf 'x = OPENFILE("changes.docx")\nx = SAVEFILEAS("changes2.docx")\nPRINT x\n' > changes.bas
check test "$("$mirel" run --plain changes.bas 2>changes.txt)" = " 1 "
check grep -q 'changes.docx: warning: accepted tracked changes' changes.txt
check grep -q 'changes.docx: warning: dropped drawings' changes.txt
check grep -q '^# Heading one$' <(pandoc -f docx -t markdown changes2.docx)

# A table with merged cells (w:gridSpan, w:vMerge), column widths and a
# row height, made by python3-docx: mirel keeps them through a save, and
# python3-docx reads them back from mirel's file.
$py - <<'PY'
import docx
from docx.shared import Cm
d = docx.Document()
t = d.add_table(rows=3, cols=3)
for r in range(3):
    for c in range(3):
        t.cell(r, c).text = "ABC"[c] + str(r + 1)
t.cell(0, 0).merge(t.cell(0, 1))
t.cell(1, 2).merge(t.cell(2, 2))
for i, w in enumerate((5, 2, 3)):
    t.columns[i].width = Cm(w)
t.rows[1].height = Cm(1.5)
d.save("span.docx")
PY
printf 'x = SAVEFILEAS("span2.docx")\n' > span.bas
"$mirel" run --plain --document span.docx --show-document span.bas 2>span.err | sed -n '/^table /,$p' > span.view
check test ! -s span.err
check diff - span.view <<'VIEW'
table Table1: columns=5001/2000/3000,rows=0/1499/0
cursor: 1:0
---
[Table1 A1:B1] Standard {space=0/353,line=4:115}: A1
[Table1 A1:B1] Standard {space=0/353,line=4:115}: B1
[Table1 B1 covered] Standard:
[Table1 C1] Standard {space=0/353,line=4:115}: C1
[Table1 A2] Standard {space=0/353,line=4:115}: A2
[Table1 B2] Standard {space=0/353,line=4:115}: B2
[Table1 C2:C3] Standard {space=0/353,line=4:115}: C2
[Table1 C2:C3] Standard {space=0/353,line=4:115}: C3
[Table1 A3] Standard {space=0/353,line=4:115}: A3
[Table1 B3] Standard {space=0/353,line=4:115}: B3
[Table1 C3 covered] Standard {space=0/353,line=4:115}:
VIEW
printf 'END\n' > show.bas
check diff span.view <("$mirel" run --plain --document span2.docx --show-document show.bas | sed -n '/^table /,$p')
check test "$($py - <<'PY'
import docx
t = docx.Document("span2.docx").tables[0]
print(t.cell(0, 0)._tc.grid_span, t.cell(0, 0)._tc is t.cell(0, 1)._tc, t.cell(1, 2)._tc.vMerge,
      t._tbl.tr_lst[2].tc_lst[-1].vMerge, [round(c.width.cm, 2) for c in t.columns], round(t.rows[1].height.cm, 2),
      t.cell(1, 2).text.split("\n"))
PY
)" = "2 True restart continue [5.0, 2.0, 3.0] 1.5 ['C2', 'C3']"

# Errors: not a zip, no body, malformed XML; the document stays as it was.
echo "plain text" > bad.docx
mkdir -p z && echo x > z/other.txt && (cd z && zip -q ../empty.docx other.txt)
mkdir -p m/word && printf '<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body><w:p>' > m/word/document.xml
(cd m && zip -q ../broken.docx word/document.xml)
for f in bad.docx empty.docx broken.docx; do
  printf 'INSERTSTRING "kept"\nx = OPENFILE("%s")\nPRINT x; GETERRORCODE\n' "$f" > err.bas
  out=$("$mirel" run --plain --show-document err.bas 2>err.txt)
  check grep -q '^ 0  104 ' <<<"$out"
  check grep -q 'kept' <<<"$out"
  check grep -q "mirel: $f: " err.txt
done
exit $fail
