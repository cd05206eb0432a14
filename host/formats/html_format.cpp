// HTML: paragraphs as <p> (headings as <h1>..<h3>), tables as <table>,
// character attributes as <b>, <i>, <u>, <s>, <sup>, <sub> and a <span>
// style for font, size and colour; document info in <head>.
#include <cstdio>

#include "host/document/text.h"
#include "host/formats/format.h"

namespace mirel::formats {

namespace {

using namespace document;

// The double quote is escaped too, so the result fits attribute values as well as text. Bytes of
// UTF-8 sequences pass unchanged.
void escaped(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
}

// Names only what is set: the size is left out when it is the default, and a negative colour means
// none. Font Arial with colour 255 and the default size gives font-family:'Arial';color:#0000FF;
// and an empty result means no span.
std::string spanStyle(const CharAttrs& a) {
  std::string style;
  if (!a.font.empty()) style += "font-family:'" + a.font + "';";
  if (a.size != CharAttrs{}.size) style += "font-size:" + std::to_string(a.size) + "pt;";
  if (a.color >= 0) {
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "color:#%06X;", unsigned(a.color) & 0xFFFFFF);
    style += buffer;
  }
  return style;
}

// Writes the characters from `from` up to but not including `to`, all with the attributes found at
// `from`. The caller must pass a stretch with one set of attributes, as paragraph does with
// runEnd.
void run(std::string& out, const Document& doc, const Paragraph& p, int32_t from, int32_t to) {
  const CharAttrs& a = doc.attrPool[p.charAttrs(from)];
  std::string style;
  // The single quotes around the font name become double ones, which the escaping below makes fit
  // for the quoted style attribute.
  for (char c : spanStyle(a)) style += c == '\'' ? '"' : c;
  std::string open, close;
  // Each name goes to the end of `open` and its closing form to the front of `close`, so the tags
  // nest: bold with italic opens b, i and closes i, b.
  auto tag = [&](bool on, const char* name) {
    if (!on) return;
    open += std::string("<") + name + ">";
    close = std::string("</") + name + ">" + close;
  };
  tag(a.bold, "b");
  tag(a.italic, "i");
  tag(a.underline, "u");
  tag(a.strikeout, "s");
  tag(a.escapement > 0, "sup");
  tag(a.escapement < 0, "sub");
  if (!style.empty()) {
    std::string s;
    escaped(s, style);
    open = "<span style=\"" + s + "\">" + open;
    close += "</span>";
  }
  out += open;
  for (int32_t i = from; i < to; ++i) {
    const Char c = p.at(i);
    std::string piece;
    if (c.code == LINE_BREAK) {
      out += "<br>";
      continue;
    }
    if (c.code == OBJECT_MARK) {
      // An object that is no field leaves `piece` empty and so writes nothing.
      if (c.object >= 0 && doc.objects[size_t(c.object)].kind == TextObject::FIELD)
        piece = doc.objects[size_t(c.object)].field.value;
    } else if (c.code == HARD_SPACE) {
      out += "&nbsp;";
      continue;
    } else {
      appendUtf8(piece, c.code);
    }
    escaped(out, piece);
  }
  out += close;
}

void paragraph(std::string& out, const Document& doc, const Paragraph& p) {
  std::string tag = "p";
  if (p.attrs().style.rfind("Heading ", 0) == 0 && p.attrs().style.size() == 9)
    tag = "h" + p.attrs().style.substr(8);
  out += "<" + tag;
  static const char* const ALIGN[] = {nullptr, "right", "center", "justify"};
  // Adjust 0 needs no style, and the upper bound keeps the index within ALIGN: 2 gives center.
  if (p.attrs().adjust > 0 && p.attrs().adjust <= 3)
    out += std::string(" style=\"text-align:") + ALIGN[p.attrs().adjust] + "\"";
  out += ">";
  for (int32_t i = 0; i < p.length();) {
    int32_t j = p.runEnd(i);
    run(out, doc, p, i, j);
    i = j;
  }
  out += "</" + tag + ">\n";
}

}  // namespace

int writeHtml(const Document& doc, std::string& out) {
  out = "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>";
  escaped(out, doc.info[INFO_TITLE].empty() ? doc.title : doc.info[INFO_TITLE]);
  out += "</title>\n";
  static const char* const META[] = {nullptr,  nullptr,    "description",
                                     "author", "keywords", nullptr};
  for (int i = INFO_SUBJECT; i <= INFO_KEYWORDS; ++i)
    if (META[i] && !doc.info[i].empty()) {
      out += std::string("<meta name=\"") + META[i] + "\" content=\"";
      escaped(out, doc.info[i]);
      out += "\">\n";
    }
  out += "</head>\n<body>\n";
  for (size_t i = 0; i < doc.paragraphs.size();) {
    const Paragraph& p = doc.paragraphs[i];
    if (p.cell.table < 0) {
      paragraph(out, doc, p);
      ++i;
      continue;
    }
    int32_t table = p.cell.table;
    out += "<table>\n";
    int row = -1, column = -1;
    // Takes the neighbouring paragraphs of this table and moves the outer `i`, so the outer loop
    // goes on after the table. The paragraphs must lie in row and column order, as a cell is
    // closed as soon as its row or column changes.
    for (; i < doc.paragraphs.size() && doc.paragraphs[i].cell.table == table; ++i) {
      const CellRef& c = doc.paragraphs[i].cell;
      if (c.row != row) {
        if (row >= 0) out += "</td></tr>\n";
        out += "<tr><td>";
        // The column is set along with the row, so a second paragraph of the same cell opens no
        // new cell.
        row = c.row, column = c.column;
      } else if (c.column != column) {
        out += "</td><td>";
        column = c.column;
      }
      paragraph(out, doc, doc.paragraphs[i]);
    }
    out += "</td></tr>\n</table>\n";
  }
  out += "</body>\n</html>\n";
  return 0;
}

}  // namespace mirel::formats
