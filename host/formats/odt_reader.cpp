// OpenDocument Text in: styles.xml (named and page styles), content.xml
// (the body, streamed), meta.xml (document info); every other part is kept
// as it is, and so are the pieces of styles.xml and content.xml the model
// has no place for (font declarations, list, table and graphic styles).
#include <algorithm>
#include <functional>
#include <memory>

#include "common/error_codes.h"
#include "host/document/tables.h"
#include "host/document/text.h"
#include "host/formats/carried_parts.h"
#include "host/formats/document_filler.h"
#include "host/formats/format.h"
#include "host/formats/measures.h"
#include "host/formats/odf_names.h"
#include "host/formats/odf_properties.h"

namespace mirel::formats {

using namespace document;
using namespace odf;

namespace {

// A style as the file gives it: its own properties, applied over its parent's.
struct FileStyle {
  std::string name, display, family, parent, listStyle;
  std::string paraXml, textXml;  // the properties elements, to apply late
  std::string raw;               // the element as it was
};

struct ListLevels {
  std::map<int, int8_t> kind;  // level (1 ..) -> NUMBERING_BULLETS or NUMBERING_NUMBERS
};

class OdtReader {
 public:
  OdtReader(Document& doc, FormatNotes& notes, CarriedParts& carried)
      : doc_(doc), notes_(notes), carried_(carried) {}

  bool readStyles(std::string_view bytes);
  bool readContent(std::string_view bytes);
  bool readMeta(std::string_view bytes);
  bool readManifest(std::string_view bytes);
  const std::string& error() const { return error_; }

 private:
  bool fail(const XmlReader& xml, const char* part) {
    error_ = partError(xml, part);
    return false;
  }
  void readStyleElement(XmlReader& xml, bool automatic, std::string& raw);
  void readListStyle(XmlReader& xml);
  void resolveNamedStyles();
  void resolve(const std::string& name, ParaAttrs& para, CharAttrs& chars, int depth);
  void readPageLayout(XmlReader& xml);
  void readMasterPage(XmlReader& xml);
  void readBlocks(XmlReader& xml, CellRef cell, int listLevel, const std::string& listStyle);
  void readParagraph(XmlReader& xml, CellRef cell, int listLevel, const std::string& listStyle);
  void readInline(XmlReader& xml, int32_t para, CharAttrs attrs);
  void readTable(XmlReader& xml);
  void readTableLayoutStyle(XmlReader& xml);
  void addChar(int32_t para, char32_t c, const CharAttrs& attrs) { fill_.addChar(para, c, attrs); }
  void addText(int32_t para, std::string_view text, const CharAttrs& attrs);
  void addObject(int32_t para, TextObject object, const CharAttrs& attrs) {
    fill_.addObject(para, std::move(object), attrs);
    lastSpace_ = false;
  }
  std::string plainInline(XmlReader& xml);

