// OpenDocument Text out: content.xml, styles.xml and meta.xml made from the
// model; the parts and pieces the reader kept go back in place unchanged,
// and a named style that did not change is written as it was read.
#include <algorithm>
#include <map>

#include "common/error_codes.h"
#include "host/document/text.h"
#include "host/formats/carried_parts.h"
#include "host/formats/format.h"
#include "host/formats/measures.h"
#include "host/formats/odf_names.h"
#include "host/formats/odf_properties.h"
#include "host/formats/paragraph_walk.h"
#include "host/formats/part_pieces.h"

namespace mirel::formats {

using namespace document;
using namespace odf;

namespace {

// Compares two attribute sets except for the six fields copied here. It takes a by value,
// overwrites those fields with b's and then uses ==, so a field added to ParaAttrs counts as a
// difference until it is listed here too. Callers must look at page style themselves; numbering is
// written as lists by content().
bool sameStyleAttrs(ParaAttrs a, ParaAttrs b) {
  a.style = b.style;
  a.numbering = b.numbering;
  a.numberingLevel = b.numberingLevel;
  a.noNumber = b.noNumber;
  a.numberingRule = b.numberingRule;
  a.pageStyle = b.pageStyle;
  return a == b;
}

// Gives a pointer into styles, or null when no style has the name. The pointer is good only while
// that vector is left unchanged.
const ParaStyle* findParaStyle(const Styles& styles, const std::string& name) {
  for (const ParaStyle& s : styles.paragraphs)
    if (s.name == name) return &s;
  return nullptr;
}

// Accepts exactly one digit from 1 to 9 after "Heading ": "Heading 3" gives 3, while "Heading 0",
// "Heading 10" (ten characters) and other names give 0, which callers read as "not a heading".
int headingLevel(const std::string& style) {
  if (style.rfind("Heading ", 0) == 0 && style.size() == 9 && style[8] >= '1' && style[8] <= '9')
    return style[8] - '0';
  return 0;
}

// Builds the XML parts of one document. content() walks the paragraphs in order, sends table
// paragraphs through table() and the rest through paragraph(), and both collect automatic styles
// in autoXml_ as they go. The styles are put into the head only once the body is complete. It is
// meant for a single run per document, since bookmarks, notes and styles add up in the members. It
// holds a reference to the document and a pointer to the carried parts, so the document must
// outlive it.
class OdtWriter {
 public:
  OdtWriter(const Document& doc)
      : doc_(doc),
        carried_(doc.carried && doc.carried->format == ".odt" ? doc.carried.get() : nullptr) {}

  // content.xml, in pieces (views into the writer).
  std::vector<std::string_view> content();
  std::string styles();
  std::string meta();
  std::string manifest();

 private:
  // Returns "" both when nothing was carried and when the key is missing, so the result can be
  // appended without a check. A caller that must tell kept text from none tests for empty.
  std::string kept(const std::string& key) const {
    if (!carried_) return "";
    auto it = carried_->xml.find(key);
    return it == carried_->xml.end() ? "" : it->second;
  }
  std::string namespaces() const {
    return mergeNamespaces(DECLARATIONS, carried_ ? carried_->namespaces : "");
  }
  std::string paragraphStyle(const Paragraph& p);
  std::string textStyle(const CharAttrs& a);
  void paragraph(std::string& out, int32_t index);
  // Into the body, the table whose first paragraph is `first`; returns the
  // paragraph after it.
  size_t table(size_t first);
  std::string tableLayoutStyle(const std::string& name, const char* family,
                               const std::string& properties);
  void runs(std::string& out, int32_t index);
  void object(std::string& out, const TextObject& o);
  void plain(std::string& out, std::string_view utf8) { plain(out, fromUtf8(utf8)); }
  void plain(std::string& out, std::u32string_view text);
  // Carried from one plain() call to the next, so that a space at the end of one run and one at
  // the start of the next are seen as neighbours. Whoever opens a new text:p or text:h must set it
  // to true first.
  bool afterSpace_ = true;  // a space here would collapse: write text:s

