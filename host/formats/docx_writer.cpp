// Office Open XML text out: word/document.xml, word/styles.xml,
// word/footnotes.xml, docProps/core.xml, the document's relationships and
// [Content_Types].xml made from the model; the parts and pieces the reader
// kept go back unchanged, and a named style that did not change is written
// as it was read.
#include <algorithm>
#include <map>

#include "common/error_codes.h"
#include "host/document/text.h"
#include "host/formats/carried_parts.h"
#include "host/formats/docx_properties.h"
#include "host/formats/format.h"
#include "host/formats/measures.h"
#include "host/formats/odf_names.h"
#include "host/formats/paragraph_walk.h"
#include "host/formats/part_pieces.h"

namespace mirel::formats {

using namespace document;
using namespace docx;

namespace {

// Starts with a space so it can follow an element name directly, as in "<w:styles" + DECLARATIONS.
// A prefix used in generated XML has to be declared here or come in through the merged namespaces.
constexpr const char* DECLARATIONS =
    " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\""
    " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
constexpr const char* XML_HEAD = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr const char* MAIN_TYPE =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
// Ends in a dot: contentTypes() appends the rest, such as "styles+xml".
constexpr const char* WML_TYPE = "application/vnd.openxmlformats-officedocument.wordprocessingml.";

// Compares paragraph attributes while ignoring the style name, the numbering fields and the page
// style. Both arguments are copies, so overwriting those fields in a before the comparison leaves
// the model untouched. paragraph() uses the result to decide whether anything besides numbering
// has to be written as direct formatting.
bool sameStyleAttrs(ParaAttrs a, ParaAttrs b) {
  a.style = b.style;
  a.numbering = b.numbering;
  a.numberingLevel = b.numberingLevel;
  a.noNumber = b.noNumber;
  a.numberingRule = b.numberingRule;
  a.pageStyle = b.pageStyle;
  return a == b;
}

// Indexed by field type, so the order must follow the field type values. A null entry gives no
// instruction here; object() may still pick one from the field's format, and otherwise writes the
// value as plain text.
const char* const FIELD_INSTR[FIELD_TYPE_COUNT] = {
    "DATE",  "TIME",  "FILENAME", nullptr, nullptr, "PAGE",  nullptr, "AUTHOR",
    nullptr, nullptr, nullptr,    nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr,    nullptr, nullptr, nullptr};

// Builds the XML parts of one save. document() has to run first and once: while writing the body
// it collects footnotes_, links_ and needNumbering_, which footnotes(), relations(), numbering()
// and contentTypes() then turn into parts and entries. The writer refers to the model and hands
// out views into its own strings, so the model must outlive it, and it must outlive the writing of
// the archive.
class DocxWriter {
 public:
  // Pieces kept from another format are ignored: carried_ stays null unless the model was read
  // from a .docx, and each lookup then falls back to generated XML.
  explicit DocxWriter(const Document& doc)
      : doc_(doc),
        carried_(doc.carried && doc.carried->format == ".docx" ? doc.carried.get() : nullptr) {}

  // word/document.xml, in pieces (views into the writer).
  std::vector<std::string_view> document();
  std::string styles();
  std::string footnotes();
  std::string core();
  std::string numbering();
  std::string relations();
  std::string contentTypes(const std::vector<ZipOutPart>& parts);
  // Meaningful after document(), since numId() sets the flag while paragraphs are written.
  bool needsNumbering() const { return needNumbering_; }

 private:
  // Returns an empty string both when nothing was carried and when the key is absent, so callers
  // can treat empty as "generate this piece".
  std::string kept(const std::string& key) const {
    if (!carried_) return "";
    auto it = carried_->xml.find(key);
    return it == carried_->xml.end() ? "" : it->second;
  }
  // A reverse lookup: the "id:" entries map a style name to its id, so finding an id means
  // scanning the values. Without carried parts the answer is false, and footnote marks then use
  // plain superscript.
  bool hasStyleId(const std::string& id) const {
    if (!carried_) return false;
    for (const auto& [key, value] : carried_->xml)
      if (key.rfind("id:", 0) == 0 && value == id) return true;
    return false;
  }
  std::string styleId(const std::string& name) const;
  std::string numId(const ParaAttrs& a);
  void paragraph(std::string& out, int32_t index);
  void runs(std::string& out, int32_t index);
  void text(std::string& out, std::u32string_view chars);
  void object(std::string& out, const TextObject& o, const std::string& rPr);
  std::string linkId(const std::string& target);
  std::string paraStyle(const ParaStyle& s);