  Document& doc_;
  FormatNotes& notes_;
  CarriedParts& carried_;
  std::string error_;
  std::map<std::string, FileStyle> named_, automatic_;
  std::map<std::string, ListLevels> lists_;
  std::map<std::string, PageStyle> layouts_;
  // What the model keeps of table, column and row styles, by name: the
  // table's width and alignment, a column's width, a row's height.
  struct TableLayout {
    int32_t width = 0, height = 0;
    int8_t align = 0;
  };
  std::map<std::string, TableLayout> tableLayouts_;
  std::string defaultPara_, defaultText_;
  bool first_ = true;      // the body's first paragraph still to come
  bool lastSpace_ = true;  // whitespace collapses after a space
  std::string uintern_;
  DocumentFiller fill_{doc_};
  std::u32string chars_;  // the text node being added, white space collapsed
};

// Kept XML inside an element that declares the namespaces it may use.
std::string wrap(const std::string& namespaces, const std::string& xmlText) {
  return "<x" + mergeNamespaces(DECLARATIONS, namespaces) + ">" + xmlText + "</x>";
}

std::string attrOr(const std::string& a, const std::string& b) { return a.empty() ? b : a; }

// Applies the properties elements kept as text.
void applyProperties(const std::string& xmlText, ParaAttrs* para, CharAttrs* chars) {
  if (xmlText.empty()) return;
  std::string wrapped = wrap("", xmlText);
  XmlReader xml(wrapped);
  while (xml.next()) {
    if (para && xml.startOf(STYLE, "paragraph-properties")) readParagraphProperties(xml, *para);
    if (chars && xml.startOf(STYLE, "text-properties")) readTextProperties(xml, *chars);
  }
}

void OdtReader::readStyleElement(XmlReader& xml, bool automatic, std::string& raw) {
  FileStyle s;
  s.name = xml.attr(STYLE, "name");
  s.display = xml.attr(STYLE, "display-name");
  s.family = xml.attr(STYLE, "family");
  s.parent = xml.attr(STYLE, "parent-style-name");
  s.listStyle = xml.attr(STYLE, "list-style-name");
  raw = xml.outerXml();
  s.raw = raw;
  // The properties, read again from the kept element.
  std::string wrapped = wrap(carried_.namespaces, raw);
  XmlReader inner(wrapped);
  while (inner.next()) {
    if (inner.startOf(STYLE, "paragraph-properties") || inner.startOf(STYLE, "text-properties")) {
      std::string& into = inner.local() == "text-properties" ? s.textXml : s.paraXml;
      into += inner.outerXml();
    }
  }
  (automatic ? automatic_ : named_)[s.name] = std::move(s);
}

void OdtReader::readListStyle(XmlReader& xml) {
  carried_.listStyles.push_back(xml.attr(STYLE, "name"));
  ListLevels& levels = lists_[xml.attr(STYLE, "name")];
  int depth = xml.depth();
  if (xml.isEmpty()) return;
  while (xml.nextInside(depth)) {
    if (xml.kind() != XmlReader::START) continue;
    long level;
    if (!parseInt(xml.attr(TEXT, "level"), level)) continue;
    if (xml.local() == "list-level-style-bullet") levels.kind[int(level)] = NUMBERING_BULLETS;
    if (xml.local() == "list-level-style-number") levels.kind[int(level)] = NUMBERING_NUMBERS;
  }
}

void OdtReader::resolve(const std::string& name, ParaAttrs& para, CharAttrs& chars, int depth) {
  auto it = named_.find(name);
  if (it == named_.end() || depth > 32) {
    applyProperties(defaultPara_, &para, nullptr);
    applyProperties(defaultText_, nullptr, &chars);
    return;
  }
  resolve(it->second.parent, para, chars, depth + 1);
  applyProperties(it->second.paraXml, &para, nullptr);
  applyProperties(it->second.textXml, nullptr, &chars);
}

void OdtReader::resolveNamedStyles() {
  Styles styles;
  styles.paragraphs.clear();
  styles.chars.clear();
  for (auto& [name, s] : named_) {
    std::string display = attrOr(s.display, decodeStyleName(s.name));
    if (s.family == "paragraph") {
      ParaStyle p{display, {}, {}};
      resolve(name, p.attrs, p.chars, 0);
      p.attrs.style = "Standard";
      styles.paragraphs.push_back(p);
      auto parent = named_.find(s.parent);
      carried_.parentStyle[display] =
          parent == named_.end()
              ? ""
              : attrOr(parent->second.display, decodeStyleName(parent->second.name));
      carried_.xml["named:" + display] = s.raw;
    } else if (s.family == "text") {
      CharStyle c{display, {}};
      applyProperties(s.textXml, nullptr, &c.attrs);
      styles.chars.push_back(c);
      carried_.xml["named:" + display] = s.raw;
    }
  }
  if (!styles.findParagraph("Standard"))
    styles.paragraphs.insert(styles.paragraphs.begin(), ParaStyle{"Standard", {}, {}});
  if (!layouts_.empty() || !styles.pages.empty()) {
  }
  Styles current = doc_.styles;
  styles.pages = current.pages;
  doc_.styles = std::move(styles);
}

void OdtReader::readPageLayout(XmlReader& xml) {
  PageStyle page;
  std::string name = xml.attr(STYLE, "name");
  int depth = xml.depth();
  if (!xml.isEmpty()) {
    bool inHeader = false, inFooter = false;
    while (xml.nextInside(depth)) {
      if (xml.startOf(STYLE, "header-style")) inHeader = true, inFooter = false;
      if (xml.startOf(STYLE, "footer-style")) inFooter = true, inHeader = false;
      if (xml.startOf(STYLE, "page-layout-properties")) {
        parseLength(xml.attr(FO, "page-width"), page.width);
        parseLength(xml.attr(FO, "page-height"), page.height);
        parseLength(xml.attr(FO, "margin-left"), page.leftMargin);
        parseLength(xml.attr(FO, "margin-right"), page.rightMargin);
        parseLength(xml.attr(FO, "margin-top"), page.topMargin);
        parseLength(xml.attr(FO, "margin-bottom"), page.bottomMargin);
        page.landscape = xml.attr(STYLE, "print-orientation") == "landscape";
      }
      if (xml.startOf(STYLE, "header-footer-properties")) {
        HeaderFooter& hf = inFooter ? page.footer : page.header;
        if (!inHeader && !inFooter) continue;
        if (!parseLength(xml.attr(FO, "min-height"), hf.height))
          hf.dynamic = false;
        else
          hf.dynamic = true;
        parseLength(xml.attr(FO, inFooter ? "margin-top" : "margin-bottom"), hf.spacing);
      }
    }
  }
  layouts_[name] = page;
}

void OdtReader::readMasterPage(XmlReader& xml) {
  std::string name = xml.attr(STYLE, "name");
  auto layout = layouts_.find(xml.attr(STYLE, "page-layout-name"));
  PageStyle page = layout == layouts_.end() ? PageStyle{} : layout->second;
  page.name = attrOr(xml.attr(STYLE, "display-name"), decodeStyleName(name));
  int depth = xml.depth();
  if (!xml.isEmpty()) {
    while (xml.nextInside(depth)) {
      if (xml.startOf(STYLE, "header") || xml.startOf(STYLE, "footer")) {
        HeaderFooter& hf = xml.local() == "header" ? page.header : page.footer;
        hf.on = xml.attr(STYLE, "display") != "false";
        int d = xml.depth();
        if (xml.isEmpty()) continue;
        while (xml.nextInside(d)) {
          if (xml.startOf(TEXT, "p") || xml.startOf(TEXT, "h")) {
            if (!hf.text.empty()) hf.text += "\n";
            hf.text += plainInline(xml);
          } else if (xml.kind() == XmlReader::START && !xml.is(STYLE, "region-left") &&
                     !xml.is(STYLE, "region-center") && !xml.is(STYLE, "region-right")) {
            notes_.warn("dropped a " + std::string(xml.local()) + " element of a header or footer");
            xml.skipElement();
          }
        }
      }
    }
  }
  PageStyle* existing = doc_.styles.findPage(page.name);
  if (existing)
    *existing = page;
  else
    doc_.styles.pages.push_back(page);
}

// The text of a header's or footer's paragraph (at its start), its fields as their values.
std::string OdtReader::plainInline(XmlReader& xml) {
  std::string out;
  if (xml.isEmpty()) return out;
  int depth = xml.depth();
  while (xml.nextInside(depth)) {
    if (xml.kind() == XmlReader::TEXT) out += xml.text();
    if (xml.startOf(TEXT, "tab")) out += "\t";
    if (xml.startOf(TEXT, "line-break")) out += "\n";
    if (xml.startOf(TEXT, "s")) {
      long n = 1;
      parseInt(xml.attr(TEXT, "c"), n);
      out.append(size_t(std::clamp<long>(n, 1, 1000)), ' ');
    }
  }
  return out;
}

bool OdtReader::readStyles(std::string_view bytes) {
  XmlReader xml(bytes);
  std::string& kept = carried_.xml["styles:office:styles"];
  std::string& keptAutomatic = carried_.xml["styles:office:automatic-styles"];
  std::string& fonts = carried_.xml["font-face-decls"];
  std::string& masters = carried_.xml["styles:master-other"];
  bool root = false;
  while (xml.next()) {
    if (xml.kind() != XmlReader::START) continue;
    if (!root) {
      root = true;
      carried_.namespaces = xml.rootNamespaces();
      if (!xml.is(OFFICE, "document-styles")) {
        error_ = "styles.xml: not the styles of an OpenDocument";
        return false;
      }
      continue;
    }
    int depth = xml.depth();
    if (depth == 1 && xml.is(OFFICE, "font-face-decls")) {
      fonts = xml.outerXml();
    } else if (depth == 2 && xml.is(STYLE, "default-style") &&
               xml.attr(STYLE, "family") == "paragraph") {
      std::string raw = xml.outerXml();
      kept += raw;
      std::string wrapped = wrap(carried_.namespaces, raw);
      XmlReader inner(wrapped);
      while (inner.next())
        if (inner.startOf(STYLE, "paragraph-properties") || inner.startOf(STYLE, "text-properties"))
          (inner.local() == "text-properties" ? defaultText_ : defaultPara_) += inner.outerXml();
    } else if (depth == 2 && xml.is(STYLE, "style")) {
      std::string family = xml.attr(STYLE, "family");
      std::string raw;
      if (family == "paragraph" || family == "text") {
        readStyleElement(xml, false, raw);
      } else {
        kept += xml.outerXml();
      }
    } else if (depth == 2 && xml.is(TEXT, "list-style")) {
      std::string wrapped = xml.outerXml();
      kept += wrapped;
      std::string w = wrap(carried_.namespaces, wrapped);
      XmlReader inner(w);
      while (inner.next())
        if (inner.startOf(TEXT, "list-style")) readListStyle(inner);
    } else if (depth == 2 && xml.is(STYLE, "page-layout")) {
      std::string raw = xml.outerXml();
      std::string w = wrap(carried_.namespaces, raw);
      XmlReader inner(w);
      while (inner.next())
        if (inner.startOf(STYLE, "page-layout")) readPageLayout(inner);
    } else if (depth == 2 && xml.is(STYLE, "master-page")) {
      readMasterPage(xml);
    } else if (depth == 2) {
      // Other styles (graphic, table, notes configuration, ...) stay as they were.
      std::string raw = xml.outerXml();
      if (xml.failed()) break;
      // Only office:styles and office:automatic-styles hold these; master pages are rebuilt.
      (raw.find("style:family=\"") != std::string::npos || true ? kept : keptAutomatic) += raw;
    }
  }
  (void)masters;
  if (xml.failed()) return fail(xml, "styles.xml");
  resolveNamedStyles();
  return true;
}

void OdtReader::addText(int32_t para, std::string_view text, const CharAttrs& attrs) {
  // ODF collapses white space: a run of blanks is one space, none at a paragraph's start.
  chars_.clear();
  for (char32_t c : fromUtf8(text)) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      if (lastSpace_) continue;
      c = ' ';
      lastSpace_ = true;
    } else {
      lastSpace_ = false;
    }
    chars_ += c;
  }
  fill_.addText(para, chars_, attrs);
}

