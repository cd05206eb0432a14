// The document as text with attribute marks, one paragraph a line, for
// tests and pipelines (mirel run --show-document). The form:
//
//   document: TITLE                      the file's name or "Untitled N"
//   info ITEM: TEXT                      title, subject, author, keywords, comment (when set)
//   userfield NAME: VALUE
//   bookmark NAME: P:O                   paragraph P (from 1), O characters into it
//   charstyle|parastyle|pagestyle NAME: SETTINGS   styles made or changed
//   table NAME: LAYOUT                   when the table has a width, alignment, column widths or
//   row heights selection: P:O-P:O   or   cursor: P:O
//   ---
//   [TABLE CELL] STYLE {PARAGRAPH ATTRIBUTES}: TEXT
//
// A table's LAYOUT lists what is set, comma-separated: width=W, align=N,
// columns=W/W/... (each column's width, 0: an even share), rows=H/H/...
// (each row's least height, 0: as its text needs), lengths in 1/100 mm.
// "[Table1 B2] " starts a paragraph of a table cell (column letter, row
// number); a merged cell's first cell names its last one too
// ("[Table1 A1:B2] "), a cell it covers says so ("[Table1 B1 covered] ").
// "{...}" lists the paragraph's attributes that differ from the
// defaults, comma-separated (center, right, justify, indent=L/R/F,
// space=ABOVE/BELOW, line=MODE:VALUE, tabs=POS:ALIGN;..., pagebreak,
// keeptogether, keepwithnext, widows=N, orphans=N, hyphen=ZONE, numbered=LEVEL,
// bullet=LEVEL, nonumber, rule=NAME, page=STYLE). In the text, characters
// whose attributes differ from the defaults are written "[ATTRS|text]"
// (bold, italic, underline, strike, outline, shadow, super=E/S, sub=E/S,
// font=NAME, size=N, color=#RRGGBB, lang=N, case=upper|lower|title|smallcaps,
// kern=N, style=NAME, link=URL); a field is "{field TYPE "VALUE"}", a footnote
// "{footnote "TEXT"}"; "\n" a line break, "\t" a tab, "\_" a hard space,
// "\-" a soft hyphen, and "\\", "\[", "\]", "\{", "\}", "\|" the marks'
// characters themselves.
#pragma once
#include <string>

#include "common/visibility.h"
#include "host/document/document.h"

namespace mirel::document {

MIREL_EXPORT std::string showDocument(const Document& doc);

// The marks of one set of character attributes ("bold,size=14"), empty for
// the defaults; and of paragraph attributes.
std::string showCharAttrs(const CharAttrs& attrs);
std::string showParaAttrs(const ParaAttrs& attrs);

}  // namespace mirel::document
