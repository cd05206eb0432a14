// Tables: inserting, growing and shrinking, merging and splitting cells,
// selecting, converting.
#include <algorithm>

#include "common/error_codes.h"
#include "host/document/command_functions.h"
#include "host/document/command_support.h"
#include "host/document/editing.h"
#include "host/document/tables.h"
#include "host/document/text.h"

namespace mirel::document::cmd {

namespace {

constexpr int MAX_TABLE_SIDE = 1000;

// The cells the selection covers: rows [r0, r1], columns [c0, c1], grown
// to hold every merged cell they reach into, as a merged cell is one cell.
bool selectedCells(const CommandCall& call, int& r0, int& r1, int& c0, int& c1) {
  Range s = call.doc.selection();
  const CellRef& a = call.doc.paragraphs[s.start.paragraph].cell;
  const CellRef& b = call.doc.paragraphs[s.end.paragraph].cell;
  if (a.table < 0 || a.table != b.table) return false;
  r0 = std::min(a.row, b.row), r1 = std::max(a.row, b.row);
  c0 = std::min(a.column, b.column), c1 = std::max(a.column, b.column);
  const Table& t = call.doc.tables[a.table];
  for (bool grown = true; grown;) {
    grown = false;
    for (const CellSpan& m : t.spans) {
      const int mr1 = m.row + m.rows - 1, mc1 = m.column + m.columns - 1;
      if (m.row > r1 || mr1 < r0 || m.column > c1 || mc1 < c0) continue;
      if (m.row < r0 || mr1 > r1 || m.column < c0 || mc1 > c1) {
        r0 = std::min<int>(r0, m.row), r1 = std::max(r1, mr1);
        c0 = std::min<int>(c0, m.column), c1 = std::max(c1, mc1);
        grown = true;
      }
    }
  }
  return true;
}

void selectCells(CommandCall& call, int32_t table, int r0, int c0, int r1, int c1) {
  call.doc.anchor = {cellStart(call.doc, table, r0, c0), 0};
  call.doc.cursor = cellEnd(call.doc, table, r1, c1);
}

// The cursor's cell: rows [row, row + rows), columns [column, column + columns).
CellSpan cursorCell(const CommandCall& call) {
  const CellRef& here = call.doc.paragraphs[call.doc.cursor.paragraph].cell;
  if (const CellSpan* s = call.doc.tables[here.table].spanAt(here.row, here.column)) return *s;
  return {here.row, here.column, 1, 1};
}

// INSERTTABLEROWS / INSERTTABLECOLUMNS (count, after): `after` non-zero
// puts them after the cursor's row or column (after all of a merged cell's).
int insertLines(CommandCall& call, bool rows) {
  int32_t table = currentTable(call);
  if (table < 0) return ERR_ILLEGAL_CALL;
  int32_t count = call.number(0, 1);
  bool after = call.number(1, 1) != 0;
  const Table& t = call.doc.tables[table];
  if (count < 1 || (rows ? t.rows : t.columns) + count > MAX_TABLE_SIDE) return ERR_ILLEGAL_CALL;
  const CellSpan here = cursorCell(call);
  int at = rows ? here.row + (after ? here.rows : 0) : here.column + (after ? here.columns : 0);
  reshapeTable(call.doc, table, [&](TableGrid& grid) {
    if (rows)
      grid.insertRows(at, count);
    else
      grid.insertColumns(at, count);
  });
  int row = rows ? at : here.row, column = rows ? here.column : at;
  mergedCellStart(call.doc.tables[table], row, column);
  moveTo(call, {cellStart(call.doc, table, row, column), 0}, false);
  return 0;
}

int deleteLines(CommandCall& call, bool rows) {
  int r0, r1, c0, c1;
  if (!selectedCells(call, r0, r1, c0, c1)) return ERR_ILLEGAL_CALL;
  int32_t table = currentTable(call);
  int32_t first, last;
  tableExtent(call.doc, table, first, last);
  reshapeTable(call.doc, table, [&](TableGrid& grid) {
    if (rows)
      grid.eraseRows(r0, r1 - r0 + 1);
    else
      grid.eraseColumns(c0, c1 - c0 + 1);
  });
  const Table& t = call.doc.tables[table];
  if (!t.alive()) {
    moveTo(call, {first, 0}, false);
    return 0;
  }
  int row = std::min<int>(r0, t.rows - 1), column = std::min<int>(c0, t.columns - 1);
  mergedCellStart(t, row, column);
  moveTo(call, {cellStart(call.doc, table, row, column), 0}, false);
  return 0;
}

// Each of `count` lengths `total / count`, the last taking what is left;
// all 0 when `total` is.
void share(std::vector<int32_t>& lengths, int at, int count, int32_t total) {
  for (int k = 0; k < count; ++k)
    lengths[size_t(at + k)] = k + 1 < count ? total / count : total - total / count * (count - 1);
}

// An ordinary cell (row, column) split into `columns` x `rows` cells: new
// columns after its column and rows after its row, which the other cells
// of its column and row span.
void splitOrdinaryCell(TableGrid& grid, int row, int column, int columns, int rows) {
  if (columns > 1) {
    const int extra = columns - 1;
    grid.insertColumns(column + 1, extra);
    for (CellSpan& s : grid.spans)
      if (s.column + s.columns == column + 1) s.columns = int16_t(s.columns + extra);
    for (int r = 0; r < grid.rows(); ++r)
      if (r != row && !grid.spanAt(r, column))
        grid.spans.push_back({int16_t(r), int16_t(column), 1, int16_t(columns)});
    share(grid.columnWidths, column, columns, grid.columnWidths[size_t(column)]);
  }
  if (rows > 1) {
    const int extra = rows - 1;
    grid.insertRows(row + 1, extra);
    for (CellSpan& s : grid.spans)
      if (s.row + s.rows == row + 1) s.rows = int16_t(s.rows + extra);
    for (int c = 0; c < grid.columns(); ++c)
      if ((c < column || c >= column + columns) && !grid.spanAt(row, c))
        grid.spans.push_back({int16_t(row), int16_t(c), int16_t(rows), 1});
    share(grid.rowHeights, row, rows, grid.rowHeights[size_t(row)]);
  }
}

}  // namespace

// INSERTTABLE (columns, rows): a table of empty cells at the cursor's
// paragraph (split there when the cursor is inside it); the cursor goes to
// its first cell. Not inside another table.
int insertTableCmd(CommandCall& call) {
  int32_t columns = call.number(0, 2), rows = call.number(1, 2);
  Document& doc = call.doc;
  // Not in a table: neither end of the selection may lie in one, or the new
  // table would land between the cells of another.
  const Range selected = doc.selection();
  if (columns < 1 || rows < 1 || columns > MAX_TABLE_SIDE || rows > MAX_TABLE_SIDE ||
      doc.paragraphs[selected.start.paragraph].cell.table >= 0 ||
      doc.paragraphs[selected.end.paragraph].cell.table >= 0)
    return ERR_ILLEGAL_CALL;
  eraseRange(doc, selected);
  Position p = doc.selection().start;
  if (p.offset > 0) p = splitParagraph(doc, p);
  int32_t table = insertTable(doc, p.paragraph, rows, columns);
  moveTo(call, {cellStart(doc, table, 0, 0), 0}, false);
  return 0;
}

int insertTableRows(CommandCall& call) { return insertLines(call, true); }
int insertTableColumns(CommandCall& call) { return insertLines(call, false); }
int deleteTableRows(CommandCall& call) { return deleteLines(call, true); }
int deleteTableColumns(CommandCall& call) { return deleteLines(call, false); }

int selectTableRow(CommandCall& call) {
  int r0, r1, c0, c1;
  if (!selectedCells(call, r0, r1, c0, c1)) return ERR_ILLEGAL_CALL;
  int32_t table = currentTable(call);
  selectCells(call, table, r0, 0, r1, call.doc.tables[table].columns - 1);
  return 0;
}

int selectTableColumn(CommandCall& call) {
  int r0, r1, c0, c1;
  if (!selectedCells(call, r0, r1, c0, c1)) return ERR_ILLEGAL_CALL;
  int32_t table = currentTable(call);
  selectCells(call, table, 0, c0, call.doc.tables[table].rows - 1, c1);
  return 0;
}

int tableSelect(CommandCall& call) {
  int32_t table = currentTable(call);
  if (table < 0) return ERR_ILLEGAL_CALL;
  const Table& t = call.doc.tables[table];
  selectCells(call, table, 0, 0, t.rows - 1, t.columns - 1);
  return 0;
}

// CONVERTTABLETEXT (separator): in a table, the table becomes text with
// its cells separated (a tab when not given); otherwise the selected
// paragraphs become a table, split at the separator.
int convertTableText(CommandCall& call) {
  std::u32string separator = fromUtf8(call.text(0, "\t"));
  if (separator.empty()) return ERR_ILLEGAL_CALL;
  Document& doc = call.doc;
  int32_t table = currentTable(call);
  if (table >= 0) {
    int32_t first, last;
    tableExtent(doc, table, first, last);
    const int32_t rows = doc.tables[table].rows;
    tableToText(doc, table, separator);
    doc.anchor = {first, 0};
    doc.cursor = {first + rows - 1, doc.paragraphs[first + rows - 1].length()};
    return 0;
  }
  Range r = doc.selection();
  for (int32_t p = r.start.paragraph; p <= r.end.paragraph; ++p)
    if (doc.paragraphs[p].cell.table >= 0) return ERR_ILLEGAL_CALL;
  int32_t made = textToTable(doc, r.start.paragraph, r.end.paragraph, separator);
  moveTo(call, {cellStart(doc, made, 0, 0), 0}, false);
  return 0;
}

int setTableWidth(CommandCall& call) {
  int32_t table = currentTable(call), width = call.number(0);
  if (table < 0 || width < 0) return ERR_ILLEGAL_CALL;
  call.doc.tables[table].width = width;
  return 0;
}

// SETTABLEALIGN (alignment): 0 left, 1 right, 2 centred, 3 full width.
int setTableAlign(CommandCall& call) {
  int32_t table = currentTable(call), align = call.number(0);
  if (table < 0 || align < 0 || align > 3) return ERR_ILLEGAL_CALL;
  call.doc.tables[table].align = int8_t(align);
  return 0;
}

// MERGETABLECELLS: the selected cells as one merged cell (see TableGrid::merge).
int mergeTableCells(CommandCall& call) {
  int r0, r1, c0, c1;
  if (!selectedCells(call, r0, r1, c0, c1) || (r0 == r1 && c0 == c1)) return ERR_ILLEGAL_CALL;
  int32_t table = currentTable(call);
  reshapeTable(call.doc, table, [&](TableGrid& grid) { grid.merge(r0, c0, r1, c1); });
  moveTo(call, {cellStart(call.doc, table, r0, c0), 0}, false);
  return 0;
}

// SPLITTABLECELL (columns, rows): a merged cell of R x C cells is split
// into columns x rows merged cells of (C / columns) x (R / rows), by default
// back into its single cells; an ordinary cell becomes columns x rows cells
// (by default 2 x 1) in new columns and rows, which the other cells of its
// column and row span.
int splitTableCell(CommandCall& call) {
  int32_t table = currentTable(call);
  if (table < 0) return ERR_ILLEGAL_CALL;
  const Table& t = call.doc.tables[table];
  const CellSpan cell = cursorCell(call);
  const bool merged = cell.rows * cell.columns > 1;
  int32_t columns = call.number(0, merged ? cell.columns : call.has(1) ? 1 : 2);
  int32_t rows = call.number(1, merged ? cell.rows : 1);
  if (columns < 1 || rows < 1) return ERR_ILLEGAL_CALL;
  if (merged) {
    if (cell.columns % columns || cell.rows % rows) return ERR_ILLEGAL_CALL;
    reshapeTable(call.doc, table, [&](TableGrid& grid) {
      std::erase(grid.spans, cell);
      const int height = cell.rows / rows, width = cell.columns / columns;
      for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
          if (height * width > 1)
            grid.spans.push_back({int16_t(cell.row + r * height), int16_t(cell.column + c * width),
                                  int16_t(height), int16_t(width)});
    });
  } else {
    if (t.columns + columns - 1 > MAX_TABLE_SIDE || t.rows + rows - 1 > MAX_TABLE_SIDE)
      return ERR_ILLEGAL_CALL;
    reshapeTable(call.doc, table, [&](TableGrid& grid) {
      splitOrdinaryCell(grid, cell.row, cell.column, columns, rows);
    });
  }
  moveTo(call, {cellStart(call.doc, table, cell.row, cell.column), 0}, false);
  return 0;
}

// SETTABLEROWHEIGHT (height): the selected rows' least height, 0 (or none
// given) as their text needs.
int setTableRowHeight(CommandCall& call) {
  int r0, r1, c0, c1;
  int32_t height = call.number(0, 0);
  if (!selectedCells(call, r0, r1, c0, c1) || height < 0) return ERR_ILLEGAL_CALL;
  Table& t = call.doc.tables[size_t(currentTable(call))];
  t.rowHeights.resize(size_t(t.rows), 0);
  for (int r = r0; r <= r1; ++r) t.rowHeights[size_t(r)] = height;
  return 0;
}

}  // namespace mirel::document::cmd