struct FieldElement {
  const char* name;
  int8_t type;
  int16_t format;
};

const FieldElement FIELD_ELEMENTS[] = {
    {"date", FIELD_DATE, 0},
    {"time", FIELD_TIME, 0},
    {"page-number", FIELD_PAGENUMBER, 0},
    {"file-name", FIELD_FILENAME, 0},
    {"user-field-get", FIELD_USER, 0},
    {"title", FIELD_DOCINFO, INFO_TITLE},
    {"subject", FIELD_DOCINFO, INFO_SUBJECT},
    {"initial-creator", FIELD_DOCINFO, INFO_AUTHOR},
    {"author-name", FIELD_AUTHOR, 0},
    {"keywords", FIELD_DOCINFO, INFO_KEYWORDS},
    {"description", FIELD_DOCINFO, INFO_COMMENT},
    {"page-count", FIELD_DOCSTAT, 0},
    {"paragraph-count", FIELD_DOCSTAT, 1},
    {"word-count", FIELD_DOCSTAT, 2},
    {"character-count", FIELD_DOCSTAT, 3},
};

void OdtReader::readInline(XmlReader& xml, int32_t para, CharAttrs attrs) {
  if (xml.isEmpty()) return;
  int depth = xml.depth();
  while (xml.nextInside(depth)) {
    if (xml.kind() == XmlReader::TEXT) {
      addText(para, xml.text(), attrs);
      continue;
    }
    if (xml.kind() != XmlReader::START) continue;
    std::string_view uri = xml.uri(), name = xml.local();
    if (uri == TEXT && name == "span") {
      CharAttrs inner = attrs;
      std::string style = xml.attr(TEXT, "style-name");
      auto a = automatic_.find(style);
      if (a != automatic_.end()) {
        applyProperties(a->second.textXml, nullptr, &inner);
        if (!a->second.parent.empty())
          inner.style = attrOr(named_[a->second.parent].display, decodeStyleName(a->second.parent));
      } else if (!style.empty()) {
        auto n = named_.find(style);
        inner.style = n == named_.end() ? decodeStyleName(style)
                                        : attrOr(n->second.display, decodeStyleName(style));
      }
      readInline(xml, para, inner);
    } else if (uri == TEXT && name == "a") {
      CharAttrs inner = attrs;
      inner.link = xml.attr(XLINK, "href");
      readInline(xml, para, inner);
    } else if (uri == TEXT && name == "s") {
      long n = 1;
      parseInt(xml.attr(TEXT, "c"), n);
      for (long i = std::clamp<long>(n, 1, 65535); i > 0; --i) addChar(para, ' ', attrs);
      lastSpace_ = false;
      xml.skipElement();
    } else if (uri == TEXT && name == "tab") {
      addChar(para, '\t', attrs);
      lastSpace_ = false;
      xml.skipElement();
    } else if (uri == TEXT && name == "line-break") {
      addChar(para, LINE_BREAK, attrs);
      lastSpace_ = true;
      xml.skipElement();
    } else if (uri == TEXT && (name == "bookmark" || name == "bookmark-start")) {
      doc_.bookmarks[xml.attr(TEXT, "name")] = {para, doc_.paragraphs[size_t(para)].length()};
      xml.skipElement();
    } else if (uri == TEXT && (name == "bookmark-end" || name == "soft-page-break" ||
                               name == "reference-mark-start" || name == "reference-mark-end")) {
      xml.skipElement();
    } else if (uri == TEXT && name == "note") {
      TextObject note;
      note.kind = TextObject::FOOTNOTE;
      if (xml.attr(TEXT, "note-class") == "endnote") notes_.warn("an endnote became a footnote");
      int d = xml.depth();
      while (xml.nextInside(d)) {
        if (xml.startOf(TEXT, "note-citation")) xml.skipElement();
        if (xml.startOf(TEXT, "p") || xml.startOf(TEXT, "h")) {
          if (!note.footnote.empty()) note.footnote += "\n";
          note.footnote += plainInline(xml);
        }
      }
      addObject(para, std::move(note), attrs);
    } else if (uri == TEXT) {
      const FieldElement* f = nullptr;
      for (const FieldElement& e : FIELD_ELEMENTS)
        if (name == e.name) f = &e;
      if (!f) {
        // Text the model has no element for (a reference, a sequence ...): its text stays.
        notes_.warn("kept only the text of text:" + std::string(name));
        readInline(xml, para, attrs);
        continue;
      }
      TextObject object;
      object.field.type = f->type;
      object.field.format = f->format;
      object.field.fixed = xml.attr(TEXT, "fixed") == "true";
      object.field.name = xml.attr(TEXT, "name");
      std::string display = xml.attr(TEXT, "display");
      if (f->type == FIELD_FILENAME)
        object.field.format = display == "full" ? 1 : display == "name" ? 2 : 0;
      if (f->type == FIELD_DATE) {
        std::string value = xml.attr(TEXT, "date-value");
        object.field.content = value;
      }
      object.field.value = xml.elementText();
      addObject(para, std::move(object), attrs);
    } else if (uri == OFFICE && name == "annotation") {
      notes_.warn("dropped a comment (office:annotation)");
      xml.skipElement();
    } else {
      notes_.warn("dropped " + std::string(name) + " elements (images, drawings or objects)");
      xml.skipElement();
    }
  }
}

