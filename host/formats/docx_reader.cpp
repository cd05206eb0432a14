// Office Open XML text in: word/document.xml (streamed), word/styles.xml
// (named styles and their inheritance), word/numbering.xml (which lists
// are numbered), word/footnotes.xml, the relationships (link targets) and
// docProps/core.xml (document info). Every other part is kept as it is,
// and so are the pieces of the parts read that the model has no place for
// (document defaults, table styles, table and section properties).
#include <memory>

#include "common/error_codes.h"
#include "host/document/tables.h"
#include "host/document/text.h"
#include "host/formats/carried_parts.h"
#include "host/formats/document_filler.h"
#include "host/formats/docx_properties.h"
#include "host/formats/format.h"
#include "host/formats/measures.h"

namespace mirel::formats {

using namespace document;
using namespace docx;

namespace {

// One w:style as read from the file. Styles wait in this form until the whole part is read, since
// `basedOn` may name a style that comes later; readStyles then resolves them into the model's
// styles. `type` is "paragraph" or "character"; other kinds never get here.
struct FileStyle {
  std::string id, name, type, basedOn;
  std::string fileName;  // its w:name, the model's name being `name`
  std::string pPr, rPr;  // the properties elements, applied over the parent's
  // The whole w:style element as text, carried under the style's model name.
  std::string raw;
};

// Each row: the instruction's first word in capitals, then the model's field type and format as
// decimal text for atoi. fieldOf takes the first row that matches.
const char* const FIELD_NAMES[][3] = {
    {"PAGE", "5", "0"},     {"DATE", "0", "0"},      {"TIME", "1", "0"},
    {"FILENAME", "2", "0"}, {"AUTHOR", "7", "0"},    {"TITLE", "18", "1"},
    {"SUBJECT", "18", "2"}, {"KEYWORDS", "18", "4"}, {"COMMENTS", "18", "5"},
    {"NUMPAGES", "6", "0"}, {"NUMWORDS", "6", "2"},  {"NUMCHARS", "6", "3"},
};

// The field an instruction ("PAGE \* MERGEFORMAT") stands for; false when none.
bool fieldOf(const std::string& instr, Field& f) {
  // For " PAGE \* MERGEFORMAT" start is 1 and the next blank is at 5, so the word is the 4
  // characters "PAGE". With no blank after the word, find gives npos and substr stops at the end
  // of the string.
  size_t start = instr.find_first_not_of(' ');
  if (start == std::string::npos) return false;
  std::string word = instr.substr(start, instr.find(' ', start) - start);
  // toupper is undefined for negative values other than EOF, so bytes above 127 go through
  // unsigned char first.
  for (char& c : word) c = char(std::toupper(static_cast<unsigned char>(c)));
  for (const auto& row : FIELD_NAMES)
    if (word == row[0]) {
      f.type = int8_t(std::atoi(row[1]));
      f.format = int16_t(std::atoi(row[2]));
      // The \p switch replaces the format 2 from the table with 1.
      if (word == "FILENAME" && instr.find("\\p") != std::string::npos) f.format = 1;
      return true;
    }
  return false;
}

// The default paragraph style becomes "Standard" whatever the file calls it. Otherwise only the
// prefix changes: "heading 1" loses its first 8 characters and becomes "Heading 1". Names without
// that prefix pass unchanged.
std::string modelStyleName(const std::string& name, bool isDefault) {
  if (isDefault) return "Standard";
  if (name.rfind("heading ", 0) == 0) return "Heading " + name.substr(8);
  return name;
}

// Reads the parts into one Document. readDocument must come last: it looks up link targets,
// styles, list kinds and footnote texts that the other read methods have stored. Body text goes to
// the paragraph at index para_, which newParagraph moves on.
class DocxReader {
 public:
  DocxReader(Document& doc, FormatNotes& notes, CarriedParts& carried)
      : doc_(doc), notes_(notes), carried_(carried) {}

  bool readRelations(std::string_view bytes);
  bool readStyles(std::string_view bytes);
  bool readNumbering(std::string_view bytes);
  bool readFootnotes(std::string_view bytes);
  bool readCore(std::string_view bytes);
  bool readContentTypes(std::string_view bytes);
  bool readDocument(std::string_view bytes);
  const std::string& error() const { return error_; }

 private:
  // Returns false in every case, so that a read method can end with `return fail(...)`.
  bool fail(const XmlReader& xml, const char* part) {
    error_ = partError(xml, part);
    return false;
  }
  void resolve(const std::string& id, ParaAttrs* para, CharAttrs* chars, int depth);
  // From a style id to the model's name for it. An id with no style comes back unchanged and then
  // serves as the name.
  std::string nameOf(const std::string& id) const {
    auto it = styles_.find(id);
    return it == styles_.end() ? id : it->second.name;
  }
  void readBlocks(XmlReader& xml, CellRef cell);
  void readParagraph(XmlReader& xml, CellRef cell);
  // At the paragraph's w:pPr (null: it has none): its style and attributes.
  void setParagraphStyle(XmlReader* props);
  // `attrs` is passed by value here and in readRun, so what a hyperlink or a run sets ends with
  // that element and doesn't reach the text after it.
  void readInline(XmlReader& xml, CharAttrs attrs);
  void readRun(XmlReader& xml, CharAttrs attrs);
  void readTable(XmlReader& xml);
  void readCellProperties(XmlReader& xml);
  int32_t newParagraph(CellRef cell);
  void addChar(char32_t c, const CharAttrs& attrs) { fill_.addChar(para_, c, attrs); }
  void addText(std::string_view text, const CharAttrs& attrs) {
    fill_.addText(para_, fromUtf8(text), attrs);
  }
  void addObject(TextObject object, const CharAttrs& attrs) {
    fill_.addObject(para_, std::move(object), attrs);
  }

