/*
 * Renders a document as plain text, printing mostly what departs from the defaults. showDocument
 * drives it: first the header lines, then a "---" line, then one line for each paragraph. The
 * attribute printers return a comma-separated list built with add, and an empty list tells
 * showDocument to leave out the brackets, the braces or, for a table, the line. Text goes out in
 * runs of equal attributes, with embedded objects written in braces. Nothing here changes the
 * document.
 */
#include "host/document/show_document.h"

#include <cstdio>

#include "host/document/tables.h"
#include "host/document/text.h"

namespace mirel::document {

namespace {

// Indexed by Field::type, so the order must follow the type numbers. An entry left out at the end
// would be a null pointer, which must not be appended to a string.
const char* const FIELD_NAMES[FIELD_TYPE_COUNT] = {
    "date",  "time",       "filename", "dbname",     "chapter", "pagenumber", "docstat", "author",
    "set",   "get",        "formula",  "hiddentext", "setref",  "getref",     "dde",     "macro",
    "input", "hiddenpara", "docinfo",  "db",         "user",    "postit"};
const char* const INFO_NAMES[INFO_COUNT + 1] = {"",       "title",    "subject",
                                                "author", "keywords", "comment"};
const char* const CASE_NAMES[] = {"", "upper", "lower", "title", "smallcaps"};

// Puts a comma only between items, so a list with nothing set stays empty, which callers test for.
void add(std::string& list, const std::string& item) {
  if (!list.empty()) list += ',';
  list += item;
}

// Escapes quotes, backslashes and newlines so that a value stays on one line and its end can be
// found: a"b comes out as "a\"b". Working byte by byte keeps UTF-8 intact, as these three never
// occur inside a multibyte character.
std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out + "\"";
}

// Paragraphs count from 0 in a Position but from 1 in the output, while offsets stay as they are:
// {0, 5} gives "1:5".
std::string where(Position p) {
  return std::to_string(p.paragraph + 1) + ":" + std::to_string(p.offset);
}

void appendChar(std::string& out, char32_t c) {
  switch (c) {
    case LINE_BREAK:
      out += "\\n";
      return;
    case '\t':
      out += "\\t";
      return;
    case HARD_SPACE:
      out += "\\_";
      return;
    case SOFT_HYPHEN:
      out += "\\-";
      return;
    // These characters delimit the marks, so in running text they need a backslash; without it a
    // literal [ would read as the start of an attribute run.
    case '\\':
    case '[':
    case ']':
    case '{':
    case '}':
    case '|':
      out += '\\';
      out += char(c);
      return;
    default:
      appendUtf8(out, c);
  }
}

// An index outside doc.objects yields "{object}" instead of an out-of-range read. A field's name
// and the word fixed appear only when set, as in {field user Name fixed "x"}.
std::string showObject(const Document& doc, int32_t index) {
  if (index < 0 || index >= int32_t(doc.objects.size())) return "{object}";
  const TextObject& o = doc.objects[index];
  if (o.kind == TextObject::FOOTNOTE) return "{footnote " + quoted(o.footnote) + "}";
  const Field& f = o.field;
  std::string out = "{field ";
  out += f.type >= 0 && f.type < FIELD_TYPE_COUNT ? FIELD_NAMES[f.type] : "?";
  if (!f.name.empty()) out += " " + f.name;
  if (f.fixed) out += " fixed";
  return out + " " + quoted(f.value) + "}";
}

std::string showPageStyle(const PageStyle& s) {
  std::string out;
  PageStyle d;
  if (s.width != d.width || s.height != d.height)
    add(out, "size=" + std::to_string(s.width) + "x" + std::to_string(s.height));
  // One changed margin prints all four, in the order left, right, top, bottom: a top margin of
  // 3000 alone gives margins=2000/2000/3000/2000.
  if (s.leftMargin != d.leftMargin || s.rightMargin != d.rightMargin ||
      s.topMargin != d.topMargin || s.bottomMargin != d.bottomMargin)
    add(out, "margins=" + std::to_string(s.leftMargin) + "/" + std::to_string(s.rightMargin) + "/" +
                 std::to_string(s.topMargin) + "/" + std::to_string(s.bottomMargin));
  if (s.landscape) add(out, "landscape");
  if (s.layout) add(out, "layout=" + std::to_string(s.layout));
  if (s.paperBin) add(out, "bin=" + std::to_string(s.paperBin));
  if (s.numberFormat) add(out, "numbers=" + std::to_string(s.numberFormat));
  if (s.header.on)
    add(out, "header=" + std::to_string(s.header.height) + "/" + std::to_string(s.header.spacing) +
                 " " + quoted(s.header.text));
  if (s.footer.on)
    add(out, "footer=" + std::to_string(s.footer.height) + "/" + std::to_string(s.footer.spacing) +
                 " " + quoted(s.footer.text));
  return out;
}

std::string lengths(const std::vector<int32_t>& list) {
  std::string out;
  for (size_t i = 0; i < list.size(); ++i) out += (i ? "/" : "") + std::to_string(list[i]);
  return out;
}

bool anySet(const std::vector<int32_t>& list) {
  for (int32_t v : list)
    if (v) return true;
  return false;
}

// A table that is not alive gives an empty layout, so showDocument prints no line for it.
std::string showTableLayout(const Table& t) {
  std::string out;
  if (!t.alive()) return out;
  if (t.width) add(out, "width=" + std::to_string(t.width));
  if (t.align) add(out, "align=" + std::to_string(t.align));
  if (anySet(t.columnWidths)) {
    std::vector<int32_t> widths(size_t(t.columns));
    for (int c = 0; c < t.columns; ++c) widths[size_t(c)] = t.columnWidth(c);
    add(out, "columns=" + lengths(widths));
  }
  if (anySet(t.rowHeights)) {
    std::vector<int32_t> heights(size_t(t.rows));
    for (int r = 0; r < t.rows; ++r) heights[size_t(r)] = t.rowHeight(r);
    add(out, "rows=" + lengths(heights));
  }
  return out;
}

}  // namespace