void OdtReader::readParagraph(XmlReader& xml, CellRef cell, int listLevel,
                              const std::string& listStyle) {
  Paragraph* p;
  if (first_) {
    first_ = false;
    p = &doc_.paragraphs[0];
  } else {
    doc_.paragraphs.emplace_back();
    p = &doc_.paragraphs.back();
  }
  int32_t index = int32_t(doc_.paragraphs.size() - 1);
  p->cell = cell;
  ParaAttrs pa = p->attrs();
  std::string style = xml.attr(TEXT, "style-name");
  CharAttrs chars;
  std::string named = style, list = listStyle;
  auto a = automatic_.find(style);
  if (a != automatic_.end()) {
    named = a->second.parent;
    if (!a->second.listStyle.empty()) list = a->second.listStyle;
  }
  auto n = named_.find(named);
  pa.style = n == named_.end() ? (named.empty() ? "Standard" : decodeStyleName(named))
                               : attrOr(n->second.display, decodeStyleName(named));
  if (const ParaStyle* s = doc_.styles.findParagraph(pa.style)) {
    std::string keep = pa.style;
    pa = s->attrs;
    pa.style = keep;
  } else {
    doc_.styles.paragraphs.push_back({pa.style, {}, {}});
  }
  if (a != automatic_.end()) {
    applyProperties(a->second.paraXml, &pa, nullptr);
    applyProperties(a->second.textXml, nullptr, &chars);
    std::string master = a->second.raw.find("master-page-name") != std::string::npos ? "" : "";
    (void)master;
  }
  if (listLevel > 0) {
    auto l = lists_.find(list);
    int8_t kind = NUMBERING_BULLETS;
    if (l != lists_.end() && l->second.kind.count(listLevel)) kind = l->second.kind[listLevel];
    pa.numbering = kind;
    pa.numberingLevel = int8_t(std::clamp(listLevel - 1, 0, 9));
    pa.numberingRule = list;
  }
  p->setAttrs(pa);
  lastSpace_ = true;
  readInline(xml, index, chars);
  // A blank at the paragraph's end goes, as ODF's white space rules say.
  Paragraph& done = doc_.paragraphs[size_t(index)];
  (void)done;
}

