// What the ODT and DOCX readers share as they fill a document: text and
// objects appended to a paragraph with their character attributes (the
// pool index looked up once for a run of equal attributes), and a table's
// grid made whole once its rows are read.
#pragma once
#include <cstdint>
#include <string_view>

#include "host/document/document.h"

namespace mirel::formats {

class DocumentFiller {
 public:
  explicit DocumentFiller(document::Document& doc) : doc_(doc) {}

  // Appends `text` (no objects in it) to paragraph `para`.
  void addText(int32_t para, std::u32string_view text, const document::CharAttrs& attrs) {
    if (!text.empty()) doc_.paragraphs[size_t(para)].append(text, indexOf(attrs));
  }
  void addChar(int32_t para, char32_t c, const document::CharAttrs& attrs) {
    addText(para, std::u32string_view(&c, 1), attrs);
  }
  // Appends an OBJECT_MARK standing for `object`, which joins the document.
  void addObject(int32_t para, document::TextObject object, const document::CharAttrs& attrs);

 private:
  uint16_t indexOf(const document::CharAttrs& attrs) {
    if (!(attrs == lastAttrs_)) {
      lastIndex_ = doc_.intern(attrs);
      lastAttrs_ = attrs;
    }
    return lastIndex_;
  }

  document::Document& doc_;
  uint16_t lastIndex_ = 0;
  document::CharAttrs lastAttrs_;
};

// Table `table` read (its rows and columns set; its paragraphs the last of
// the document, from `searchFrom` or later, in row and column order): rows
// shorter than the longest get an empty paragraph in each missing cell, so
// that the grid is whole. False when there was nothing to do.
bool completeTableGrid(document::Document& doc, int32_t table, size_t searchFrom);

}  // namespace mirel::formats