  Document& doc_;
  FormatNotes& notes_;
  CarriedParts& carried_;
  std::string error_;
  std::map<std::string, FileStyle> styles_;  // by id
  std::string defaultParaId_, defaultPPr_, defaultRPr_;
  std::map<std::string, int8_t> listKinds_;  // "numId:level" -> numbering kind
  // w:num id -> id of the abstract list it uses.
  std::map<std::string, std::string> abstractOf_;
  // Abstract list id -> level -> numbering kind. readNumbering joins this with abstractOf_ into
  // listKinds_.
  std::map<std::string, std::map<int, int8_t>> abstractKinds_;
  std::map<std::string, std::string> footnotes_;
  std::map<std::string, std::string> links_;  // relation id -> target
  // Bookmarks met between paragraphs. They wait for the next paragraph and go to its start, or to
  // the document's end when none follows.
  std::vector<std::string> pendingBookmarks_;
  // True until the paragraph the document already has is taken for the first one read.
  bool first_ = true;
  bool styled_ = false;  // the paragraph read has its style
  // Index of the paragraph being filled. It is an index because references into doc_.paragraphs
  // may not survive the list growing.
  int32_t para_ = 0;
  // Initialised from doc_, so it has to be declared after it.
  DocumentFiller fill_{doc_};
  // A complex field (w:fldChar): its instruction, and where its result starts.
  int fieldDepth_ = 0;
  // True from the field's begin mark to its separator: w:t text met then is not content.
  bool inInstr_ = false;
  std::string instr_;
  // resultPara_ is -1 until the outermost field's separator is met, so a field without a result
  // never matches a paragraph.
  int32_t resultPara_ = -1, resultOffset_ = 0;
  // The merge marks of the table cell being read (w:gridSpan, w:vMerge),
  // its w:tcPr found at cellDepth_.
  struct CellMarks {
    long across = 1;
    // CONTINUE marks a piece that belongs to the merged cell above it, RESTART the top piece of
    // such a cell.
    enum : int8_t { NONE, RESTART, CONTINUE } down = NONE;
  };
  // Points at a local of readTable while a cell's blocks are read, and is null at other times.
  CellMarks* cellMarks_ = nullptr;
  // One more than the depth of the w:tc being read. The w:tcPr of a table nested in the cell lies
  // deeper, so its marks aren't taken for this cell's.
  int cellDepth_ = 0;
};

// Applies a stored w:pPr or w:rPr on top of what `para` or `chars` already holds. The text is a
// fragment, so it gets a root element that declares the w prefix. A null pointer leaves that kind
// of property alone; empty text changes nothing.
void applyXml(const std::string& xmlText, ParaAttrs* para, CharAttrs* chars) {
  if (xmlText.empty()) return;
  std::string wrapped = "<x xmlns:w=\"" + std::string(W) + "\">" + xmlText + "</x>";
  XmlReader xml(wrapped);
  while (xml.next()) {
    if (para && xml.startOf(W, "pPr")) readParagraphProperties(xml, *para, nullptr);
    if (chars && xml.startOf(W, "rPr")) readRunProperties(xml, *chars, nullptr);
  }
}

bool DocxReader::readRelations(std::string_view bytes) {
  XmlReader xml(bytes);
  while (xml.next()) {
    if (!xml.startOf(REL, "Relationship")) continue;
    std::string id = xml.attr("", "Id"), type = xml.attr("", "Type");
    // The length is tested first because substr throws when its start lies past the end of the
    // string.
    if (type.size() > REL_TYPE.size() && type.substr(REL_TYPE.size()) == "hyperlink") {
      links_[id] = xml.attr("", "Target");
    } else {
      // The last segment of the type, so ".../relationships/styles" gives "styles". Without a
      // slash rfind gives npos, npos + 1 is 0, and the whole type is used.
      std::string kind = type.substr(type.rfind('/') + 1);
      // The writer makes these again: styles and footnotes.
      if (kind != "styles" && kind != "footnotes") carried_.relations[id] = xml.outerXml();
    }
  }
  if (xml.failed()) return fail(xml, "word/_rels/document.xml.rels");
  return true;
}

// Extensions are stored with a dot in front (".png") and single parts under their PartName, so
// both kinds of entry can share one map.
bool DocxReader::readContentTypes(std::string_view bytes) {
  XmlReader xml(bytes);
  while (xml.next()) {
    if (xml.startOf(TYPES, "Default"))
      carried_.mediaTypes["." + xml.attr("", "Extension")] = xml.attr("", "ContentType");
    else if (xml.startOf(TYPES, "Override"))
      carried_.mediaTypes[xml.attr("", "PartName")] = xml.attr("", "ContentType");
  }
  if (xml.failed()) return fail(xml, "[Content_Types].xml");
  return true;
}

// Goes up to the root of the basedOn chain first and applies properties on the way back, so each
// style overrides its parent. For a heading based on a body style the order is document defaults,
// body style, heading. An empty or unknown id ends the chain. The depth limit ends a chain that
// loops, which would otherwise recurse without end.
void DocxReader::resolve(const std::string& id, ParaAttrs* para, CharAttrs* chars, int depth) {
  auto it = styles_.find(id);
  if (it == styles_.end() || depth > 32) {
    applyXml(defaultPPr_, para, nullptr);
    applyXml(defaultRPr_, nullptr, chars);
    return;
  }
  resolve(it->second.basedOn, para, chars, depth + 1);
  applyXml(it->second.pPr, para, nullptr);
  applyXml(it->second.rPr, nullptr, chars);
}

// Works in two passes: the first collects the styles by id and keeps the rest as text, the second
// resolves the inheritance once every parent is known. doc_.styles is replaced only at the end, so
// a part that fails to parse leaves it as it was.
bool DocxReader::readStyles(std::string_view bytes) {
  XmlReader xml(bytes);
  std::string& head = carried_.xml["styles:head"];
  std::string& other = carried_.xml["styles:other"];
  bool root = false;
  while (xml.next()) {
    if (xml.kind() != XmlReader::START) continue;
    if (!root) {
      root = true;
      if (!xml.is(W, "styles")) {
        error_ = "word/styles.xml: not the styles of a WordprocessingML document";
        return false;
      }
      carried_.xml["styles:namespaces"] = xml.rootNamespaces();
      continue;
    }
    if (xml.depth() != 1) continue;
    bool isStyle = xml.is(W, "style");
    std::string type = xml.attr(W, "type");
    if (isStyle && (type == "paragraph" || type == "character")) {
      FileStyle s;
      s.id = xml.attr(W, "styleId");
      s.type = type;
      bool isDefault = xml.attr(W, "default") == "1" || xml.attr(W, "default") == "true";
      // Kept for paragraphs that name no style; setParagraphStyle looks it up.
      if (isDefault && type == "paragraph") defaultParaId_ = s.id;
      // The element is parsed a second time on its own, so its wrapper has to repeat the namespace
      // declarations of the part's root.
      std::string wrapped =
          "<x" + carried_.xml["styles:namespaces"] + ">" + xml.outerXml() + "</x>";
      // Cuts the wrapper off again: the opening tag up to its ">" and the 4 characters of "</x>".
      // In "<x a>AB</x>" the size is 11 and ">" is at 4, so 11 - 4 - 5 leaves the 2 characters
      // "AB".
      s.raw = wrapped.substr(wrapped.find('>') + 1, wrapped.size() - wrapped.find('>') - 5);
      XmlReader inner(wrapped);
      std::string name;
      while (inner.next()) {
        // The wrapper is at depth 0 and w:style at 1, so depth 2 admits only the style's direct
        // children.
        if (inner.kind() != XmlReader::START || inner.depth() != 2) continue;
        if (inner.is(W, "name")) name = inner.attr(W, "val");
        if (inner.is(W, "basedOn")) s.basedOn = inner.attr(W, "val");
        if (inner.is(W, "pPr")) s.pPr = inner.outerXml();
        if (inner.is(W, "rPr")) s.rPr = inner.outerXml();
      }
      // A style without a w:name goes by its id.
      s.fileName = name.empty() ? s.id : name;
      s.name = modelStyleName(s.fileName, isDefault && type == "paragraph");
      styles_[s.id] = std::move(s);
    } else if (isStyle) {
      // Table and numbering styles have no place in the model and are carried as text.
      other += xml.outerXml();
    } else {
      bool defaults = xml.is(W, "docDefaults");
      std::string raw = xml.outerXml();
      head += raw;
      // The document defaults are carried like the rest of the head, and also kept here because
      // resolve starts every inheritance chain from them.
      if (defaults) {
        std::string wrapped = "<x" + carried_.xml["styles:namespaces"] + ">" + raw + "</x>";
        XmlReader inner(wrapped);
        while (inner.next()) {
          if (inner.startOf(W, "pPr")) defaultPPr_ = inner.outerXml();
          if (inner.startOf(W, "rPr")) defaultRPr_ = inner.outerXml();
        }
      }
    }
  }
  if (xml.failed()) return fail(xml, "word/styles.xml");
  Styles styles;
  // Cleared so that the model ends up with the file's styles alone, plus "Standard" when the file
  // has none of that name.
  styles.paragraphs.clear();
  styles.chars.clear();
  for (auto& [id, s] : styles_) {
    carried_.xml["style:" + s.name] = s.raw;
    carried_.xml["id:" + s.name] = id;
    carried_.xml["name:" + s.name] = s.fileName;
    carried_.parentStyle[s.name] = s.basedOn.empty() ? "" : nameOf(s.basedOn);
    if (s.type == "paragraph") {
      ParaStyle p{s.name, {}, {}};
      resolve(id, &p.attrs, &p.chars, 0);
      // The same placeholder for every style; setParagraphStyle puts in the real name when it
      // copies these attributes to a paragraph.
      p.attrs.style = "Standard";
      styles.paragraphs.push_back(p);
    } else {
      CharStyle c{s.name, {}};
      // Only the style's own properties: resolve would mix in the document defaults as well. The
      // parent is recorded by name in parentStyle.
      applyXml(s.rPr, nullptr, &c.attrs);
      styles.chars.push_back(c);
    }
  }
  // setParagraphStyle falls back on "Standard" when a paragraph has no other style name.
  if (!styles.findParagraph("Standard"))
    styles.paragraphs.insert(styles.paragraphs.begin(), ParaStyle{"Standard", {}, {}});
  // The whole Styles object is replaced below, so the page styles must be taken over or they would
  // be lost.
  styles.pages = doc_.styles.pages;
  doc_.styles = std::move(styles);
  return true;
}

// Abstract lists give a kind for each level, and w:num elements point to them. Both are collected
// first and joined after the loop, so the join doesn't depend on their order in the file.
bool DocxReader::readNumbering(std::string_view bytes) {
  XmlReader xml(bytes);
  std::string abstractId, numId;
  long level = 0;
  while (xml.next()) {
    if (xml.kind() != XmlReader::START) continue;
    if (xml.is(W, "abstractNum")) abstractId = xml.attr(W, "abstractNumId");
    // Called for its effect on `level`, which the w:numFmt inside this w:lvl then uses.
    if (xml.is(W, "lvl") && parseInt(xml.attr(W, "ilvl"), level)) {
    }
    // "bullet" and "none" count as bullets, every other format as numbers.
    if (xml.is(W, "numFmt") && !abstractId.empty())
      abstractKinds_[abstractId][int(level)] =
          xml.attr(W, "val") == "bullet" || xml.attr(W, "val") == "none"
              ? int8_t(NUMBERING_BULLETS)
              : int8_t(NUMBERING_NUMBERS);
    // Clearing abstractId makes the test above ignore a w:numFmt within this w:num, which would
    // otherwise change the abstract list read last.
    if (xml.is(W, "num")) numId = xml.attr(W, "numId"), abstractId.clear();
    if (xml.is(W, "abstractNumId") && !numId.empty()) abstractOf_[numId] = xml.attr(W, "val");
  }
  if (xml.failed()) return fail(xml, "word/numbering.xml");
  for (const auto& [num, abstract] : abstractOf_) {
    for (const auto& [lvl, kind] : abstractKinds_[abstract]) {
      // If list 3 uses abstract list 1, whose level 0 is bulleted, "3:0" gets the bullets kind.
      // setParagraphStyle builds the same key from a paragraph's numId and level.
      listKinds_[num + ":" + std::to_string(lvl)] = kind;
      // The writer gives new lists of each kind a list the file defines.
      std::string& use = carried_.xml[kind == NUMBERING_BULLETS ? "list:bullets" : "list:numbers"];
      // The first list whose level 0 is of this kind wins. The ids are compared as text, so "10"
      // comes before "2".
      if (use.empty() && lvl == 0) use = num;
    }
    carried_.listStyles.push_back(num);
  }
  return true;
}

// A footnote's text: its paragraphs as lines, the reference mark and the
// blank after it left out.
bool DocxReader::readFootnotes(std::string_view bytes) {
  XmlReader xml(bytes);
  std::string id, text;
  bool afterRef = false, firstPara = true, skip = false;
  while (xml.next()) {
    // The text is complete only at the end tag, so this test has to stand before the one that
    // passes over everything but start tags.
    if (xml.endOf(W, "footnote")) {
      if (!skip) footnotes_[id] = text;
      continue;
    }
    if (xml.kind() != XmlReader::START) continue;
    if (xml.is(W, "footnote")) {
      id = xml.attr(W, "id");
      // Typed notes other than "normal", such as the separator line, are not notes the text refers
      // to.
      skip = !xml.attr(W, "type").empty() && xml.attr(W, "type") != "normal";
      text.clear();
      firstPara = true;
    } else if (xml.is(W, "p")) {
      // The line break goes in front of each paragraph but the first, so paragraphs a, b and c
      // give "a\nb\nc" with none left at the end.
      if (!firstPara) text += "\n";
      firstPara = false;
    } else if (xml.is(W, "footnoteRef")) {
      afterRef = true;
    } else if (xml.is(W, "t")) {
      std::string t = xml.elementText();
      // Just one blank goes, and only from the first w:t after the mark: " See above" becomes "See
      // above". The flag is cleared whether or not there was a blank.
      if (afterRef && !t.empty() && t[0] == ' ') t.erase(0, 1);
      afterRef = false;
      text += t;
    } else if (xml.is(W, "tab")) {
      text += "\t";
    } else if (xml.is(W, "br")) {
      text += "\n";
    } else if (xml.is(W, "delText") || xml.is(W, "instrText")) {
      xml.skipElement();
    }
  }
  if (xml.failed()) return fail(xml, "word/footnotes.xml");
  return true;
}

bool DocxReader::readCore(std::string_view bytes) {
  XmlReader xml(bytes);
  std::string& kept = carried_.xml["core:other"];
  while (xml.next()) {
    if (xml.kind() != XmlReader::START) continue;
    if (xml.depth() == 0) {
      carried_.xml["core:namespaces"] = xml.rootNamespaces();
      continue;
    }
    if (xml.depth() != 1) continue;
    // 0 stands for "no item of the model", so this relies on no INFO_ constant being 0.
    int item = xml.is(DC, "title")         ? INFO_TITLE
               : xml.is(DC, "subject")     ? INFO_SUBJECT
               : xml.is(DC, "creator")     ? INFO_AUTHOR
               : xml.is(CP, "keywords")    ? INFO_KEYWORDS
               : xml.is(DC, "description") ? INFO_COMMENT
                                           : 0;
    if (item)
      doc_.info[item] = xml.elementText();
    else
      kept += xml.outerXml();
  }
  if (xml.failed()) return fail(xml, "docProps/core.xml");
  return true;
}

// Makes the next paragraph the one being filled. The document's existing paragraph is used up
// first, so the text doesn't start with an extra empty one. Waiting bookmarks are placed at offset
// 0.
int32_t DocxReader::newParagraph(CellRef cell) {
  if (first_) {
    first_ = false;
  } else {
    doc_.paragraphs.emplace_back();
  }
  para_ = int32_t(doc_.paragraphs.size() - 1);
  doc_.paragraphs.back().cell = cell;
  for (const std::string& name : pendingBookmarks_) doc_.bookmarks[name] = {para_, 0};
  pendingBookmarks_.clear();
  return para_;
}

// Adds the run's content to the current paragraph. A complex field usually spans several runs, so
// its state lives in members and not here.
void DocxReader::readRun(XmlReader& xml, CharAttrs attrs) {
  if (xml.isEmpty()) return;
  int depth = xml.depth();
  while (xml.nextInside(depth)) {
    if (xml.kind() != XmlReader::START) continue;
    if (xml.uri() != W) {
      notes_.warn("dropped " + std::string(xml.local()) + " elements");
      xml.skipElement();
      continue;
    }
    std::string_view name = xml.local();
    if (name == "rPr") {
      std::string style;
      readRunProperties(xml, attrs, &style);
      // Runs refer to a style by id, while the model uses names.
      if (!style.empty()) attrs.style = nameOf(style);
    } else if (name == "t") {
      std::string text = xml.elementText();
      if (inInstr_) continue;
      addText(text, attrs);
    } else if (name == "instrText") {
      // Appended, as an instruction may be split: "PA" and "GE" in two elements make "PAGE".
      instr_ += xml.elementText();
    } else if (name == "fldChar") {
      std::string type = xml.attr(W, "fldCharType");
      if (type == "begin") {
        // Only the outermost field starts a new instruction and result; an inner one just raises
        // the depth.
        if (fieldDepth_++ == 0) instr_.clear(), inInstr_ = true, resultPara_ = -1;
      } else if (type == "separate" && fieldDepth_ == 1) {
        inInstr_ = false;
        resultPara_ = para_;
        // The result is read as ordinary text from here on. After "Page " the offset is 5; a
        // result "3" then fills 5 to 6, and the end mark cuts that range out and puts the field in
        // its place.
        resultOffset_ = doc_.paragraphs[size_t(para_)].length();
      } else if (type == "end" && fieldDepth_ > 0 && --fieldDepth_ == 0) {
        // A field without a separator is still in its instruction here; left set, the flag would
        // drop all w:t text that follows.
        inInstr_ = false;
        TextObject object;
        // The result must lie in the paragraph where it began. One that runs on into another
        // paragraph, or whose instruction has no row in FIELD_NAMES, stays as plain text.
        if (resultPara_ == para_ && fieldOf(instr_, object.field)) {
          Paragraph& result = doc_.paragraphs[size_t(para_)];
          std::u32string value;
          result.appendCodes(value, resultOffset_, result.length());
          result.erase(resultOffset_, result.length());
          object.field.value = toUtf8(value);
          addObject(std::move(object), attrs);
        } else if (!instr_.empty()) {
          notes_.warn("kept only the results of fields");
        }
      }
    } else if (name == "tab" || name == "ptab") {
      addChar('\t', attrs);
    } else if (name == "br" || name == "cr") {
      if (xml.attr(W, "type") == "page") {
        // A page break inside a run splits the paragraph: the rest goes on in a new one with the
        // same attributes and cell, plus a break before it. Both values are copied first, since
        // newParagraph may move the paragraphs in memory.
        ParaAttrs carry = doc_.paragraphs[size_t(para_)].attrs();
        CellRef cell = doc_.paragraphs[size_t(para_)].cell;
        newParagraph(cell);
        carry.pageBreakBefore = true;
        doc_.paragraphs[size_t(para_)].setAttrs(carry);
      } else {
        addChar(LINE_BREAK, attrs);
      }
    } else if (name == "noBreakHyphen") {
      addChar(U'\u2011', attrs);
    } else if (name == "softHyphen") {
      addChar(U'\u00AD', attrs);
    } else if (name == "footnoteReference") {
      TextObject note;
      note.kind = TextObject::FOOTNOTE;
      // An id with no footnote read gives an empty text, as operator[] makes the entry.
      note.footnote = footnotes_[xml.attr(W, "id")];
      CharAttrs plain = attrs;
      // The note is placed without the run's character style, but with its other attributes.
      plain.style.clear();
      addObject(std::move(note), plain);
    } else if (name == "endnoteReference") {
      notes_.warn("dropped endnotes");
    } else if (name == "commentReference") {
      notes_.warn("dropped comments");
    } else if (name == "drawing" || name == "pict" || name == "object") {
      notes_.warn("dropped drawings, pictures and objects inside the text");
      xml.skipElement();
    } else if (name == "delText" || name == "lastRenderedPageBreak" || name == "footnoteRef" ||
               name == "separator" || name == "continuationSeparator") {
      xml.skipElement();
    } else {
      notes_.warn("dropped w:" + std::string(name) + " elements");
      xml.skipElement();
    }
  }
}

// Reads the content of a paragraph, and calls itself for elements that merely wrap runs, such as
// hyperlinks, insertions and content controls.
void DocxReader::readInline(XmlReader& xml, CharAttrs attrs) {
  if (xml.isEmpty()) return;
  int depth = xml.depth();
  while (xml.nextInside(depth)) {
    if (xml.kind() != XmlReader::START) continue;
    if (xml.uri() != W) {
      notes_.warn("dropped " + std::string(xml.local()) + " elements");
      xml.skipElement();
      continue;
    }
    std::string_view name = xml.local();
    if (name == "pPr") {
      setParagraphStyle(&xml);
      continue;
    }
    // The first element that isn't w:pPr shows that the paragraph has none before its content, so
    // it gets the default style before any text is added.
    if (!styled_) setParagraphStyle(nullptr);
    if (name == "r") {
      readRun(xml, attrs);
    } else if (name == "hyperlink") {
      CharAttrs inner = attrs;
      std::string anchor = xml.attr(W, "anchor");
      auto link = links_.find(xml.attr(R, "id"));
      // A known relation target wins over an anchor. An anchor "intro" alone becomes "#intro";
      // with neither, the link is empty.
      inner.link = link != links_.end() ? link->second : anchor.empty() ? "" : "#" + anchor;
      readInline(xml, inner);
    } else if (name == "bookmarkStart") {
      std::string mark = xml.attr(W, "name");
      // "_GoBack" is Word's own mark for the last place edited. Other bookmarks go to the end of
      // the text read so far, which is just before what follows them.
      if (mark != "_GoBack")
        doc_.bookmarks[mark] = {para_, doc_.paragraphs[size_t(para_)].length()};
    } else if (name == "fldSimple") {
      TextObject object;
      if (!fieldOf(xml.attr(W, "instr"), object.field)) {
        readInline(xml, attrs);
        continue;
      }
      int32_t at = doc_.paragraphs[size_t(para_)].length();
      // The content is read as ordinary runs first and then cut out again as the field's value, as
      // for complex fields.
      readInline(xml, attrs);
      // Fetched only now, since a page break in the content may have added a paragraph and moved
      // the others.
      Paragraph& result = doc_.paragraphs[size_t(para_)];
      std::u32string value;
      // After such a break para_ names a new paragraph, which may be shorter than `at`.
      if (at <= result.length()) {
        result.appendCodes(value, at, result.length());
        result.erase(at, result.length());
      }
      object.field.value = toUtf8(value);
      addObject(std::move(object), attrs);
    } else if (name == "ins" || name == "moveTo") {
      notes_.warn("accepted tracked changes (insertions kept, deletions dropped)");
      readInline(xml, attrs);
    } else if (name == "del" || name == "moveFrom") {
      notes_.warn("accepted tracked changes (insertions kept, deletions dropped)");
      xml.skipElement();
    } else if (name == "smartTag" || name == "customXml" || name == "sdt" || name == "sdtContent" ||
               name == "dir" || name == "bdo") {
      readInline(xml, attrs);
    } else if (name == "commentRangeStart" || name == "commentRangeEnd") {
      notes_.warn("dropped comments");
    } else if (name == "bookmarkEnd" || name == "proofErr" || name == "permStart" ||
               name == "permEnd" || name == "sdtPr" || name == "sdtEndPr") {
      xml.skipElement();
    } else {
      notes_.warn("dropped w:" + std::string(name) + " elements");
      xml.skipElement();
    }
  }
}

// Goes over w:pPr twice. The first pass finds only the style and list, as the style's attributes
// must be laid down before the paragraph's own properties can override them; the second applies
// those properties. With null `props` the paragraph gets the default style alone.
void DocxReader::setParagraphStyle(XmlReader* props) {
  styled_ = true;
  Paragraph& p = doc_.paragraphs[size_t(para_)];
  ParaAttrs pa = p.attrs();
  ParagraphExtras extras;
  std::string raw = props ? props->outerXml() : "";
  if (!raw.empty()) {
    std::string wrapped = "<x xmlns:w=\"" + std::string(W) + "\">" + raw + "</x>";
    XmlReader inner(wrapped);
    // Takes the attributes of the first pass and is thrown away; only `extras` counts there.
    ParaAttrs scratch;
    while (inner.next())
      if (inner.startOf(W, "pPr")) readParagraphProperties(inner, scratch, &extras);
  }
  std::string name = nameOf(extras.styleId.empty() ? defaultParaId_ : extras.styleId);
  if (name.empty()) name = "Standard";
  if (const ParaStyle* s = doc_.styles.findParagraph(name))
    pa = s->attrs;
  else
    doc_.styles.paragraphs.push_back({name, {}, {}});
  pa.style = name;
  applyXml(raw, &pa, nullptr);
  // A w:numId of 0 means no list.
  if (!extras.numId.empty() && extras.numId != "0") {
    auto kind = listKinds_.find(extras.numId + ":" + std::to_string(extras.level));
    // A list or level that readNumbering didn't find is shown with bullets.
    pa.numbering = kind == listKinds_.end() ? int8_t(NUMBERING_BULLETS) : kind->second;
    pa.numberingLevel = int8_t(extras.level);
    pa.numberingRule = extras.numId;
  }
  p.setAttrs(pa);
}

void DocxReader::readParagraph(XmlReader& xml, CellRef cell) {
  newParagraph(cell);
  styled_ = false;
  readInline(xml, {});
  // An empty w:p has no children to trigger the style in readInline, yet it is still a paragraph
  // and needs one.
  if (!styled_) setParagraphStyle(nullptr);
}

void DocxReader::readCellProperties(XmlReader& xml) {
  if (xml.isEmpty()) return;
  const int depth = xml.depth();
  while (xml.nextInside(depth)) {
    if (xml.kind() != XmlReader::START) continue;
    if (xml.is(W, "gridSpan")) {
      long n = 1;
      // The cap keeps the value within int16_t, to which readTable narrows it. A missing number,
      // or one below 2, leaves the cell one column wide.
      if (parseInt(xml.attr(W, "val"), n) && n > 1) cellMarks_->across = std::min(n, 32767L);
    } else if (xml.is(W, "vMerge")) {
      // A w:vMerge without a value means the same as "continue".
      cellMarks_->down = xml.attr(W, "val") == "restart" ? CellMarks::RESTART : CellMarks::CONTINUE;
    }
  }
}

// Reads a table outside any other: fills its cells through readBlocks, gathers sizes and merge
// marks on the way, and sets rows, columns and spans once the whole grid is known.
void DocxReader::readTable(XmlReader& xml) {
  int32_t table = int32_t(doc_.tables.size());
  Table made;
  made.name = "Table" + std::to_string(table + 1);
  doc_.tables.push_back(made);
  // Its paragraphs come after those there are (the first may be the
  // document's empty first paragraph, taken for its first cell).
  size_t searchFrom = doc_.paragraphs.empty() ? 0 : doc_.paragraphs.size() - 1;
  std::string key = std::to_string(table);
  int depth = xml.depth();
  int row = -1, columns = 0;
  std::vector<int32_t> widths, heights;
  std::map<std::pair<int, int>, CellMarks> marks;  // (row, column) of the merged cells' pieces
  while (xml.nextInside(depth)) {
    if (xml.kind() != XmlReader::START) continue;
    if (xml.is(W, "tblPr")) {
      carried_.xml["tblPr:" + key] = xml.outerXml();
    } else if (xml.is(W, "tblGrid")) {
      const int d = xml.depth();
      const bool empty = xml.isEmpty();
      while (!empty && xml.nextInside(d)) {
        long twips = 0;
        // Each w:gridCol adds an entry, 0 when its width is missing or not positive, so that
        // positions keep matching columns. As a measure, 1440 twips are an inch, or 2540
        // hundredths of a millimetre.
        if (xml.startOf(W, "gridCol") && widths.size() < 32767)
          widths.push_back(parseInt(xml.attr(W, "w"), twips) && twips > 0
                               ? twipsToHundredthsMm(std::min(twips, 1000000L))
                               : 0);
      }
    } else if (xml.is(W, "tr")) {
      // `row` is the last index used, so 32766 means 32767 rows are read, the most an int16_t
      // count can hold.
      if (row >= 32766) {
        notes_.warn("dropped table rows past 32767");
        xml.skipElement();
        continue;
      }
      ++row;
      heights.push_back(0);
      int column = 0;
      int d = xml.depth();
      // An empty row still counts and has its height entry.
      if (xml.isEmpty()) continue;
      while (xml.nextInside(d)) {
        if (xml.kind() != XmlReader::START) continue;
        if (xml.is(W, "trPr")) {
          // The height goes to the model; the rest is kept for the writer.
          std::string kept;
          const int p = xml.depth();
          const bool empty = xml.isEmpty();
          while (!empty && xml.nextInside(p)) {
            if (xml.kind() != XmlReader::START) continue;
            long twips = 0;
            if (!xml.is(W, "trHeight")) {
              kept += xml.outerXml();
            } else {
              if (xml.attr(W, "hRule") != "auto" && parseInt(xml.attr(W, "val"), twips) &&
                  twips > 0)
                heights.back() = twipsToHundredthsMm(std::min(twips, 1000000L));
              xml.skipElement();
            }
          }
          if (!kept.empty())
            carried_.xml["trPr:" + key + ":" + std::to_string(row)] =
                "<w:trPr>" + kept + "</w:trPr>";
          continue;
        }
        if (!xml.is(W, "tc") || column >= 32766) {
          xml.skipElement();
          continue;
        }
        CellRef cell{table, int16_t(row), int16_t(column)};
        size_t before = doc_.paragraphs.size();
        bool wasFirst = first_;
        CellMarks cellMarks;
        cellMarks_ = &cellMarks;
        // Set before readBlocks, which compares it with the depth of each w:tcPr it meets.
        cellDepth_ = xml.depth() + 1;
        if (!xml.isEmpty()) readBlocks(xml, cell);
        cellMarks_ = nullptr;
        // Every cell needs a paragraph. The count alone doesn't tell: when the table opens the
        // document, its first cell takes over the existing paragraph and the count stays at 1.
        // first_ turning false shows that case.
        if (doc_.paragraphs.size() == before && !(wasFirst && !first_)) newParagraph(cell);
        if (cellMarks.across > 1 || cellMarks.down != CellMarks::NONE)
          marks[{row, column}] = cellMarks;
        // The grid columns a w:gridSpan covers get empty cells below.
        column = int(std::min<long>(column + cellMarks.across, 32766));
      }
      // The widest row sets the number of columns.
      columns = std::max(columns, column);
    } else {
      xml.skipElement();
    }
  }
  Table& done = doc_.tables[size_t(table)];
  done.rows = int16_t(row + 1);
  done.columns = int16_t(columns);
  if (done.rows == 0 || done.columns == 0) return;
  // Surplus w:gridCol widths are cut off and missing ones become 0.
  widths.resize(size_t(columns), 0);
  done.columnWidths = std::move(widths);
  heights.resize(size_t(done.rows), 0);
  done.rowHeights = std::move(heights);
  // A merged cell: its first piece, then the w:vMerge continuations below it.
  for (const auto& [at, m] : marks) {
    // Already counted from the RESTART piece above; without one it stays a cell of its own.
    if (m.down == CellMarks::CONTINUE) continue;
    int rows = 1;
    if (m.down == CellMarks::RESTART)
      for (auto below = marks.find({at.first + rows, at.second});
           below != marks.end() && below->second.down == CellMarks::CONTINUE;
           below = marks.find({at.first + rows, at.second}))
        ++rows;
    if ((rows > 1 || m.across > 1) &&
        !addSpan(done, {int16_t(at.first), int16_t(at.second), int16_t(std::min(rows, 32767)),
                        int16_t(m.across)}))
      notes_.warn("cell spans that overlap or reach past the table became separate cells");
  }
  if (completeTableGrid(doc_, table, searchFrom)) para_ = int32_t(doc_.paragraphs.size() - 1);
}

// Reads the paragraphs and tables of the body or of one cell. `cell` says where paragraphs belong;
// in the body its table is negative.
void DocxReader::readBlocks(XmlReader& xml, CellRef cell) {
  int depth = xml.depth();
  while (xml.nextInside(depth)) {
    if (xml.kind() != XmlReader::START) continue;
    if (xml.uri() != W) {
      notes_.warn("dropped " + std::string(xml.local()) + " elements");
      xml.skipElement();
      continue;
    }
    std::string_view name = xml.local();
    if (name == "p") {
      readParagraph(xml, cell);
    } else if (name == "tbl") {
      if (cell.table >= 0) {
        notes_.warn("a table inside a table became its text");
        // The inner table's rows and cells are walked by this same method with the outer `cell`,
        // so their paragraphs all land in the outer cell.
        if (!xml.isEmpty()) readBlocks(xml, cell);
      } else if (!xml.isEmpty()) {
        readTable(xml);
      }
    } else if (name == "tr" || name == "tc") {
      if (!xml.isEmpty()) readBlocks(xml, cell);
    } else if (name == "sdt" || name == "sdtContent" || name == "customXml" || name == "ins" ||
               name == "moveTo") {
      if (!xml.isEmpty()) readBlocks(xml, cell);
    } else if (name == "bookmarkStart") {
      // There is no paragraph to point into yet; newParagraph places the mark.
      pendingBookmarks_.push_back(xml.attr(W, "name"));
    } else if (name == "sectPr" && cell.table < 0) {
      carried_.xml["sectPr"] = xml.outerXml();
    } else if (name == "tcPr" && cellMarks_ && xml.depth() == cellDepth_) {
      readCellProperties(xml);
    } else if (name == "bookmarkEnd" || name == "sdtPr" || name == "sdtEndPr" || name == "tcPr" ||
               name == "tblPr" || name == "tblGrid" || name == "trPr" || name == "proofErr") {
      xml.skipElement();
    } else if (name == "del" || name == "moveFrom") {
      notes_.warn("accepted tracked changes (insertions kept, deletions dropped)");
      xml.skipElement();
    } else {
      notes_.warn("dropped w:" + std::string(name) + " elements");
      xml.skipElement();
    }
  }
}

bool DocxReader::readDocument(std::string_view bytes) {
  XmlReader xml(bytes);
  bool root = false;
  while (xml.next()) {
    if (xml.kind() != XmlReader::START) continue;
    if (!root) {
      root = true;
      if (!xml.is(W, "document")) {
        error_ = "word/document.xml: not a WordprocessingML document";
        return false;
      }
      carried_.xml["document:namespaces"] = xml.rootNamespaces();
      continue;
    }
    if (xml.depth() == 1 && xml.is(W, "body")) {
      // An empty CellRef marks the text as outside any table.
      if (!xml.isEmpty()) readBlocks(xml, {});
    } else if (xml.depth() == 1) {
      carried_.xml["document:" + std::string(xml.local())] += xml.outerXml();
    }
  }
  if (xml.failed()) return fail(xml, "word/document.xml");
  if (!root) {
    error_ = "word/document.xml: empty";
    return false;
  }
  // Marks after the last paragraph have no later one to go to.
  for (const std::string& name : pendingBookmarks_) doc_.bookmarks[name] = doc_.end();
  return true;
}

}  // namespace

// Builds the result in a local document and moves it to `out` only on success, so after an error
// `out` is unchanged and `notes.error` says why. A missing part is passed over, except
// word/document.xml, and the first part that fails stops the reading.
int readDocx(std::string_view bytes, Document& out, FormatNotes& notes) {
  std::vector<ZipPart> parts;
  if (!readZip(bytes, parts, notes.error)) return ERR_BAD_DATA;
  const ZipPart* body = findPart(parts, "word/document.xml");
  if (!body) {
    notes.error = "no word/document.xml: not a WordprocessingML document";
    return ERR_BAD_DATA;
  }
  auto carried = std::make_shared<CarriedParts>();
  carried->format = ".docx";
  Document doc;
  DocxReader reader(doc, notes, *carried);
  // Read by the writer's own parts; all others are carried.
  static const char* const READ[] = {"word/document.xml",   "word/styles.xml",
                                     "word/footnotes.xml",  "docProps/core.xml",
                                     "[Content_Types].xml", "word/_rels/document.xml.rels"};
  try {
    const ZipPart* part;
    bool ok = true;
    if (ok && (part = findPart(parts, "[Content_Types].xml")))
      ok = reader.readContentTypes(part->bytes);
    if (ok && (part = findPart(parts, "word/_rels/document.xml.rels")))
      ok = reader.readRelations(part->bytes);
    if (ok && (part = findPart(parts, "word/styles.xml"))) ok = reader.readStyles(part->bytes);
    if (ok && (part = findPart(parts, "word/numbering.xml")))
      ok = reader.readNumbering(part->bytes);
    if (ok && (part = findPart(parts, "word/footnotes.xml")))
      ok = reader.readFootnotes(part->bytes);
    if (ok && (part = findPart(parts, "docProps/core.xml"))) ok = reader.readCore(part->bytes);
    if (ok) ok = reader.readDocument(body->bytes);
    if (!ok) {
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
  for (ZipPart& p : parts) {
    bool read = false;
    // word/numbering.xml is read above but not listed in READ, so it is also carried whole.
    for (const char* name : READ) read = read || p.name == name;
    if (!read) carried->parts.push_back(std::move(p));
  }
  carried->styles = doc.styles;
  doc.carried = std::move(carried);
  doc.anchor = doc.cursor = doc.start();
  out = std::move(doc);
  return 0;
}

}  // namespace mirel::formats