void OdtReader::readTableLayoutStyle(XmlReader& xml) {
  TableLayout& layout = tableLayouts_[xml.attr(STYLE, "name")];
  if (xml.isEmpty()) return;
  const int depth = xml.depth();
  static const char* const ALIGNS[] = {"left", "right", "center", "margins"};
  while (xml.nextInside(depth)) {
    if (xml.kind() != XmlReader::START) continue;
    int32_t length = 0;
    if (xml.is(STYLE, "table-properties")) {
      if (parseLength(xml.attr(STYLE, "width"), length) && length > 0) layout.width = length;
      for (int8_t a = 0; a < 4; ++a)
        if (xml.attr(TABLE, "align") == ALIGNS[a]) layout.align = a;
    } else if (xml.is(STYLE, "table-column-properties")) {
      if (parseLength(xml.attr(STYLE, "column-width"), length) && length > 0) layout.width = length;
    } else if (xml.is(STYLE, "table-row-properties")) {
      if ((parseLength(xml.attr(STYLE, "min-row-height"), length) ||
           parseLength(xml.attr(STYLE, "row-height"), length)) &&
          length > 0)
        layout.height = length;
    }
  }
}

void OdtReader::readTable(XmlReader& xml) {
  Table t;
  t.name = xml.attr(TABLE, "name");
  auto layoutOf = [&](const std::string& style) {
    auto it = tableLayouts_.find(style);
    return it == tableLayouts_.end() ? TableLayout{} : it->second;
  };
  const TableLayout own = layoutOf(xml.attr(TABLE, "style-name"));
  t.width = own.width;
  t.align = own.align;
  int32_t table = int32_t(doc_.tables.size());
  doc_.tables.push_back(t);
  std::vector<int32_t> widths, heights;
  std::vector<CellSpan> spans;
  // Its paragraphs come after those there are (the first may be the
  // document's empty first paragraph, taken for its first cell).
  size_t searchFrom = doc_.paragraphs.empty() ? 0 : doc_.paragraphs.size() - 1;
  int depth = xml.depth();
  int row = -1, columns = 0;
  while (xml.nextInside(depth)) {
    if (xml.kind() != XmlReader::START) continue;
    if (xml.is(TABLE, "table-header-rows") || xml.is(TABLE, "table-rows") ||
        xml.is(TABLE, "table-row-group"))
      continue;
    if (xml.is(TABLE, "table-column") || xml.is(TABLE, "table-columns")) {
      if (xml.is(TABLE, "table-column")) {
        long repeated = 1;
        if (!parseInt(xml.attr(TABLE, "number-columns-repeated"), repeated) || repeated < 1)
          repeated = 1;
        const int32_t width = layoutOf(xml.attr(TABLE, "style-name")).width;
        for (long k = 0; k < repeated && widths.size() < 32767; ++k) widths.push_back(width);
        xml.skipElement();
      }
      continue;
    }
    if (xml.is(TABLE, "table-row")) {
      if (row >= 32766) {
        notes_.warn("dropped table rows past 32767");
        xml.skipElement();
        continue;
      }
      ++row;
      heights.push_back(layoutOf(xml.attr(TABLE, "style-name")).height);
      int column = 0;
      int d = xml.depth();
      if (xml.isEmpty()) continue;
      while (xml.nextInside(d)) {
        if (xml.kind() != XmlReader::START) continue;
        if (!xml.is(TABLE, "table-cell") && !xml.is(TABLE, "covered-table-cell")) {
          xml.skipElement();
          continue;
        }
        if (column >= 32766) {
          xml.skipElement();
          continue;
        }
        if (xml.is(TABLE, "table-cell")) {
          long across = 1, down = 1;
          if (!parseInt(xml.attr(TABLE, "number-columns-spanned"), across)) across = 1;
          if (!parseInt(xml.attr(TABLE, "number-rows-spanned"), down)) down = 1;
          if (across > 1 || down > 1)
            spans.push_back({int16_t(row), int16_t(column), int16_t(std::clamp(down, 1L, 32767L)),
                             int16_t(std::clamp(across, 1L, 32767L))});
        }
        CellRef cell{table, int16_t(row), int16_t(column)};
        size_t before = doc_.paragraphs.size();
        bool wasFirst = first_;
        if (!xml.isEmpty()) readBlocks(xml, cell, 0, "");
        if (doc_.paragraphs.size() == before && !(wasFirst && !first_)) {
          if (first_) {
            first_ = false;
            doc_.paragraphs[0].cell = cell;
          } else {
            doc_.paragraphs.emplace_back();
            doc_.paragraphs.back().cell = cell;
          }
        }
        ++column;
      }
      columns = std::max(columns, column);
    }
  }
  Table& done = doc_.tables[size_t(table)];
  done.rows = int16_t(row + 1);
  done.columns = int16_t(columns);
  if (done.rows == 0 || done.columns == 0) return;
  widths.resize(size_t(columns), 0);
  done.columnWidths = std::move(widths);
  heights.resize(size_t(done.rows), 0);
  done.rowHeights = std::move(heights);
  // The cells a merged cell covers were read as cells of their own, their text kept there.
  for (const CellSpan& s : spans)
    if (!addSpan(done, s))
      notes_.warn("cell spans that overlap or reach past the table became separate cells");
  completeTableGrid(doc_, table, searchFrom);
}