  const Document& doc_;
  const CarriedParts* carried_;
  BookmarkPlaces bookmarks_;
  std::u32string codes_;  // the stretch being written
  // Footnote texts in the order their references were written; the note at index i has w:id i + 1.
  std::vector<std::string> footnotes_;
  std::map<std::string, std::string> links_;  // target -> relation id
  bool needNumbering_ = false;
  // Last bookmark id given out, counted across the whole document so that ids do not repeat
  // between paragraphs.
  int marks_ = 0;
  PartPieces body_;                          // word/document.xml's body
  std::string documentHead_, documentTail_;  // what comes before and after it
};

// Gives the same id wherever a style is defined or referred to. The id from the file read wins;
// otherwise "Standard" becomes "Normal" and other names lose everything but letters and digits, so
// "Heading 1" gives "Heading1". A name with nothing left gives "Style".
std::string DocxWriter::styleId(const std::string& name) const {
  std::string id = kept("id:" + name);
  if (!id.empty()) return id;
  if (name == "Standard") return "Normal";
  // The cast matters: std::isalnum is undefined for negative values, which the bytes of a UTF-8
  // name can be where char is signed.
  for (char c : name)
    if (std::isalnum(static_cast<unsigned char>(c))) id += c;
  return id.empty() ? "Style" : id;
}

// Picks the list a paragraph belongs to, from most to least specific: the carried list style it
// names, then a carried list of the same kind, then one of the two lists numbering() generates.
// The last choice sets needNumbering_, so the call has a side effect. Callers must cope with an
// empty result.
std::string DocxWriter::numId(const ParaAttrs& a) {
  if (carried_ && std::find(carried_->listStyles.begin(), carried_->listStyles.end(),
                            a.numberingRule) != carried_->listStyles.end())
    return a.numberingRule;
  std::string use = kept(a.numbering == NUMBERING_NUMBERS ? "list:numbers" : "list:bullets");
  if (!use.empty()) return use;
  // A carried numbering part is written back under the same name, so generating one as well would
  // put two word/numbering.xml parts in the package.
  bool carriedNumbering = carried_ && findPart(carried_->parts, "word/numbering.xml");
  if (carriedNumbering) return "";  // no list of that kind to use: plain paragraphs
  needNumbering_ = true;
  // These ids must match the w:num entries written by numbering().
  return a.numbering == NUMBERING_NUMBERS ? "2" : "1";
}

// Links to the same target share one relation. Entries are not removed, so size + 1 is a fresh
// number each time: the first target gets rIdMirelLink1, the second rIdMirelLink2. relations()
// later writes the entries out.
std::string DocxWriter::linkId(const std::string& target) {
  auto it = links_.find(target);
  if (it != links_.end()) return it->second;
  std::string id = "rIdMirelLink" + std::to_string(links_.size() + 1);
  links_[target] = id;
  return id;
}

// Text as w:t pieces, tabs and line breaks.
void DocxWriter::text(std::string& out, std::u32string_view chars) {
  // True while a w:t element is open. Tabs and breaks are siblings of w:t inside the run, so the
  // piece is closed before them and reopened by the next character: "a", tab, "b" gives a w:t with
  // a, a w:tab, then a w:t with b. Empty text writes nothing.
  bool open = false;
  for (char32_t c : chars) {
    bool tab = c == '\t', lineBreak = c == '\n' || c == LINE_BREAK;
    if (open && (tab || lineBreak)) {
      out += "</w:t>";
      open = false;
    }
    if (tab) {
      out += "<w:tab/>";
    } else if (lineBreak) {
      out += "<w:br/>";
    } else {
      // A control character that is left out still opens the piece, as
      // an empty w:t is harmless.
      if (!open) out += "<w:t xml:space=\"preserve\">";
      open = true;
      appendEscapedCode(out, c);
    }
  }
  if (open) out += "</w:t>";
}

void DocxWriter::object(std::string& out, const TextObject& o, const std::string& rPr) {
  if (o.kind == TextObject::FOOTNOTE) {
    // Stored before the reference is written, so the new size is this note's id: the first note
    // gets 1. footnotes() numbers its elements the same way, and the two must stay in step.
    footnotes_.push_back(o.footnote);
    out += "<w:r><w:rPr>";
    out += hasStyleId("FootnoteReference") ? "<w:rStyle w:val=\"FootnoteReference\"/>"
                                           : "<w:vertAlign w:val=\"superscript\"/>";
    out +=
        "</w:rPr><w:footnoteReference w:id=\"" + std::to_string(footnotes_.size()) + "\"/></w:r>";
    return;
  }
  const Field& f = o.field;
  std::string instr;
  // The range check comes before the table is indexed, so an unknown type leaves the instruction
  // empty.
  if (f.type >= 0 && f.type < FIELD_TYPE_COUNT && FIELD_INSTR[f.type]) instr = FIELD_INSTR[f.type];
  // In Word's FILENAME field the \p switch adds the path to the name.
  if (f.type == FIELD_FILENAME && f.format == 1) instr += " \\p";
  if (f.type == FIELD_DOCINFO) {
    // Indexed directly by the format, with an unused entry at 0: format 2 gives SUBJECT. A format
    // outside the range leaves instr as it was.
    static const char* const INFO[] = {"", "TITLE", "SUBJECT", "AUTHOR", "KEYWORDS", "COMMENTS"};
    if (f.format >= 1 && f.format <= INFO_COUNT) instr = INFO[f.format];
  }
  if (f.type == FIELD_DOCSTAT) {
    // Format 1 has an empty entry, so that statistic ends up as plain text below.
    static const char* const STAT[] = {"NUMPAGES", "", "NUMWORDS", "NUMCHARS"};
    if (f.format >= 0 && f.format <= 3) instr = STAT[f.format];
  }
  // The field's current value, in the stretch's formatting. Inside w:fldSimple it is the result
  // shown until Word recalculates the field.
  std::string run = "<w:r>" + rPr;
  text(run, fromUtf8(f.value));
  run += "</w:r>";
  if (instr.empty()) {
    out += run;  // a field Word has no instruction for keeps its value as text
    return;
  }
  // A fixed field is also locked, which keeps Word from replacing the stored value on update. A
  // fixed page field, for example, gets the instruction " PAGE \* MERGEFORMAT " and w:fldLock.
  if (f.fixed) instr += " \\* MERGEFORMAT";
  out += "<w:fldSimple w:instr=\" " + escaped(instr) + " \"" + (f.fixed ? " w:fldLock=\"1\"" : "") +
         ">" + run + "</w:fldSimple>";
}

// Writes a paragraph's content by giving walkParagraph two callbacks, one for a bookmark and one
// for a stretch of text sharing the same attributes. Both append to out, so the order of the
// callbacks is the order in the file.
void DocxWriter::runs(std::string& out, int32_t index) {
  const Paragraph& p = doc_.paragraphs[size_t(index)];
  auto bookmark = [&](const std::string& name) {
    // A bookmark marks a point here, so its start and end stand side by side and are paired by the
    // same id.
    std::string id = std::to_string(++marks_);
    out += "<w:bookmarkStart w:id=\"" + id + "\" w:name=\"" + escaped(name) +
           "\"/><w:bookmarkEnd w:id=\"" + id + "\"/>";
  };
  auto stretch = [&](int32_t from, int32_t to, uint16_t attrs) {
    const CharAttrs& a = doc_.attrPool[attrs];
    std::string props;
    // The schema wants w:rStyle as the first child of w:rPr, ahead of the direct properties. Those
    // are worked out against default attributes, not against the named style.
    if (!a.style.empty()) props += "<w:rStyle w:val=\"" + escaped(styleId(a.style)) + "\"/>";
    props += runProperties(a, CharAttrs{});
    std::string rPr = props.empty() ? "" : "<w:rPr>" + props + "</w:rPr>";
    // A link wraps the stretch's runs, so they are gathered first.
    std::string linked;
    // Without a link the runs go straight to out; with one they go to linked, which is wrapped
    // below.
    std::string& run = a.link.empty() ? out : linked;
    walkStretch(
        p, from, to, codes_,
        [&](std::u32string_view chars) {
          run += "<w:r>";
          run += rPr;
          text(run, chars);
          run += "</w:r>";
        },
        [&](int32_t at) {
          // An object index outside the model's list is skipped and leaves no run behind.
          if (at >= 0 && size_t(at) < doc_.objects.size())
            object(run, doc_.objects[size_t(at)], rPr);
        });
    if (a.link.empty()) return;
    // A leading # means a place in this document: "#intro" becomes the anchor "intro" and needs no
    // relation. Any other target goes through linkId(), which records it for relations().
    if (a.link[0] == '#')
      out += "<w:hyperlink w:anchor=\"" + escaped(a.link.substr(1)) + "\">" + linked +
             "</w:hyperlink>";
    else
      out += "<w:hyperlink r:id=\"" + linkId(a.link) + "\">" + linked + "</w:hyperlink>";
  };
  walkParagraph(p, index, bookmarks_, bookmark, stretch);
}

// Writes one paragraph, with direct formatting measured against its named style. If the model has
// no style of that name, the defaults serve as the base.
void DocxWriter::paragraph(std::string& out, int32_t index) {
  const Paragraph& p = doc_.paragraphs[size_t(index)];
  const ParaStyle* named = nullptr;
  for (const ParaStyle& s : doc_.styles.paragraphs)
    if (s.name == p.attrs().style) named = &s;
  ParaAttrs base = named ? named->attrs : ParaAttrs{};
  std::string numPr;
  // An empty id means that no usable list exists, and the paragraph is then written without
  // w:numPr.
  if (p.attrs().numbering != NUMBERING_NONE) {
    std::string id = numId(p.attrs());
    if (!id.empty())
      numPr = "<w:numPr><w:ilvl w:val=\"" + std::to_string(p.attrs().numberingLevel) +
              "\"/><w:numId w:val=\"" + escaped(id) + "\"/></w:numPr>";
  }
  // When the attributes differ from the style in nothing but numbering, style name or page style,
  // the numbering is the whole of the direct formatting. Otherwise numPr is passed along, because
  // the children of w:pPr have a fixed order and it cannot simply be appended.
  std::string props =
      sameStyleAttrs(p.attrs(), base) ? numPr : paragraphProperties(p.attrs(), base, numPr);
  out += "<w:p><w:pPr><w:pStyle w:val=\"" + escaped(styleId(p.attrs().style)) + "\"/>" + props +
         "</w:pPr>";
  runs(out, index);
  out += "</w:p>\n";
}

// Writes the body by walking the paragraphs in order, handling each table as a whole when its
// first cell paragraph turns up, then builds the head and tail around it.
std::vector<std::string_view> DocxWriter::document() {
  for (const auto& [name, pos] : doc_.bookmarks)
    bookmarks_.insert({pos.paragraph, {pos.offset, name}});
  std::string& body = body_.text();
  // The index advances inside the loop: by one for a plain paragraph, or past the whole run of
  // paragraphs that carry the same table number.
  for (size_t i = 0; i < doc_.paragraphs.size();) {
    const Paragraph& p = doc_.paragraphs[i];
    if (p.cell.table < 0) {
      paragraph(body, int32_t(i++));
      body_.settle();
      continue;
    }
    int32_t table = p.cell.table;
    const Table& t = doc_.tables[size_t(table)];
    std::string key = std::to_string(table);
    // At least one column, so that the grid and every row have a cell.
    int columns = std::max<int>(1, t.columns);
    body += "<w:tbl>";
    // Kept table properties are looked up by the table's index in the model.
    std::string tblPr = kept("tblPr:" + key);
    body += tblPr.empty() ? "<w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/><w:tblLook w:val=\"04A0\" "
                            "w:firstRow=\"1\" w:lastRow=\"0\" w:firstColumn=\"1\" "
                            "w:lastColumn=\"0\" w:noHBand=\"0\" w:noVBand=\"1\"/></w:tblPr>"
                          : tblPr;
    // The grid: each column's width, those not set sharing what is left.
    long set = 0;
    int unset = 0;
    for (int c = 0; c < columns; ++c) {
      set += t.columnWidth(c) > 0 ? hundredthsMmToTwips(t.columnWidth(c)) : 0;
      unset += t.columnWidth(c) > 0 ? 0 : 1;
    }
    // In twips. With three columns of which one is set to 3000, the other two share 9000 - 3000
    // and get 3000 each. If the set widths leave too little, each unset column still gets 360:
    // with 8800 set and two unset, 720 / 2. The test on unset avoids dividing by zero.
    const long share = unset ? std::max(9000 - set, 360L * unset) / unset : 0;
    body += "<w:tblGrid>";
    for (int c = 0; c < columns; ++c)
      body += "<w:gridCol w:w=\"" +
              std::to_string(t.columnWidth(c) > 0 ? hundredthsMmToTwips(t.columnWidth(c)) : share) +
              "\"/>";
    body += "</w:tblGrid>";
    // Cell by cell: a merged cell is its first cell with w:gridSpan, and one
    // cell with w:vMerge in each row below; the cells it covers in a row have
    // no w:tc of their own, so their paragraphs (empty unless typed into) go
    // into the row's piece of it.
    for (int r = 0; r < t.rows; ++r) {
      std::string trPr = kept("trPr:" + key + ":" + std::to_string(r));
      if (t.rowHeight(r) > 0) {
        std::string height = "<w:trHeight w:val=\"" +
                             std::to_string(hundredthsMmToTwips(t.rowHeight(r))) +
                             "\" w:hRule=\"atLeast\"/>";
        // The height goes in just before the closing tag so that the other kept row properties
        // survive. If there is no closing tag to find, a new w:trPr is used.
        size_t end = trPr.rfind("</w:trPr>");
        trPr = end == std::string::npos ? "<w:trPr>" + height + "</w:trPr>"
                                        : trPr.substr(0, end) + height + "</w:trPr>";
      }
      body += "<w:tr>" + trPr;
      for (int c = 0; c < columns;) {
        // Null for a cell that is not merged. For a merge of two rows by two columns, both rows
        // write one w:tc with w:gridSpan 2; the span's first row says restart and the next one
        // continues it.
        const CellSpan* span = t.spanAt(r, c);
        const int across = span ? span->columns : 1;
        body += "<w:tc><w:tcPr>";
        if (across > 1) body += "<w:gridSpan w:val=\"" + std::to_string(across) + "\"/>";
        if (span && span->rows > 1)
          body += span->row == r ? "<w:vMerge w:val=\"restart\"/>" : "<w:vMerge/>";
        body += "</w:tcPr>";
        // Tracks whether the cell got a paragraph. Word treats a w:tc without one as damaged, so
        // an empty w:p is added below when none was written.
        bool any = false;
        for (int k = 0; k < across; ++k) {
          // Uses the outer paragraph index, so the cells' paragraphs have to be stored row by row
          // and column by column. Raising k takes in the columns the span covers.
          for (; i < doc_.paragraphs.size() && doc_.paragraphs[i].cell.table == table &&
                 doc_.paragraphs[i].cell.row == r && doc_.paragraphs[i].cell.column == c + k;
               ++i) {
            // The skipped paragraph is still consumed, because i advances either way. Empty
            // paragraphs of the cell itself, where k is 0, are written.
            if (k > 0 && doc_.paragraphs[i].empty()) continue;
            paragraph(body, int32_t(i));
            any = true;
          }
        }
        if (!any) body += "<w:p/>";
        body += "</w:tc>";
        c += across;
      }
      body += "</w:tr>\n";
      body_.settle();
    }
    while (i < doc_.paragraphs.size() && doc_.paragraphs[i].cell.table == table) ++i;
    body += "</w:tbl>\n";
  }
  // The section properties must be the last child of w:body, which is why they open the tail.
  std::string sectPr = kept("sectPr");
  std::string& out = documentHead_;
  out = XML_HEAD;
  // Kept pieces are raw XML and may use prefixes declared on the root element they were read from,
  // so those declarations are merged in. Without them the part would not be well-formed as
  // namespaced XML.
  out += "<w:document" +
         odf::mergeNamespaces(DECLARATIONS, carried_ ? kept("document:namespaces") : "") + ">";
  out += kept("document:background");
  out += "<w:body>";
  documentTail_ = sectPr.empty() ? "<w:sectPr/>" : sectPr;
  documentTail_ += "</w:body></w:document>\n";
  return body_.views(documentHead_, documentTail_);
}

// Writes a paragraph style as its differences from its parent. The parent is the one recorded on
// reading, or "Standard" for any other style except "Standard" itself.
std::string DocxWriter::paraStyle(const ParaStyle& s) {
  std::string parent;
  if (carried_) {
    auto it = carried_->parentStyle.find(s.name);
    if (it != carried_->parentStyle.end())
      parent = it->second;
    else if (s.name != "Standard")
      parent = "Standard";
  } else if (s.name != "Standard") {
    parent = "Standard";
  }
  const ParaStyle* base = nullptr;
  // A parent missing from the model leaves base null: no w:basedOn is written, and the style is
  // measured against the defaults so that it stands on its own.
  for (const ParaStyle& p : doc_.styles.paragraphs)
    if (!parent.empty() && p.name == parent) base = &p;
  ParaAttrs baseAttrs = base ? base->attrs : ParaAttrs{};
  CharAttrs baseChars = base ? base->chars : CharAttrs{};
  std::string name = kept("name:" + s.name);
  if (name.empty()) name = s.name == "Standard" ? "Normal" : s.name;
  // Word's built-in heading styles are named in lower case, so "Heading 1" is written as "heading
  // 1".
  if (name.rfind("Heading ", 0) == 0) name = "heading " + name.substr(8);
  std::string out = "<w:style w:type=\"paragraph\"";
  if (s.name == "Standard") out += " w:default=\"1\"";
  out +=
      " w:styleId=\"" + escaped(styleId(s.name)) + "\"><w:name w:val=\"" + escaped(name) + "\"/>";
  if (base) out += "<w:basedOn w:val=\"" + escaped(styleId(parent)) + "\"/>";
  out += "<w:qFormat/>";
  std::string pPr = paragraphProperties(s.attrs, baseAttrs);
  // Word's navigation and outline know a heading by its outline level.
  if (s.name.size() == 9 && s.name.rfind("Heading ", 0) == 0 && s.name[8] >= '1' &&
      s.name[8] <= '9')
    pPr += "<w:outlineLvl w:val=\"" + std::to_string(s.name[8] - '1') + "\"/>";
  std::string rPr = runProperties(s.chars, baseChars);
  if (!pPr.empty()) out += "<w:pPr>" + pPr + "</w:pPr>";
  if (!rPr.empty()) out += "<w:rPr>" + rPr + "</w:rPr>";
  return out + "</w:style>";
}

std::string DocxWriter::styles() {
  std::string out = XML_HEAD;
  out += "<w:styles" + odf::mergeNamespaces(DECLARATIONS, kept("styles:namespaces")) + ">";
  out += kept("styles:head");
  // The styles as they were read, for comparison with the model's present ones.
  const Styles* read = carried_ ? &carried_->styles : nullptr;
  for (const ParaStyle& s : doc_.styles.paragraphs) {
    const ParaStyle* was = nullptr;
    if (read)
      for (const ParaStyle& r : read->paragraphs)
        if (r.name == s.name) was = &r;
    std::string raw = kept("style:" + s.name);
    // The raw XML is reused when the style existed on reading, neither its paragraph nor its
    // character attributes changed, and its text was kept. A new or edited style is generated
    // instead.
    out +=
        was && was->attrs == s.attrs && was->chars == s.chars && !raw.empty() ? raw : paraStyle(s);
  }
  for (const CharStyle& s : doc_.styles.chars) {
    const CharStyle* was = nullptr;
    if (read)
      for (const CharStyle& r : read->chars)
        if (r.name == s.name) was = &r;
    std::string raw = kept("style:" + s.name);
    // The same test as for paragraph styles, though a character style has just one set of
    // attributes to compare.
    if (was && was->attrs == s.attrs && !raw.empty()) {
      out += raw;
      continue;
    }
    std::string rPr = runProperties(s.attrs, CharAttrs{});
    std::string name = kept("name:" + s.name);
    out += "<w:style w:type=\"character\" w:styleId=\"" + escaped(styleId(s.name)) +
           "\"><w:name w:val=\"" + escaped(name.empty() ? s.name : name) + "\"/>" +
           (rPr.empty() ? "" : "<w:rPr>" + rPr + "</w:rPr>") + "</w:style>";
  }
  out += kept("styles:other");
  return out + "</w:styles>\n";
}

// Writes the notes gathered by document(). Ids -1 and 0 go to the two separator notes, so the real
// ones start at 1, matching the references in the body.
std::string DocxWriter::footnotes() {
  std::string out = XML_HEAD;
  out += "<w:footnotes" + odf::mergeNamespaces(DECLARATIONS, "") + ">";
  out +=
      "<w:footnote w:type=\"separator\" "
      "w:id=\"-1\"><w:p><w:r><w:separator/></w:r></w:p></w:footnote>"
      "<w:footnote w:type=\"continuationSeparator\" w:id=\"0\"><w:p><w:r><w:continuationSeparator/>"
      "</w:r></w:p></w:footnote>";
  std::string pStyle =
      hasStyleId("FootnoteText") ? "<w:pPr><w:pStyle w:val=\"FootnoteText\"/></w:pPr>" : "";
  std::string refStyle = hasStyleId("FootnoteReference") ? "<w:rStyle w:val=\"FootnoteReference\"/>"
                                                         : "<w:vertAlign w:val=\"superscript\"/>";
  for (size_t i = 0; i < footnotes_.size(); ++i) {
    out += "<w:footnote w:id=\"" + std::to_string(i + 1) + "\">";
    const std::string& note = footnotes_[i];
    size_t start = 0;
    bool firstLine = true;
    // Each line of the note becomes a paragraph. Testing at the end gives an empty note its one
    // paragraph, and a note ending in a newline gets an empty last one.
    do {
      size_t end = note.find('\n', start);
      std::string line =
          note.substr(start, end == std::string::npos ? std::string::npos : end - start);
      out += "<w:p>" + pStyle;
      // The note's own mark and a space after it go into the first paragraph alone.
      if (firstLine)
        out += "<w:r><w:rPr>" + refStyle +
               "</w:rPr><w:footnoteRef/></w:r><w:r><w:t xml:space=\"preserve\"> </w:t></w:r>";
      firstLine = false;
      out += "<w:r>";
      text(out, fromUtf8(line));
      out += "</w:r></w:p>";
      // end + 1 is at most the length of the note, where substr still validly returns an empty
      // string.
      start = end == std::string::npos ? end : end + 1;
    } while (start != std::string::npos);
    out += "</w:footnote>";
  }
  return out + "</w:footnotes>\n";
}

std::string DocxWriter::core() {
  std::string out = XML_HEAD;
  out += "<cp:coreProperties" +
         odf::mergeNamespaces(
             " xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\""
             " xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
             "xmlns:dcterms=\"http://purl.org/dc/terms/\""
             " xmlns:dcmitype=\"http://purl.org/dc/dcmitype/\""
             " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"",
             kept("core:namespaces")) +
         ">";
  // Indexed by the info item, with an unused entry at 0, so the order must match the INFO_ values.
  // Empty items are left out.
  static const char* const ELEMENTS[] = {"",           "dc:title",    "dc:subject",
                                         "dc:creator", "cp:keywords", "dc:description"};
  for (int item = INFO_TITLE; item <= INFO_COUNT; ++item)
    if (!doc_.info[item].empty())
      out += std::string("<") + ELEMENTS[item] + ">" + escaped(doc_.info[item]) + "</" +
             ELEMENTS[item] + ">";
  out += kept("core:other");
  return out + "</cp:coreProperties>\n";
}

// Lists for a document that brought no numbering of its own: 1 bullets, 2 numbers.
std::string DocxWriter::numbering() {
  std::string out = XML_HEAD;
  out += "<w:numbering" + std::string(DECLARATIONS) + ">";
  // The first pass writes the bullet list as abstract number 1, the second the decimal list as 2.
  for (int numbers = 0; numbers < 2; ++numbers) {
    out += "<w:abstractNum w:abstractNumId=\"" + std::to_string(numbers + 1) + "\">";
    // Word lists have nine levels, numbered 0 to 8. The placeholder in w:lvlText counts from 1, so
    // level 2 uses "%3." and shows just its own number.
    for (int level = 0; level < 9; ++level) {
      out += "<w:lvl w:ilvl=\"" + std::to_string(level) + "\"><w:start w:val=\"1\"/>";
      out += numbers ? "<w:numFmt w:val=\"decimal\"/><w:lvlText w:val=\"%" +
                           std::to_string(level + 1) + ".\"/>"
                     : "<w:numFmt w:val=\"bullet\"/><w:lvlText w:val=\"\xE2\x80\xA2\"/>";
      // Each level moves 720 twips, half an inch, further in: level 0 starts at 720 and level 8 at
      // 6480.
      out += "<w:lvlJc w:val=\"left\"/><w:pPr><w:ind w:left=\"" +
             std::to_string(720 * (level + 1)) + "\" w:hanging=\"360\"/></w:pPr></w:lvl>";
    }
    out += "</w:abstractNum>";
  }
  // The schema places w:num elements after all the w:abstractNum ones. Their ids are what numId()
  // returns.
  out +=
      "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"1\"/></w:num>"
      "<w:num w:numId=\"2\"><w:abstractNumId w:val=\"2\"/></w:num>";
  return out + "</w:numbering>\n";
}

// Carried relations go back as raw elements, because kept XML refers to them by id. The writer's
// own follow under rIdMirel names, which sets them apart from ids such as rId1.
std::string DocxWriter::relations() {
  std::string out = XML_HEAD;
  out += "<Relationships xmlns=\"" + std::string(REL) + "\">";
  if (carried_)
    for (const auto& [id, element] : carried_->relations) out += element;
  auto rel = [&](const std::string& id, const std::string& type, const std::string& target,
                 bool external) {
    // A hyperlink target lies outside the package and needs TargetMode="External"; without it the
    // target would be taken as a part inside.
    out += "<Relationship Id=\"" + escaped(id) + "\" Type=\"" + std::string(REL_TYPE) + type +
           "\" Target=\"" + escaped(target) + "\"" + (external ? " TargetMode=\"External\"" : "") +
           "/>";
  };
  rel("rIdMirelStyles", "styles", "styles.xml", false);
  rel("rIdMirelFootnotes", "footnotes", "footnotes.xml", false);
  if (needNumbering_) rel("rIdMirelNumbering", "numbering", "numbering.xml", false);
  for (const auto& [target, id] : links_) rel(id, "hyperlink", target, true);
  return out + "</Relationships>\n";
}

// Needs the complete part list, since a carried type for a named part is kept only if that part is
// being written.
std::string DocxWriter::contentTypes(const std::vector<ZipOutPart>& parts) {
  std::string out = XML_HEAD;
  out += "<Types xmlns=\"" + std::string(TYPES) + "\">";
  // Carried entries are added with insert(), which does not replace an existing key, so the types
  // set here win over carried ones for the same extension or part.
  std::map<std::string, std::string> defaults = {
      {"rels", "application/vnd.openxmlformats-package.relationships+xml"},
      {"xml", "application/xml"}};
  std::map<std::string, std::string> overrides = {
      {"/word/document.xml", MAIN_TYPE},
      {"/word/styles.xml", std::string(WML_TYPE) + "styles+xml"},
      {"/word/footnotes.xml", std::string(WML_TYPE) + "footnotes+xml"},
      {"/docProps/core.xml", "application/vnd.openxmlformats-package.core-properties+xml"}};
  if (needNumbering_) overrides["/word/numbering.xml"] = std::string(WML_TYPE) + "numbering+xml";
  if (carried_)
    for (const auto& [name, type] : carried_->mediaTypes) {
      // Guards the look at name[0] and the substr(1) calls below.
      if (name.empty()) continue;
      // A leading dot marks an extension, so ".png" becomes a Default for "png". Other names are
      // part names with a leading slash, which is dropped for the comparison because archive names
      // have none.
      if (name[0] == '.')
        defaults.insert({name.substr(1), type});
      else if (std::string_view part = std::string_view(name).substr(1);
               std::any_of(parts.begin(), parts.end(),
                           [part](const ZipOutPart& p) { return p.name == part; }))
        overrides.insert({name, type});
    }
  for (const auto& [ext, type] : defaults)
    out += "<Default Extension=\"" + escaped(ext) + "\" ContentType=\"" + escaped(type) + "\"/>";
  for (const auto& [name, type] : overrides)
    out += "<Override PartName=\"" + escaped(name) + "\" ContentType=\"" + escaped(type) + "\"/>";
  return out + "</Types>\n";
}

}  // namespace

namespace {

// Shared by both entry points: builds the parts, puts the package together and writes it to the
// target. Returns 0 or ERR_IO_ERROR.
int writeDocxTo(const Document& doc, ZipTarget& target) {
  DocxWriter writer(doc);
  // The body first: it gathers the footnotes, links and lists the others name.
  std::vector<std::string_view> body = writer.document();
  // The parts below hold views of these strings, so they have to stay alive and unchanged until
  // writeZip returns.
  const std::string styles = writer.styles(), footnotes = writer.footnotes(), core = writer.core(),
                    numbering = writer.needsNumbering() ? writer.numbering() : "",
                    relations = writer.relations();
  std::vector<ZipOutPart> parts = {{"word/document.xml", std::move(body), false},
                                   {"word/styles.xml", {styles}, false},
                                   {"word/footnotes.xml", {footnotes}, false},
                                   {"docProps/core.xml", {core}, false}};
  if (writer.needsNumbering()) parts.push_back({"word/numbering.xml", {numbering}, false});
  parts.push_back({"word/_rels/document.xml.rels", {relations}, false});
  // The parts carried from the file read go in from where they are.
  bool carried = doc.carried && doc.carried->format == ".docx";
  if (carried)
    for (const ZipPart& p : doc.carried->parts) parts.push_back(outPart(p));
  // A carried package relationship part takes precedence; the generated one is added when none
  // came along.
  bool haveRels = false;
  for (const ZipOutPart& p : parts) haveRels = haveRels || p.name == "_rels/.rels";
  const std::string rels =
      std::string(XML_HEAD) + "<Relationships xmlns=\"" + std::string(REL) +
      "\"><Relationship Id=\"rId1\" Type=\"" + std::string(REL_TYPE) +
      "officeDocument\" Target=\"word/document.xml\"/><Relationship Id=\"rId2\" "
      "Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/"
      "core-properties\" Target=\"docProps/core.xml\"/></Relationships>\n";
  if (!haveRels) parts.push_back({"_rels/.rels", {rels}, false});
  // Made once all other parts are in the list, then placed first in the archive, as is customary
  // for this format.
  const std::string types = writer.contentTypes(parts);
  parts.insert(parts.begin(), {"[Content_Types].xml", {types}, false});
  std::string error;
  if (!writeZip(parts, target, error)) {
    std::fprintf(stderr, "mirel: cannot write the DOCX file: %s\n", error.c_str());
    return ERR_IO_ERROR;
  }
  return 0;
}

}  // namespace

// Writes the package into the caller's string.
int writeDocx(const Document& doc, std::string& out) {
  ZipTarget target;
  target.out = &out;
  return writeDocxTo(doc, target);
}

// Writes to a descriptor that stays open here; closing it is left to the caller. ioError is filled
// in from the target on success as well as on failure.
int writeDocxFile(const Document& doc, int fd, int& ioError) {
  ZipTarget target;
  target.fd = fd;
  int error = writeDocxTo(doc, target);
  ioError = target.ioError;
  return error;
}

}  // namespace mirel::formats
