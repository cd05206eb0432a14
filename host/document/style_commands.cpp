// Character, paragraph and page styles. A style name that is not known is
// error 5; GET...STYLEAT counts from 1.
#include "common/error_codes.h"
#include "host/document/command_functions.h"
#include "host/document/command_support.h"
#include "host/document/editing.h"

namespace mirel::document::cmd {

namespace {

// The page style in force at the cursor: the last one a paragraph up to it
// starts, else "Standard".
std::string pageStyleAtCursor(const Document& doc) {
  for (int32_t p = doc.cursor.paragraph; p >= 0; --p)
    if (!doc.paragraphs[p].attrs().pageStyle.empty()) return doc.paragraphs[p].attrs().pageStyle;
  return "Standard";
}

// The page style a SETPAGESTYLE... command names in argument i, or the one
// at the cursor.
PageStyle* namedPageStyle(CommandCall& call, size_t i) {
  // Points into styles.pages, so adding a page style could invalidate it. Null means the name is
  // unknown, which callers turn into ERR_ILLEGAL_CALL.
  return call.doc.styles.findPage(call.has(i) ? call.text(i) : pageStyleAtCursor(call.doc));
}

// Takes a position from 1: with three styles, 1 gives list[0], while 0 and 4 are ERR_BAD_INDEX and
// leave the result alone. A template because the lists hold different types, which all have a
// name.
template <typename List>
int styleAt(CommandCall& call, const List& list) {
  int32_t i = call.number(0);
  if (i < 1 || i > int32_t(list.size())) return ERR_BAD_INDEX;
  call.result.text = list[i - 1].name;
  return 0;
}

// Serves header and footer alike, with the member pointer choosing which. Arguments are on,
// height, spacing, dynamic and an optional page style; they are checked before the first write, so
// a refused call changes nothing, and the part's text is not touched.
int headerFooter(CommandCall& call, HeaderFooter PageStyle::*part) {
  PageStyle* s = namedPageStyle(call, 4);
  if (!s) return ERR_ILLEGAL_CALL;
  int32_t height = call.number(1), spacing = call.number(2);
  if (height < 0 || spacing < 0) return ERR_ILLEGAL_CALL;
  HeaderFooter& h = s->*part;
  h.on = call.number(0) != 0;
  h.height = height;
  h.spacing = spacing;
  h.dynamic = call.number(3) != 0;
  return 0;
}

}  // namespace

// Without an argument the call succeeds and does nothing.
int setCharStyle(CommandCall& call) {
  if (!call.has(0)) return 0;
  std::string name = call.text(0);
  CharStyle* s = call.doc.styles.findChar(name);
  if (!s) return ERR_ILLEGAL_CALL;
  CharAttrs attrs = s->attrs;
  changeCharAttrs(call, [&](CharAttrs& a) {
    // Replaces all the attributes, so earlier formatting of the text goes too. The name has to be
    // set afterwards, or this assignment would overwrite it.
    a = attrs;
    a.style = name;
  });
  return 0;
}

int setParagraphStyle(CommandCall& call) {
  if (!call.has(0)) return 0;
  std::string name = call.text(0);
  ParaStyle* s = call.doc.styles.findParagraph(name);
  if (!s) return ERR_ILLEGAL_CALL;
  ParaStyle style = *s;
  Document& doc = call.doc;
  Range r = doc.selection();
  changeParaAttrs(call, [&](ParaAttrs& a) {
    // The page style and page break belong to the paragraph's place in the document, so they are
    // saved before the style's attributes overwrite them. The break stays if either the paragraph
    // or the style asks for one.
    std::string pageStyle = a.pageStyle;
    bool pageBreak = a.pageBreakBefore;
    a = style.attrs;
    a.style = name;
    a.pageStyle = pageStyle;
    a.pageBreakBefore = a.pageBreakBefore || pageBreak;
  });
  // The style's character attributes go to the paragraphs' text.
  Range whole{{r.start.paragraph, 0}, {r.end.paragraph, doc.paragraphs[r.end.paragraph].length()}};
  // Reaches whole paragraphs even if the selection covers a few characters, and replaces
  // attributes set on single words.
  changeAttrs(doc, whole, [&](CharAttrs& a) { a = style.chars; });
  return 0;
}

// Only the cursor's paragraph records the name; pageStyleAtCursor then finds it from there down to
// the next paragraph that names another.
int setPageStyle(CommandCall& call) {
  if (!call.has(0)) return 0;
  if (!call.doc.styles.findPage(call.text(0))) return ERR_ILLEGAL_CALL;
  editParagraph(call.doc, call.doc.cursor.paragraph).editAttrs().pageStyle = call.text(0);
  return 0;
}

// A new paragraph style "Style N" made from the cursor's paragraph, which
// then has it.
int newStyleByExample(CommandCall& call) {
  Document& doc = call.doc;
  std::string name;
  // The empty name makes the first round run; with "Style 1" and "Style 2" taken, the loop stops
  // at "Style 3".
  for (int n = 1; name.empty() || doc.styles.findParagraph(name); ++n)
    name = "Style " + std::to_string(n);
  const Paragraph& p = doc.paragraphs[doc.cursor.paragraph];
  // The first character stands for the whole paragraph's character attributes; an empty paragraph
  // has none, so the defaults serve.
  ParaStyle style{name, p.attrs(), p.empty() ? CharAttrs{} : doc.attrPool[p.charAttrs(0)]};
  style.attrs.pageStyle.clear();
  style.attrs.style.clear();
  doc.styles.paragraphs.push_back(style);
  editParagraph(doc, doc.cursor.paragraph).editAttrs().style = name;
  return 0;
}

// The cursor's paragraph style takes on the paragraph's attributes.
int updateStyleByExample(CommandCall& call) {
  Document& doc = call.doc;
  const Paragraph& p = doc.paragraphs[doc.cursor.paragraph];
  ParaStyle* s = doc.styles.findParagraph(p.attrs().style);
  if (!s) return ERR_ILLEGAL_CALL;
  s->attrs = p.attrs();
  s->attrs.style.clear();
  s->attrs.pageStyle.clear();
  // An empty paragraph has no character to copy from, so the style keeps its character attributes,
  // where newStyleByExample takes the defaults.
  if (!p.empty()) s->chars = doc.attrPool[p.charAttrs(0)];
  return 0;
}

// NEWPAGESTYLE (name, model): a page style like the model (or the
// defaults); an existing name is error 58.
int newPageStyle(CommandCall& call) {
  std::string name = call.text(0);
  if (name.empty()) return ERR_ILLEGAL_CALL;
  if (call.doc.styles.findPage(name)) return ERR_FILE_EXISTS;
  PageStyle style;
  if (call.has(1)) {
    PageStyle* model = call.doc.styles.findPage(call.text(1));
    if (!model) return ERR_ILLEGAL_CALL;
    style = *model;
  }
  // Comes after the copy, which brought the model's name with it.
  style.name = name;
  call.doc.styles.pages.push_back(style);
  return 0;
}

// Both margins are checked before either is written; 0 is allowed. Argument 2 names the page
// style.
int setPageStyleLeftRightMargin(CommandCall& call) {
  PageStyle* s = namedPageStyle(call, 2);
  if (!s || call.number(0) < 0 || call.number(1) < 0) return ERR_ILLEGAL_CALL;
  s->leftMargin = call.number(0), s->rightMargin = call.number(1);
  return 0;
}

int setPageStyleTopBottomMargin(CommandCall& call) {
  PageStyle* s = namedPageStyle(call, 2);
  if (!s || call.number(0) < 0 || call.number(1) < 0) return ERR_ILLEGAL_CALL;
  s->topMargin = call.number(0), s->bottomMargin = call.number(1);
  return 0;
}

int setPageStyleHeader(CommandCall& call) { return headerFooter(call, &PageStyle::header); }
int setPageStyleFooter(CommandCall& call) { return headerFooter(call, &PageStyle::footer); }

// SETPAGESTYLEPAGE (layout): 0 all pages, 1 left, 2 right, 3 mirrored.
int setPageStylePage(CommandCall& call) {
  PageStyle* s = namedPageStyle(call, 1);
  if (!s || call.number(0) < 0 || call.number(0) > 3) return ERR_ILLEGAL_CALL;
  s->layout = int16_t(call.number(0));
  return 0;
}

int setPageStylePaperSize(CommandCall& call) {
  PageStyle* s = namedPageStyle(call, 2);
  if (!s || call.number(0) <= 0 || call.number(1) <= 0) return ERR_ILLEGAL_CALL;
  s->width = call.number(0), s->height = call.number(1);
  // Orientation follows from the size: 29700 x 21000 is landscape, a square page is not.
  s->landscape = s->width > s->height;
  return 0;
}

int setPageStylePaperBin(CommandCall& call) {
  PageStyle* s = namedPageStyle(call, 1);
  if (!s || call.number(0) < 0) return ERR_ILLEGAL_CALL;
  s->paperBin = int16_t(call.number(0));
  return 0;
}

int setPageStyleNumberFormat(CommandCall& call) {
  PageStyle* s = namedPageStyle(call, 1);
  if (!s || call.number(0) < 0) return ERR_ILLEGAL_CALL;
  s->numberFormat = int16_t(call.number(0));
  return 0;
}

// The count is also the highest index getPageStyleAt accepts.
int getPageStyleCount(CommandCall& call) {
  call.result.number = int32_t(call.doc.styles.pages.size());
  return 0;
}
int getPageStyleAt(CommandCall& call) { return styleAt(call, call.doc.styles.pages); }
int getParagraphStyleCount(CommandCall& call) {
  call.result.number = int32_t(call.doc.styles.paragraphs.size());
  return 0;
}
int getParagraphStyleAt(CommandCall& call) { return styleAt(call, call.doc.styles.paragraphs); }
int getCharStyleCount(CommandCall& call) {
  call.result.number = int32_t(call.doc.styles.chars.size());
  return 0;
}
int getCharStyleAt(CommandCall& call) { return styleAt(call, call.doc.styles.chars); }

}  // namespace mirel::document::cmd