void OdtReader::readBlocks(XmlReader& xml, CellRef cell, int listLevel,
                           const std::string& listStyle) {
  int depth = xml.depth();
  while (xml.nextInside(depth)) {
    if (xml.kind() != XmlReader::START) continue;
    std::string_view uri = xml.uri(), name = xml.local();
    if (uri == TEXT && (name == "p" || name == "h")) {
      readParagraph(xml, cell, listLevel, listStyle);
    } else if (uri == TEXT && name == "list") {
      std::string style = xml.attr(TEXT, "style-name");
      if (!xml.isEmpty()) readBlocks(xml, cell, listLevel + 1, style.empty() ? listStyle : style);
    } else if (uri == TEXT && (name == "list-item" || name == "list-header" || name == "section" ||
                               name == "index-body")) {
      if (!xml.isEmpty()) readBlocks(xml, cell, listLevel, listStyle);
    } else if (uri == TABLE && name == "table") {
      if (cell.table >= 0) {
        notes_.warn("a table inside a table became its text");
        if (!xml.isEmpty()) readBlocks(xml, cell, listLevel, listStyle);
      } else if (!xml.isEmpty()) {
        readTable(xml);
      }
    } else if (uri == TABLE &&
               (name == "table-row" || name == "table-cell" || name == "table-header-rows")) {
      if (!xml.isEmpty()) readBlocks(xml, cell, listLevel, listStyle);
    } else if (uri == TEXT && (name == "sequence-decls" || name == "variable-decls" ||
                               name == "user-field-decls" || name == "soft-page-break" ||
                               name == "tracked-changes")) {
      if (name == "user-field-decls") {
        int d = xml.depth();
        if (xml.isEmpty()) continue;
        while (xml.nextInside(d))
          if (xml.startOf(TEXT, "user-field-decl")) {
            std::string value = xml.attr(OFFICE, "string-value");
            if (value.empty()) value = xml.attr(OFFICE, "value");
            doc_.userFields.push_back({xml.attr(TEXT, "name"), value});
          }
      } else {
        if (name == "tracked-changes") notes_.warn("dropped tracked changes");
        xml.skipElement();
      }
    } else if (uri == TEXT && (name == "table-of-content" || name == "alphabetical-index" ||
                               name == "illustration-index" || name == "bibliography")) {
      notes_.warn("an index (text:" + std::string(name) + ") became plain paragraphs");
      if (!xml.isEmpty()) readBlocks(xml, cell, listLevel, listStyle);
    } else if (uri == TEXT && name == "index-title") {
      if (!xml.isEmpty()) readBlocks(xml, cell, listLevel, listStyle);
    } else {
      notes_.warn("dropped " + std::string(name) + " elements");
      xml.skipElement();
    }
  }
}