  const Document& doc_;
  // Null unless the document was read from an .odt file; pieces kept from another format would not
  // fit here.
  const CarriedParts* carried_;
  // Shared by paragraph and text styles. The definition holds the family, so the two cannot match
  // each other, and the number in a name is the map's size plus one across both: MP1, MT2, MP3.
  std::map<std::string, std::string> autoStyles_;  // definition -> name
  std::string autoXml_;
  BookmarkPlaces bookmarks_;
  std::u32string codes_;  // the stretch being written
  int notes_ = 0;
  PartPieces body_;                        // content.xml's body
  // Members rather than locals because content() returns views into them.
  std::string contentHead_, contentTail_;  // what comes before and after it
};

// Names the style a paragraph refers to. When nothing differs from the named style, that style is
// used directly; otherwise an automatic style is made with the named one as its parent, holding
// only the differences. The name comes back unescaped, and paragraph() escapes it.
std::string OdtWriter::paragraphStyle(const Paragraph& p) {
  const ParaStyle* named = findParaStyle(doc_.styles, p.attrs().style);
  ParaAttrs base = named ? named->attrs : ParaAttrs{};
  // The page style needs its own test because sameStyleAttrs() ignores it. A paragraph that
  // differs in nothing else still needs an automatic style to carry the master page name.
  if (sameStyleAttrs(p.attrs(), base) && p.attrs().pageStyle.empty())
    return encodeStyleName(p.attrs().style);
  std::string props = paragraphProperties(p.attrs(), base);
  // def starts after the style:name attribute and stops before the closing tag, so the same string
  // serves as the lookup key and as the body of the element. Two paragraphs with equal
  // differences, parent and page style therefore share one MP name.
  std::string def = " style:family=\"paragraph\" style:parent-style-name=\"" +
                    escaped(encodeStyleName(p.attrs().style)) + "\"";
  if (!p.attrs().pageStyle.empty())
    def += " style:master-page-name=\"" + escaped(encodeStyleName(p.attrs().pageStyle)) + "\"";
  def += ">" + props;
  auto it = autoStyles_.find(def);
  if (it != autoStyles_.end()) return it->second;
  std::string name = "MP" + std::to_string(autoStyles_.size() + 1);
  autoStyles_[def] = name;
  autoXml_ += "<style:style style:name=\"" + name + "\"" + def + "</style:style>";
  return name;
}

// Works like paragraphStyle(), but measures against default CharAttrs and sets no parent. An empty
// result means that no automatic style is needed, and runs() then writes no span for it.
std::string OdtWriter::textStyle(const CharAttrs& a) {
  CharAttrs base;
  std::string props = textProperties(a, base);
  if (props.empty()) return "";
  std::string def = " style:family=\"text\">" + props;
  auto it = autoStyles_.find(def);
  if (it != autoStyles_.end()) return it->second;
  std::string name = "MT" + std::to_string(autoStyles_.size() + 1);
  autoStyles_[def] = name;
  autoXml_ += "<style:style style:name=\"" + name + "\"" + def + "</style:style>";
  return name;
}

// Adds a style to autoXml_ and returns the attribute that refers to it, with its leading space,
// ready to go inside an opening tag. Nothing is looked up for reuse, so the caller must pass a
// name not used before. properties goes in as it is and must already be valid attribute text.
std::string OdtWriter::tableLayoutStyle(const std::string& name, const char* family,
                                        const std::string& properties) {
  autoXml_ += "<style:style style:name=\"" + escaped(name) + "\" style:family=\"" + family +
              "\"><style:" + family + "-properties " + properties + "/></style:style>";
  return " table:style-name=\"" + escaped(name) + "\"";
}

size_t OdtWriter::table(size_t first) {
  // This reference, like body in content(), is used again after body_.settle(), so text() has to
  // go on naming the same string. Keep no offsets into it across a settle.
  std::string& out = body_.text();
  const int32_t index = doc_.paragraphs[first].cell.table;
  const Table& t = doc_.tables[size_t(index)];
  // Column and row styles are built on this prefix, which keeps them apart between tables: table
  // index 0 gives MLtable1, MLtable1.C1 and MLtable1.R1.
  const std::string prefix = "MLtable" + std::to_string(index + 1);
  static const char* const ALIGNS[] = {"left", "right", "center", "margins"};
  std::string style;
  // Alignment 0 with a width still writes "left"; with neither set, the table gets no style at
  // all. The mask keeps the index within the four names.
  if (t.width || t.align)
    style = tableLayoutStyle(prefix, "table",
                             (t.width ? "style:width=\"" + formatLength(t.width) + "\" " : "") +
                                 "table:align=\"" + ALIGNS[t.align & 3] + "\"");
  out += "<table:table table:name=\"" + escaped(t.name) + "\"" + style + ">";
  bool widths = false;
  for (int c = 0; c < t.columns; ++c) widths = widths || t.columnWidth(c) > 0;
  // Without widths, one repeated element stands for all the columns, at least one even if the
  // table has none. As soon as one column has a width, each gets its own element, so that a width
  // stays at its column's position.
  if (!widths) {
    out += "<table:table-column table:number-columns-repeated=\"" +
           std::to_string(std::max<int>(1, t.columns)) + "\"/>\n";
  } else {
    for (int c = 0; c < t.columns; ++c) {
      std::string column;
      if (t.columnWidth(c) > 0)
        column = tableLayoutStyle(prefix + ".C" + std::to_string(c + 1), "table-column",
                                  "style:column-width=\"" + formatLength(t.columnWidth(c)) + "\"");
      out += "<table:table-column" + column + "/>";
    }
    out += "\n";
  }
  // One cursor runs through the whole table, so the paragraphs must be stored by row and then by
  // column. A cell that has none at the cursor comes out as an empty element.
  size_t i = first;
  for (int r = 0; r < t.rows; ++r) {
    if (r == 0) out += "<table:table-header-rows>";
    std::string height;
    if (t.rowHeight(r) > 0)
      height = tableLayoutStyle(prefix + ".R" + std::to_string(r + 1), "table-row",
                                "style:min-row-height=\"" + formatLength(t.rowHeight(r)) + "\"");
    out += "<table:table-row" + height + ">";
    for (int c = 0; c < t.columns; ++c) {
      const CellSpan* span = t.spanAt(r, c);
      // A span is reported for each cell it touches, and the cell is covered when the span starts
      // elsewhere. With a span from row 0, column 0 over two columns, cell (0,0) gets
      // number-columns-spanned="2" and cell (0,1) becomes a covered-table-cell.
      const bool covered = span && (span->row != r || span->column != c);
      std::string cell = covered ? "table:covered-table-cell" : "table:table-cell";
      out += "<" + cell;
      if (!covered) out += " office:value-type=\"string\"";
      if (span && !covered) {
        if (span->columns > 1)
          out += " table:number-columns-spanned=\"" + std::to_string(span->columns) + "\"";
        if (span->rows > 1)
          out += " table:number-rows-spanned=\"" + std::to_string(span->rows) + "\"";
      }
      out += ">";
      // A covered cell's paragraphs go with it: the format keeps them there.
      for (; i < doc_.paragraphs.size() && doc_.paragraphs[i].cell.table == index &&
             doc_.paragraphs[i].cell.row == r && doc_.paragraphs[i].cell.column == c;
           ++i)
        paragraph(out, int32_t(i));
      out += "</" + cell + ">";
    }
    out += "</table:table-row>\n";
    if (r == 0) out += "</table:table-header-rows>";
    body_.settle();
  }
  out += "</table:table>\n";
  while (i < doc_.paragraphs.size() && doc_.paragraphs[i].cell.table == index) ++i;
  return i;
}

// Text with ODF's white space kept: runs of spaces as text:s, tabs, line breaks.
void OdtWriter::plain(std::string& out, std::u32string_view text) {
  // Readers collapse a run of spaces to one and drop those at the start of a paragraph. The first
  // space after other text is thus written plainly and each further one as text:s: "a", three
  // spaces, "b" gives one plain space and two text:s. At a paragraph's start or after a line
  // break, even the first becomes text:s.
  for (char32_t c : text) {
    bool collapses = afterSpace_;
    afterSpace_ = c == ' ';
    if (c == '\t') {
      out += "<text:tab/>";
    } else if (c == '\n' || c == LINE_BREAK) {
      out += "<text:line-break/>";
      afterSpace_ = true;
    } else if (c == ' ' && collapses) {
      out += "<text:s/>";
    } else {
      appendEscapedCode(out, c);
    }
  }
}

// Appends a footnote or a field to the run being built. Field values go through plain(), so they
// share the white space state of the text around them.
void OdtWriter::object(std::string& out, const TextObject& o) {
  if (o.kind == TextObject::FOOTNOTE) {
    ++notes_;
    out += "<text:note text:id=\"ftn" + std::to_string(notes_) +
           "\" text:note-class=\"footnote\"><text:note-citation>" + std::to_string(notes_) +
           "</text:note-citation><text:note-body>";
    size_t start = 0;
    // Each line of the note becomes its own paragraph. The loop tests at the end, so an empty note
    // still gets one empty paragraph, and "a\n" gives two, the second empty.
    do {
      size_t end = o.footnote.find('\n', start);
      std::string line =
          o.footnote.substr(start, end == std::string::npos ? std::string::npos : end - start);
      out += "<text:p text:style-name=\"Footnote\">";
      // The note's paragraphs sit in the middle of the outer text. They start with fresh white
      // space state, and the outer state is put back so that text after the note goes on as if the
      // note were not there.
      bool outer = afterSpace_;
      afterSpace_ = true;
      plain(out, line);
      afterSpace_ = outer;
      out += "</text:p>";
      start = end == std::string::npos ? end : end + 1;
    } while (start != std::string::npos);
    out += "</text:note-body></text:note>";
    return;
  }
  const Field& f = o.field;
  std::string element, attrs;
  switch (f.type) {
    case FIELD_DATE:
      element = "text:date";
      if (!f.content.empty()) attrs += " text:date-value=\"" + escaped(f.content) + "\"";
      break;
    case FIELD_TIME:
      element = "text:time";
      break;
    case FIELD_PAGENUMBER:
      element = "text:page-number";
      attrs = " text:select-page=\"current\"";
      break;
    case FIELD_FILENAME:
      element = "text:file-name";
      attrs = f.format == 1   ? " text:display=\"full\""
              : f.format == 2 ? " text:display=\"name\""
                              : " text:display=\"name-and-extension\"";
      break;
    case FIELD_USER:
      element = "text:user-field-get";
      attrs = " text:name=\"" + escaped(f.name) + "\"";
      break;
    case FIELD_AUTHOR:
      element = "text:author-name";
      break;
    case FIELD_DOCINFO: {
      // Indexed by the field's format starting at 1, with an unused first entry. INFO_COUNT must
      // not exceed 5 unless this table grows with it. A format outside the range leaves element
      // empty, and the value is written as text below.
      static const char* const NAMES[] = {"",
                                          "text:title",
                                          "text:subject",
                                          "text:initial-creator",
                                          "text:keywords",
                                          "text:description"};
      element = f.format >= 1 && f.format <= INFO_COUNT ? NAMES[f.format] : "";
      break;
    }
    case FIELD_DOCSTAT: {
      static const char* const NAMES[] = {"text:page-count", "text:paragraph-count",
                                          "text:word-count", "text:character-count"};
      element = f.format >= 0 && f.format <= 3 ? NAMES[f.format] : "";
      break;
    }
    default:
      break;
  }
  if (element.empty()) {
    plain(out, f.value);  // a field ODF has no element for keeps its value as text
    return;
  }
  if (f.fixed) attrs += " text:fixed=\"true\"";
  out += "<" + element + attrs + ">";
  plain(out, f.value);
  out += "</" + element + ">";
}

// Writes a paragraph's content. walkParagraph() calls back for bookmarks, which go straight to
// out, and for stretches of equal attributes, each built in a string of its own so that spans and
// a link can be wrapped around it when it is done.
void OdtWriter::runs(std::string& out, int32_t index) {
  const Paragraph& p = doc_.paragraphs[size_t(index)];
  auto bookmark = [&](const std::string& name) {
    out += "<text:bookmark text:name=\"" + escaped(name) + "\"/>";
  };
  auto stretch = [&](int32_t from, int32_t to, uint16_t attrs) {
    const CharAttrs& a = doc_.attrPool[attrs];
    std::string run;
    // Spaces at a run's edges are kept by text:s only inside the run, so a
    // run that starts with a space after another run is still written as
    // text:s: plain() treats the run's first space so.
    walkStretch(
        p, from, to, codes_, [&](std::u32string_view text) { plain(run, text); },
        [&](int32_t at) {
          // An object index outside the pool is skipped, and nothing is written for it.
          if (at >= 0 && size_t(at) < doc_.objects.size()) object(run, doc_.objects[size_t(at)]);
        });
    std::string style = textStyle(a);
    std::string charStyle = a.style.empty() ? "" : encodeStyleName(a.style);
    // With only one of the two styles, one span is enough. With both, the character style's span
    // goes inside, the automatic one around it, and a link outside both: text:a, then MT2, then
    // the character style, then the text.
    if (!charStyle.empty() && style.empty())
      style = charStyle;
    else if (!charStyle.empty())
      run = "<text:span text:style-name=\"" + escaped(charStyle) + "\">" + run + "</text:span>";
    if (!style.empty())
      run = "<text:span text:style-name=\"" + escaped(style) + "\">" + run + "</text:span>";
    if (!a.link.empty())
      run = "<text:a xlink:type=\"simple\" xlink:href=\"" + escaped(a.link) + "\">" + run +
            "</text:a>";
    out += run;
  };
  walkParagraph(p, index, bookmarks_, bookmark, stretch);
}

void OdtWriter::paragraph(std::string& out, int32_t index) {
  const Paragraph& p = doc_.paragraphs[size_t(index)];
  std::string style = escaped(paragraphStyle(p));
  int level = headingLevel(p.attrs().style);
  // Headings inside tables are written as plain text:p, though they keep their style. The test for
  // the closing tag below must stay the same as this one, or the tags will not match.
  if (level && p.cell.table < 0)
    out += "<text:h text:style-name=\"" + style + "\" text:outline-level=\"" +
           std::to_string(level) + "\">";
  else
    out += "<text:p text:style-name=\"" + style + "\">";
  afterSpace_ = true;
  runs(out, index);
  out += level && p.cell.table < 0 ? "</text:h>\n" : "</text:p>\n";
}

std::vector<std::string_view> OdtWriter::content() {
  // Has to be filled before the first paragraph is written, because runs() looks bookmarks up by
  // paragraph index.
  for (const auto& [name, pos] : doc_.bookmarks)
    bookmarks_.insert({pos.paragraph, {pos.offset, name}});
  std::string& body = body_.text();
  if (!doc_.userFields.empty()) {
    body += "<text:user-field-decls>";
    for (const UserField& u : doc_.userFields)
      body += "<text:user-field-decl office:value-type=\"string\" office:string-value=\"" +
              escaped(u.value) + "\" text:name=\"" + escaped(u.name) + "\"/>";
    body += "</text:user-field-decls>\n";
  }
  // The number of list levels now open; each has an open list item too. A paragraph at level 0
  // wants 1. For levels 0, 1, 0, the first opens a list, the second nests one in the open item,
  // and the third closes the nested list and starts a new item in the outer one.
  int openLists = 0;
  auto closeLists = [&](int to) {
    for (; openLists > to; --openLists) body += "</text:list-item></text:list>\n";
  };
  for (size_t i = 0; i < doc_.paragraphs.size();) {
    const Paragraph& p = doc_.paragraphs[i];
    if (p.cell.table >= 0) {
      closeLists(0);
      i = table(i);
      continue;
    }
    if (p.attrs().numbering != NUMBERING_NONE) {
      int want = p.attrs().numberingLevel + 1;
      // Looking at paragraph i - 1 is in range, as an open list means the paragraph before was
      // numbered: tables and unnumbered paragraphs close all lists. Only level 0 compares rules; a
      // deeper paragraph stays in the open list whatever its rule.
      bool sameList = openLists > 0 && (want > 1 || doc_.paragraphs[i - 1].attrs().numberingRule ==
                                                        p.attrs().numberingRule);
      if (!sameList) closeLists(0);
      // The item at the wanted level is ended here and a new one begun. When the paragraph goes
      // deeper instead, the item stays open, because the nested list has to sit inside it.
      if (openLists >= want) {
        closeLists(want);
        body += "</text:list-item><text:list-item>";
      }
      // A paragraph that starts deep opens each level on the way: level 2 with no list open writes
      // three lists, one in another. Only the outermost names a style; the nested ones take it
      // from there.
      while (openLists < want) {
        std::string rule = p.attrs().numberingRule;
        // A rule's name is usable only if its list style came with the carried parts. Otherwise
        // the list falls back on one of the two styles defined in the head below.
        bool known = carried_ && std::find(carried_->listStyles.begin(), carried_->listStyles.end(),
                                           rule) != carried_->listStyles.end();
        if (!known) rule = p.attrs().numbering == NUMBERING_NUMBERS ? "MLnumbers" : "MLbullets";
        body += openLists == 0
                    ? "<text:list text:style-name=\"" + escaped(rule) + "\"><text:list-item>"
                    : "<text:list><text:list-item>";
        ++openLists;
      }
    } else {
      closeLists(0);
    }
    paragraph(body, int32_t(i));
    body_.settle();
    ++i;
  }
  closeLists(0);
  // The head is made last because autoXml_ is complete only after the whole body has been written.
  std::string& out = contentHead_;
  out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-content" + namespaces() +
        " office:version=\"1.2\">";
  out += kept("content:font-face-decls");
  out += "<office:automatic-styles>" + kept("content:automatic-styles");
  for (int numbers = 0; numbers < 2; ++numbers) {
    out += std::string("<text:list-style style:name=\"") + (numbers ? "MLnumbers" : "MLbullets") +
           "\">";
    for (int level = 1; level <= 10; ++level) {
      // The indent grows by 635 per level, from 635 * 2 = 1270 at level 1 to 635 * 11 = 6985 at
      // level 10.
      std::string indent = formatLength(635 * (level + 1));
      out += numbers ? "<text:list-level-style-number text:level=\"" + std::to_string(level) +
                           "\" style:num-format=\"1\" style:num-suffix=\".\">"
                     : "<text:list-level-style-bullet text:level=\"" + std::to_string(level) +
                           "\" text:bullet-char=\"\xE2\x80\xA2\">";
      out +=
          "<style:list-level-properties "
          "text:list-level-position-and-space-mode=\"label-alignment\">"
          "<style:list-level-label-alignment text:label-followed-by=\"listtab\" "
          "text:list-tab-stop-position=\"" +
          indent + "\" fo:text-indent=\"-0.635cm\" fo:margin-left=\"" + indent +
          "\"/></style:list-level-properties>";
      out += numbers ? "</text:list-level-style-number>" : "</text:list-level-style-bullet>";
    }
    out += "</text:list-style>";
  }
  out += autoXml_ + "</office:automatic-styles>\n<office:body><office:text>\n";
  contentTail_ = "</office:text></office:body></office:document-content>\n";
  return body_.views(contentHead_, contentTail_);
}

// Writes the named styles, page layouts and master pages. It does not use the automatic styles
// gathered by content().
std::string OdtWriter::styles() {
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-styles" +
                    namespaces() + " office:version=\"1.2\">";
  out += kept("font-face-decls");
  out += "<office:styles>" + kept("styles:office:styles");
  const Styles* read = carried_ ? &carried_->styles : nullptr;
  for (const CharStyle& s : doc_.styles.chars) {
    const CharStyle* was = nullptr;
    if (read)
      for (const CharStyle& r : read->chars)
        if (r.name == s.name) was = &r;
    std::string raw = kept("named:" + s.name);
    // The text as read is reused only if the style was in the file, still has the same attributes
    // and its text was kept. A new or edited style is written from the model.
    if (was && was->attrs == s.attrs && !raw.empty()) {
      out += raw;
      continue;
    }
    out += "<style:style style:name=\"" + escaped(encodeStyleName(s.name)) +
           "\" style:display-name=\"" + escaped(s.name) + "\" style:family=\"text\">" +
           textProperties(s.attrs, CharAttrs{}) + "</style:style>";
  }
  for (const ParaStyle& s : doc_.styles.paragraphs) {
    const ParaStyle* was = nullptr;
    if (read)
      for (const ParaStyle& r : read->paragraphs)
        if (r.name == s.name) was = &r;
    std::string raw = kept("named:" + s.name);
    if (was && was->attrs == s.attrs && was->chars == s.chars && !raw.empty()) {
      out += raw;
      continue;
    }
    // Based on the style it was based on: only what differs from that is written.
    std::string parent;
    if (carried_) {
      auto it = carried_->parentStyle.find(s.name);
      if (it != carried_->parentStyle.end()) parent = it->second;
    }
    // The parent is looked up among the document's present styles, so differences are taken from
    // its current attributes. If it is no longer there, no parent is named and the style is
    // written against the defaults, which keeps its own values whole.
    const ParaStyle* base = parent.empty() ? nullptr : findParaStyle(doc_.styles, parent);
    ParaAttrs baseAttrs = base ? base->attrs : ParaAttrs{};
    CharAttrs baseChars = base ? base->chars : CharAttrs{};
    out += "<style:style style:name=\"" + escaped(encodeStyleName(s.name)) +
           "\" style:display-name=\"" + escaped(s.name) + "\" style:family=\"paragraph\"";
    if (base) out += " style:parent-style-name=\"" + escaped(encodeStyleName(parent)) + "\"";
    int level = headingLevel(s.name);
    if (level) out += " style:default-outline-level=\"" + std::to_string(level) + "\"";
    out += ">" + paragraphProperties(s.attrs, baseAttrs) + textProperties(s.chars, baseChars) +
           "</style:style>";
  }
  out += "</office:styles><office:automatic-styles>";
  // Filled in the same loop as the layouts but held back, since master-styles comes after
  // automatic-styles in the file. The Mpm name ties each master page to its layout.
  std::string masters;
  for (size_t i = 0; i < doc_.styles.pages.size(); ++i) {
    const PageStyle& page = doc_.styles.pages[i];
    std::string layout = "Mpm" + std::to_string(i + 1);
    out += "<style:page-layout style:name=\"" + layout +
           "\"><style:page-layout-properties fo:page-width=\"" + formatLength(page.width) +
           "\" fo:page-height=\"" + formatLength(page.height) + "\" style:print-orientation=\"" +
           (page.landscape ? "landscape" : "portrait") + "\" fo:margin-top=\"" +
           formatLength(page.topMargin) + "\" fo:margin-bottom=\"" +
           formatLength(page.bottomMargin) + "\" fo:margin-left=\"" +
           formatLength(page.leftMargin) + "\" fo:margin-right=\"" +
           formatLength(page.rightMargin) + "\"/>";
    for (int footer = 0; footer < 2; ++footer) {
      const HeaderFooter& hf = footer ? page.footer : page.header;
      out += footer ? "<style:footer-style>" : "<style:header-style>";
      // The style element is written even when the header or footer is off, just without
      // properties. The spacing goes on the side facing the body text: below a header, above a
      // footer.
      if (hf.on)
        out += "<style:header-footer-properties fo:min-height=\"" + formatLength(hf.height) +
               "\" fo:" + (footer ? "margin-top" : "margin-bottom") + "=\"" +
               formatLength(hf.spacing) + "\"/>";
      out += footer ? "</style:footer-style>" : "</style:header-style>";
    }
    out += "</style:page-layout>";
    masters += "<style:master-page style:name=\"" + escaped(encodeStyleName(page.name)) +
               "\" style:display-name=\"" + escaped(page.name) + "\" style:page-layout-name=\"" +
               layout + "\">";
    for (int footer = 0; footer < 2; ++footer) {
      const HeaderFooter& hf = footer ? page.footer : page.header;
      if (!hf.on) continue;
      masters += footer ? "<style:footer>" : "<style:header>";
      size_t start = 0;
      // Split as footnotes are: one paragraph per line, and one empty paragraph when the text is
      // empty.
      do {
        size_t end = hf.text.find('\n', start);
        masters +=
            std::string("<text:p text:style-name=\"") + (footer ? "Footer" : "Header") + "\">";
        afterSpace_ = true;
        plain(masters,
              hf.text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        masters += "</text:p>";
        start = end == std::string::npos ? end : end + 1;
      } while (start != std::string::npos);
      masters += footer ? "</style:footer>" : "</style:header>";
    }
    masters += "</style:master-page>";
  }
  out += "</office:automatic-styles><office:master-styles>" + masters +
         "</office:master-styles></office:document-styles>\n";
  return out;
}

std::string OdtWriter::meta() {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-meta" + namespaces() +
      " office:version=\"1.2\"><office:meta><meta:generator>MirelBASIC</meta:generator>";
  // Indexed by info item from 1, so it must have an entry for each number up to INFO_COUNT, in the
  // same order.
  static const char* const ELEMENTS[] = {
      "", "dc:title", "dc:subject", "meta:initial-creator", "meta:keyword", "dc:description"};
  for (int item = 1; item <= INFO_COUNT; ++item) {
    if (doc_.info[item].empty()) continue;
    out += std::string("<") + ELEMENTS[item] + ">" + escaped(doc_.info[item]) + "</" +
           ELEMENTS[item] + ">";
  }
  // A creator kept from the file wins over the author in the model; the author is used only when
  // none was kept.
  std::string creator = kept("meta:creator");
  out += creator.empty() && !doc_.info[INFO_AUTHOR].empty()
             ? "<dc:creator>" + escaped(doc_.info[INFO_AUTHOR]) + "</dc:creator>"
             : creator;
  out += kept("meta");
  out += "</office:meta></office:document-meta>\n";
  return out;
}

// Lists the package itself, the three parts made here and the carried parts. A carried part
// without a known media type gets no entry, though writeOdtTo() still puts it in the package.
std::string OdtWriter::manifest() {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<manifest:manifest xmlns:manifest=\"";
  out += MANIFEST;
  out +=
      "\" manifest:version=\"1.2\">"
      "<manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.2\" "
      "manifest:media-type=\"";
  out += MIMETYPE;
  out += "\"/>";
  for (const char* part : {"content.xml", "styles.xml", "meta.xml"})
    out += std::string("<manifest:file-entry manifest:full-path=\"") + part +
           "\" manifest:media-type=\"text/xml\"/>";
  if (carried_)
    for (const ZipPart& p : carried_->parts) {
      auto it = carried_->mediaTypes.find(p.name);
      if (it == carried_->mediaTypes.end()) continue;
      out += "<manifest:file-entry manifest:full-path=\"" + escaped(p.name) +
             "\" manifest:media-type=\"" + escaped(it->second) + "\"/>";
    }
  out += "</manifest:manifest>\n";
  return out;
}

}  // namespace

namespace {

// Shared by both entry points; the target decides where the bytes go. The parts hold views into
// writer, styles, meta and manifest, so these must stay alive until writeZip() returns.
int writeOdtTo(const Document& doc, ZipTarget& target) {
  OdtWriter writer(doc);
  std::vector<std::string_view> content = writer.content();  // first: it names the automatic styles
  const std::string styles = writer.styles(), meta = writer.meta(), manifest = writer.manifest();
  // The parts carried from the file read go in from where they are.
  std::vector<ZipOutPart> all = {{"mimetype", {MIMETYPE}, true},
                                 {"content.xml", std::move(content), false},
                                 {"styles.xml", {styles}, false},
                                 {"meta.xml", {meta}, false},
                                 {"META-INF/manifest.xml", {manifest}, false}};
  if (doc.carried && doc.carried->format == ".odt")
    for (const ZipPart& p : doc.carried->parts) all.push_back(outPart(p));
  std::string error;
  // Any failure comes back as ERR_IO_ERROR; the detail goes only to stderr.
  if (!writeZip(all, target, error)) {
    std::fprintf(stderr, "mirel: cannot write the ODT file: %s\n", error.c_str());
    return ERR_IO_ERROR;
  }
  return 0;
}

}  // namespace

int writeOdt(const Document& doc, std::string& out) {
  ZipTarget target;
  target.out = &out;
  return writeOdtTo(doc, target);
}

// Writes to a descriptor that the caller opened and that is not closed here. ioError is set from
// the target on success as well as on failure, so the return value is what tells the two apart.
int writeOdtFile(const Document& doc, int fd, int& ioError) {
  ZipTarget target;
  target.fd = fd;
  int error = writeOdtTo(doc, target);
  ioError = target.ioError;
  return error;
}

}  // namespace mirel::formats
