// Markdown: headings as "#", bold as "**", italic as "*", strike-out as
// "~~", tables as pipe tables (the first row is the header), numbered and
// bulleted paragraphs as list items; Markdown's own marks in the text are
// escaped with '\'.
#include "host/document/text.h"
#include "host/formats/format.h"

namespace mirel::formats {

namespace {

using namespace document;

// Writes the paragraph in stretches of equal attributes, each wrapped in its own marks. The inner
// loop moves the shared `i` and takes at least one character, so the outer loop gets on.
void text(std::string& out, const Document& doc, const Paragraph& p, bool inTable) {
  for (int32_t i = 0; i < p.length();) {
    const CharAttrs& a = doc.attrPool[p.charAttrs(i)];
    std::string marks =
        std::string(a.bold ? "**" : "") + (a.italic ? "*" : "") + (a.strikeout ? "~~" : "");
    // Reversed so that the marks nest: bold with strike-out opens with **~~ and closes with ~~**.
    std::string closing(marks.rbegin(), marks.rend());
    out += marks;
    for (; i < p.length() && doc.attrPool[p.charAttrs(i)] == a; ++i) {
      const Char c = p.at(i);
      if (c.code == OBJECT_MARK) {
        if (c.object >= 0 && doc.objects[size_t(c.object)].kind == TextObject::FIELD)
          out += doc.objects[size_t(c.object)].field.value;
        continue;
      }
      if (c.code == LINE_BREAK) {
        out += inTable ? "<br>" : "\\\n";
        continue;
      }
      // The range test must come before the cast: U+012A cut down to a char would be 0x2A, the
      // '*'.
      if (c.code < 0x80 &&
          std::string_view("\\`*_{}[]()#+-.!|~<>").find(char(c.code)) != std::string_view::npos)
        out += '\\';
      appendUtf8(out, c.code);
    }
    out += closing;
  }
}

}  // namespace

int writeMarkdown(const Document& doc, std::string& out) {
  bool first = true;
  for (size_t i = 0; i < doc.paragraphs.size();) {
    const Paragraph& p = doc.paragraphs[i];
    // A blank line parts two blocks, but not two list items in a row, which stay one list.
    if (!first)
      out += p.attrs().numbering != NUMBERING_NONE && i > 0 &&
                     doc.paragraphs[i - 1].attrs().numbering != NUMBERING_NONE
                 ? ""
                 : "\n";
    first = false;
    if (p.cell.table >= 0) {
      int32_t table = p.cell.table;
      const Table& t = doc.tables[table];
      // Collected in a grid first, so that cells without paragraphs still come out and each row
      // has t.columns cells. Cell references must lie within t.rows and t.columns, as they serve
      // directly as indexes.
      std::vector<std::vector<std::string>> cells(t.rows, std::vector<std::string>(t.columns));
      for (; i < doc.paragraphs.size() && doc.paragraphs[i].cell.table == table; ++i) {
        const Paragraph& c = doc.paragraphs[i];
        std::string& cell = cells[c.cell.row][c.cell.column];
        if (!cell.empty()) cell += "<br>";
        text(cell, doc, c, true);
      }
      for (int r = 0; r < t.rows; ++r) {
        out += "|";
        for (const std::string& c : cells[r]) out += " " + c + " |";
        out += "\n";
        // Pipe tables need this line of dashes after the header row.
        if (r == 0) {
          out += "|";
          for (int c = 0; c < t.columns; ++c) out += " --- |";
          out += "\n";
        }
      }
      continue;
    }
    const std::string& style = p.attrs().style;
    // "Heading 3" has nine characters and gives "### "; a level outside 1 to 6 gets no mark.
    if (style.rfind("Heading ", 0) == 0 && style.size() == 9 && style[8] >= '1' && style[8] <= '6')
      out += std::string(size_t(style[8] - '0'), '#') + " ";
    std::string indent(size_t(p.attrs().numberingLevel) * 2, ' ');
    // Each item is numbered 1, as Markdown counts an ordered list itself.
    if (p.attrs().numbering == NUMBERING_NUMBERS) out += indent + "1. ";
    if (p.attrs().numbering == NUMBERING_BULLETS) out += indent + "- ";
    text(out, doc, p, false);
    out += "\n";
    ++i;
  }
  return 0;
}

}  // namespace mirel::formats