std::string showCharAttrs(const CharAttrs& a) {
  std::string out;
  if (a.bold) add(out, "bold");
  if (a.italic) add(out, "italic");
  if (a.underline) add(out, "underline");
  if (a.strikeout) add(out, "strike");
  if (a.outline) add(out, "outline");
  if (a.shadow) add(out, "shadow");
  // The sign picks the mark and is then dropped: -33 with size 58 prints sub=33/58, and 0 prints
  // nothing.
  if (a.escapement > 0)
    add(out, "super=" + std::to_string(a.escapement) + "/" + std::to_string(a.escapementSize));
  if (a.escapement < 0)
    add(out, "sub=" + std::to_string(-a.escapement) + "/" + std::to_string(a.escapementSize));
  if (!a.font.empty()) add(out, "font=" + a.font);
  if (a.size != CharAttrs{}.size) add(out, "size=" + std::to_string(a.size));
  // A negative colour prints nothing, while black, which is 0, still prints as #000000.
  if (a.color >= 0) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "color=#%06X", unsigned(a.color) & 0xFFFFFF);
    add(out, buffer);
  }
  if (a.language) add(out, "lang=" + std::to_string(a.language));
  if (a.caseMap > 0 && a.caseMap <= CASE_SMALLCAPS)
    add(out, std::string("case=") + CASE_NAMES[a.caseMap]);
  if (a.kerning != 0) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "kern=%g", a.kerning);
    add(out, buffer);
  }
  if (!a.style.empty()) add(out, "style=" + a.style);
  if (!a.link.empty()) add(out, "link=" + a.link);
  return out;
}

std::string showParaAttrs(const ParaAttrs& a) {
  std::string out;
  const ParaAttrs d;
  if (a.adjust == ADJUST_RIGHT) add(out, "right");
  if (a.adjust == ADJUST_CENTER) add(out, "center");
  if (a.adjust == ADJUST_BLOCK) add(out, "justify");
  // The values are told apart by position, so one that is set brings the others along: a first
  // line indent of 500 alone gives indent=0/0/500.
  if (a.leftIndent || a.rightIndent || a.firstLineIndent)
    add(out, "indent=" + std::to_string(a.leftIndent) + "/" + std::to_string(a.rightIndent) + "/" +
                 std::to_string(a.firstLineIndent));
  if (a.spaceAbove || a.spaceBelow)
    add(out, "space=" + std::to_string(a.spaceAbove) + "/" + std::to_string(a.spaceBelow));
  if (a.lineSpacing != d.lineSpacing || a.lineSpacingValue != d.lineSpacingValue)
    add(out, "line=" + std::to_string(a.lineSpacing) + ":" + std::to_string(a.lineSpacingValue));
  // Stops are joined by semicolons because commas already separate the attributes:
  // tabs=1000:0;2000:1.
  if (!a.tabs.empty()) {
    std::string tabs;
    for (const TabStop& t : a.tabs)
      tabs +=
          (tabs.empty() ? "" : ";") + std::to_string(t.position) + ":" + std::to_string(t.align);
    add(out, "tabs=" + tabs);
  }
  if (a.pageBreakBefore) add(out, "pagebreak");
  if (a.keepTogether) add(out, "keeptogether");
  if (a.keepWithNext) add(out, "keepwithnext");
  if (a.widows) add(out, "widows=" + std::to_string(a.widows));
  if (a.orphans) add(out, "orphans=" + std::to_string(a.orphans));
  if (a.hyphenate) add(out, "hyphen=" + std::to_string(a.hyphenZone));
  if (a.numbering == NUMBERING_NUMBERS) add(out, "numbered=" + std::to_string(a.numberingLevel));
  if (a.numbering == NUMBERING_BULLETS) add(out, "bullet=" + std::to_string(a.numberingLevel));
  if (a.noNumber) add(out, "nonumber");
  if (!a.numberingRule.empty()) add(out, "rule=" + a.numberingRule);
  if (!a.pageStyle.empty()) add(out, "page=" + a.pageStyle);
  return out;
}

