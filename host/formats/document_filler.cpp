/*
 * Appends objects to paragraphs and fills the holes in a table's grid. Both work directly on the
 * document: an object goes into its object list with a mark in the paragraph, and a table's
 * paragraphs are taken out and put back cell by cell.
 */
#include "host/formats/document_filler.h"

#include <utility>
#include <vector>

namespace mirel::formats {

using document::Paragraph;
using document::Table;

// The mark refers to the object by its place in doc_.objects: the third object gets index 2.
void DocumentFiller::addObject(int32_t para, document::TextObject object,
                               const document::CharAttrs& attrs) {
  uint16_t index = indexOf(attrs);
  doc_.objects.push_back(std::move(object));
  Paragraph& p = doc_.paragraphs[size_t(para)];
  p.insertObject(p.length(), int32_t(doc_.objects.size() - 1), index);
}

bool completeTableGrid(document::Document& doc, int32_t table, size_t searchFrom) {
  const Table& done = doc.tables[size_t(table)];
  if (done.rows == 0 || done.columns == 0) return false;
  size_t first = searchFrom;
  while (first < doc.paragraphs.size() && doc.paragraphs[first].cell.table != table) ++first;
  if (first >= doc.paragraphs.size()) return false;
  // The paragraphs from the table's first one to the end are moved out and the document is cut
  // there. The loop puts back only those it meets in row and column order, so that order is a
  // precondition.
  std::vector<Paragraph> cells(std::make_move_iterator(doc.paragraphs.begin() + long(first)),
                               std::make_move_iterator(doc.paragraphs.end()));
  doc.paragraphs.resize(first);
  size_t k = 0;
  for (int r = 0; r < done.rows; ++r)
    for (int c = 0; c < done.columns; ++c) {
      bool any = false;
      // A cell may hold several paragraphs. In a 2 by 2 table whose second row has one cell,
      // nothing matches row 1, column 1, and an empty paragraph is added for it.
      while (k < cells.size() && cells[k].cell.row == r && cells[k].cell.column == c) {
        doc.paragraphs.push_back(std::move(cells[k++]));
        any = true;
      }
      if (!any) {
        doc.paragraphs.emplace_back();
        doc.paragraphs.back().cell = {table, int16_t(r), int16_t(c)};
      }
    }
  return true;
}

}  // namespace mirel::formats