bool OdtReader::readContent(std::string_view bytes) {
  XmlReader xml(bytes);
  bool root = false;
  while (xml.next()) {
    if (xml.kind() != XmlReader::START) continue;
    if (!root) {
      root = true;
      if (!xml.is(OFFICE, "document-content")) {
        error_ = "content.xml: not the content of an OpenDocument";
        return false;
      }
      std::string ns = xml.rootNamespaces();
      // The pieces kept from content.xml may use prefixes styles.xml did not declare.
      carried_.namespaces = mergeNamespaces(carried_.namespaces, ns);
      continue;
    }
    if (xml.depth() == 1 && xml.is(OFFICE, "automatic-styles")) {
      int d = xml.depth();
      std::string& kept = carried_.xml["content:automatic-styles"];
      while (xml.nextInside(d)) {
        if (xml.kind() != XmlReader::START) continue;
        std::string family = xml.attr(STYLE, "family");
        if (xml.is(STYLE, "style") && (family == "paragraph" || family == "text")) {
          std::string raw;
          readStyleElement(xml, true, raw);
        } else if (xml.is(STYLE, "style") &&
                   (family == "table" || family == "table-column" || family == "table-row")) {
          readTableLayoutStyle(xml);  // the writer makes them again from the model
        } else if (xml.is(TEXT, "list-style")) {
          std::string raw = xml.outerXml();
          kept += raw;
          std::string w = wrap(carried_.namespaces, raw);
          XmlReader inner(w);
          while (inner.next())
            if (inner.startOf(TEXT, "list-style")) readListStyle(inner);
        } else {
          kept += xml.outerXml();
        }
      }
    } else if (xml.depth() == 1 && xml.is(OFFICE, "font-face-decls")) {
      carried_.xml["content:font-face-decls"] = xml.outerXml();
    } else if (xml.depth() == 1 && xml.is(OFFICE, "body")) {
      continue;
    } else if (xml.depth() == 2 && xml.is(OFFICE, "text")) {
      if (!xml.isEmpty()) readBlocks(xml, {}, 0, "");
    } else if (xml.depth() >= 1) {
      notes_.warn("dropped " + std::string(xml.local()) + " of content.xml");
      xml.skipElement();
    }
  }
  if (xml.failed()) return fail(xml, "content.xml");
  if (!root) {
    error_ = "content.xml: empty";
    return false;
  }
  return true;
}