std::string showDocument(const Document& doc) {
  std::string out = "document: " + doc.title + "\n";
  for (int i = INFO_TITLE; i <= INFO_COUNT; ++i)
    if (!doc.info[i].empty())
      out += std::string("info ") + INFO_NAMES[i] + ": " + doc.info[i] + "\n";
  for (const UserField& f : doc.userFields) out += "userfield " + f.name + ": " + f.value + "\n";
  for (const auto& [name, p] : doc.bookmarks) out += "bookmark " + name + ": " + where(p) + "\n";
  // A fresh Styles holds the built-in styles; comparing with it leaves out those the document has
  // not changed.
  Styles defaults;
  for (const CharStyle& s : doc.styles.chars) {
    const CharStyle* d = defaults.findChar(s.name);
    if (!d || !(d->attrs == s.attrs))
      out += "charstyle " + s.name + ": " + showCharAttrs(s.attrs) + "\n";
  }
  for (const ParaStyle& s : doc.styles.paragraphs) {
    const ParaStyle* d = defaults.findParagraph(s.name);
    if (!d || !(d->attrs == s.attrs) || !(d->chars == s.chars)) {
      std::string settings = showParaAttrs(s.attrs);
      std::string chars = showCharAttrs(s.chars);
      if (!chars.empty()) settings += (settings.empty() ? "" : ",") + chars;
      out += "parastyle " + s.name + ": " + settings + "\n";
    }
  }
  for (const PageStyle& s : doc.styles.pages) {
    std::string settings = showPageStyle(s);
    // An unchanged "Standard" is skipped, but a page style with any other name is listed even when
    // its settings are empty, since its existence is itself a difference.
    if (s.name != "Standard" || !settings.empty())
      out += "pagestyle " + s.name + ": " + settings + "\n";
  }
  for (size_t i = 0; i < doc.tables.size(); ++i) {
    std::string settings = showTableLayout(doc.tables[i]);
    if (!settings.empty()) out += "table " + doc.tables[i].name + ": " + settings + "\n";
  }
  if (doc.hasSelection())
    out += "selection: " + where(doc.anchor) + "-" + where(doc.cursor) + "\n";
  else
    out += "cursor: " + where(doc.cursor) + "\n";
  out += "---\n";
  for (const Paragraph& para : doc.paragraphs) {
    if (para.cell.table >= 0) {
      const Table& t = doc.tables[para.cell.table];
      const int row = para.cell.row, column = para.cell.column;
      out += "[" + t.name + " " + cellName(row, column);
      if (const CellSpan* s = t.spanAt(row, column)) {
        // The span's own first cell names the last one, start plus size minus 1: a 2 x 2 span at
        // row 0, column 0 ends at row 1, column 1, so A1:B2. Its other cells are marked covered.
        if (s->row == row && s->column == column)
          out += ":" + cellName(s->row + s->rows - 1, s->column + s->columns - 1);
        else
          out += " covered";
      }
      out += "] ";
    }
    out += para.attrs().style;
    std::string attrs = showParaAttrs(para.attrs());
    if (!attrs.empty()) out += " {" + attrs + "}";
    out += ":";
    if (!para.empty()) out += ' ';
    // The inner loop advances i to the end of the run, so there is no step here; runEnd must
    // return a position past i or the loop would not finish.
    for (int32_t i = 0; i < para.length();) {
      uint16_t pool = para.charAttrs(i);
      std::string marks = showCharAttrs(doc.attrPool[pool]);
      if (!marks.empty()) out += "[" + marks + "|";
      for (const int32_t end = para.runEnd(i); i < end; ++i) {
        const char32_t c = para.code(i);
        // An embedded object takes one position in the text, and objectAt gives its index in
        // doc.objects. It is printed inside the run's brackets like other characters.
        if (c == OBJECT_MARK)
          out += showObject(doc, para.objectAt(i));
        else
          appendChar(out, c);
      }
      if (!marks.empty()) out += "]";
    }
    out += "\n";
  }
  return out;
}

}  // namespace mirel::document
