// Tables in the paragraph sequence: finding cells, naming them ("B3":
// column letters, then the row from 1), and changing a table's shape by
// taking its paragraphs out as a grid and putting the changed grid back.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "host/document/document.h"

namespace mirel::document {

std::string cellName(int row, int column);
// False when `name` is not a cell name.
bool parseCellName(const std::string& name, int& row, int& column);

// The first and last paragraph of a table; false when it has none.
bool tableExtent(const Document& doc, int32_t table, int32_t& first, int32_t& last);
// The first paragraph of a cell, -1 when the table has no such cell.
int32_t cellStart(const Document& doc, int32_t table, int row, int column);
// The end of the cell's last paragraph.
Position cellEnd(const Document& doc, int32_t table, int row, int column);

// A table taken out of the paragraph sequence: cells[row][column] holds
// the cell's paragraphs, with the rows' heights, the columns' widths and
// the merged cells. Its changes keep them in step with the cells.
struct TableGrid {
  std::vector<std::vector<std::vector<Paragraph>>> cells;
  std::vector<int32_t> rowHeights;
  std::vector<int32_t> columnWidths;
  std::vector<CellSpan> spans;

  int rows() const { return int(cells.size()); }
  int columns() const { return cells.empty() ? 0 : int(cells[0].size()); }
  CellSpan* spanAt(int row, int column);

  // Rows inserted before row `at`: a merged cell they go through grows
  // (one they only touch, above or below, does not).
  void insertRows(int at, int count);
  // Rows [first, first + count) removed: a merged cell they go through
  // shrinks, one inside them goes; a merged cell that loses its first row
  // keeps its text in its new first cell.
  void eraseRows(int first, int count);
  void insertColumns(int at, int count);
  void eraseColumns(int first, int count);

  // The cells [r0, r1] x [c0, c1] as one merged cell: the merged cells
  // inside go, the text of the other cells is appended to the first cell's
  // (empty cells add nothing), the covered cells keep one empty paragraph.
  void merge(int r0, int c0, int r1, int c1);
};

// Takes the table out as a grid, lets `change` reshape it and puts it back
// (every cell gets at least one paragraph). Positions inside the table go
// to its first cell; those after it move with their paragraphs. A grid
// left with no rows or columns removes the table.
void reshapeTable(Document& doc, int32_t table, const std::function<void(TableGrid&)>& change);

// Adds a merged cell to the table as a file gives it, cut to the table's
// size; false (nothing added) when it overlaps another or is one cell.
bool addSpan(Table& t, CellSpan span);

// The first cell of the merged cell that holds (row, column), or the cell.
void mergedCellStart(const Table& t, int& row, int& column);

// A new table of rows x columns before paragraph `before`; returns its index.
int32_t insertTable(Document& doc, int32_t before, int rows, int columns);

// The table as body paragraphs: a row's cells joined by `separator`.
void tableToText(Document& doc, int32_t table, const std::u32string& separator);
// Body paragraphs [first, last] as a table: one row each, cells split at
// `separator`. Returns the table's index.
int32_t textToTable(Document& doc, int32_t first, int32_t last, const std::u32string& separator);

}  // namespace mirel::document