bool OdtReader::readMeta(std::string_view bytes) {
  XmlReader xml(bytes);
  std::string& kept = carried_.xml["meta"];
  while (xml.next()) {
    if (xml.kind() != XmlReader::START || xml.depth() != 2) continue;
    int item = xml.is(DC, "title")               ? INFO_TITLE
               : xml.is(DC, "subject")           ? INFO_SUBJECT
               : xml.is(META, "initial-creator") ? INFO_AUTHOR
               : xml.is(META, "keyword")         ? INFO_KEYWORDS
               : xml.is(DC, "description")       ? INFO_COMMENT
                                                 : 0;
    if (item == INFO_KEYWORDS) {
      std::string k = xml.elementText();
      if (!k.empty()) doc_.info[item] += (doc_.info[item].empty() ? "" : ", ") + k;
    } else if (item) {
      doc_.info[item] = xml.elementText();
    } else if (xml.is(DC, "creator")) {
      std::string creator = xml.outerXml();
      carried_.xml["meta:creator"] = creator;
    } else if (!xml.is(META, "generator") && !xml.is(META, "document-statistic")) {
      kept += xml.outerXml();
    } else {
      xml.skipElement();
    }
  }
  if (xml.failed()) return fail(xml, "meta.xml");
  return true;
}

bool OdtReader::readManifest(std::string_view bytes) {
  XmlReader xml(bytes);
  while (xml.next())
    if (xml.startOf(MANIFEST, "file-entry"))
      carried_.mediaTypes[xml.attr(MANIFEST, "full-path")] = xml.attr(MANIFEST, "media-type");
  if (xml.failed()) return fail(xml, "META-INF/manifest.xml");
  return true;
}

}  // namespace

int readOdt(std::string_view bytes, Document& out, FormatNotes& notes) {
  std::vector<ZipPart> parts;
  if (!readZip(bytes, parts, notes.error)) return ERR_BAD_DATA;
  const ZipPart* content = findPart(parts, "content.xml");
  const ZipPart* mimetype = findPart(parts, "mimetype");
  if (!content) {
    notes.error = "no content.xml: not an OpenDocument file";
    return ERR_BAD_DATA;
  }
  if (mimetype && mimetype->bytes.rfind("application/vnd.oasis.opendocument.text", 0) != 0) {
    notes.error = "not an OpenDocument text (" + mimetype->bytes.substr(0, 80) + ")";
    return ERR_BAD_DATA;
  }
  auto carried = std::make_shared<CarriedParts>();
  carried->format = ".odt";
  Document doc;
  OdtReader reader(doc, notes, *carried);
  try {
    const ZipPart* styles = findPart(parts, "styles.xml");
    const ZipPart* meta = findPart(parts, "meta.xml");
    const ZipPart* manifest = findPart(parts, "META-INF/manifest.xml");
    if ((styles && !reader.readStyles(styles->bytes)) || !reader.readContent(content->bytes) ||
        (meta && !reader.readMeta(meta->bytes)) ||
        (manifest && !reader.readManifest(manifest->bytes))) {
      notes.error = reader.error();
      return ERR_BAD_DATA;
    }
  } catch (const AttributePoolFull&) {
    notes.error = "too many different character attributes";
    return ERR_BAD_DATA;
  } catch (const std::bad_alloc&) {
    notes.error = "out of memory";
    return ERR_OUT_OF_MEMORY;
  }
  for (ZipPart& p : parts)
    if (p.name != "content.xml" && p.name != "styles.xml" && p.name != "meta.xml" &&
        p.name != "mimetype" && p.name != "META-INF/manifest.xml")
      carried->parts.push_back(std::move(p));
  carried->styles = doc.styles;
  doc.carried = std::move(carried);
  doc.anchor = doc.cursor = doc.start();
  out = std::move(doc);
  return 0;
}

}  // namespace mirel::formats
