// Tables: inserting, growing and shrinking, selecting, converting.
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

// The cells the selection covers: rows [r0, r1], columns [c0, c1].
bool selectedCells(const CommandCall& call, int& r0, int& r1, int& c0, int& c1) {
  Range s = call.doc.selection();
  const CellRef& a = call.doc.paragraphs[s.start.paragraph].cell;
  const CellRef& b = call.doc.paragraphs[s.end.paragraph].cell;
  if (a.table < 0 || a.table != b.table) return false;
  r0 = std::min(a.row, b.row), r1 = std::max(a.row, b.row);
  c0 = std::min(a.column, b.column), c1 = std::max(a.column, b.column);
  return true;
}

void selectCells(CommandCall& call, int32_t table, int r0, int c0, int r1, int c1) {
  call.doc.anchor = {cellStart(call.doc, table, r0, c0), 0};
  call.doc.cursor = cellEnd(call.doc, table, r1, c1);
}

// INSERTTABLEROWS / INSERTTABLECOLUMNS (count, after): `after` non-zero
// puts them after the cursor's row or column.
int insertLines(CommandCall& call, bool rows) {
  int32_t table = currentTable(call);
  if (table < 0) return ERR_ILLEGAL_CALL;
  int32_t count = call.number(0, 1);
  bool after = call.number(1, 1) != 0;
  const Table& t = call.doc.tables[table];
  if (count < 1 || (rows ? t.rows : t.columns) + count > MAX_TABLE_SIDE) return ERR_ILLEGAL_CALL;
  const CellRef here = call.doc.paragraphs[call.doc.cursor.paragraph].cell;
  int at = (rows ? here.row : here.column) + (after ? 1 : 0);
  reshapeTable(call.doc, table, [&](TableGrid& grid) {
    if (rows) {
      grid.insert(grid.begin() + at, count, std::vector<std::vector<Paragraph>>(grid[0].size()));
    } else {
      for (auto& row : grid) row.insert(row.begin() + at, count, std::vector<Paragraph>());
    }
  });
  int row = rows ? at : here.row, column = rows ? here.column : at;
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
    if (rows) {
      grid.erase(grid.begin() + r0, grid.begin() + r1 + 1);
    } else {
      for (auto& row : grid) row.erase(row.begin() + c0, row.begin() + c1 + 1);
      if (!grid.empty() && grid[0].empty()) grid.clear();
    }
  });
  const Table& t = call.doc.tables[table];
  if (!t.alive()) {
    moveTo(call, {first, 0}, false);
    return 0;
  }
  int row = std::min<int>(rows ? r0 : r0, t.rows - 1),
      column = std::min<int>(rows ? c0 : c0, t.columns - 1);
  moveTo(call, {cellStart(call.doc, table, row, column), 0}, false);
  return 0;
}

}  // namespace

// INSERTTABLE (columns, rows): a table of empty cells at the cursor's
// paragraph (split there when the cursor is inside it); the cursor goes to
// its first cell. Not inside another table.
int insertTableCmd(CommandCall& call) {
  int32_t columns = call.number(0, 2), rows = call.number(1, 2);
  if (columns < 1 || rows < 1 || columns > MAX_TABLE_SIDE || rows > MAX_TABLE_SIDE ||
      currentTable(call) >= 0)
    return ERR_ILLEGAL_CALL;
  Document& doc = call.doc;
  eraseRange(doc, doc.selection());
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

}  // namespace mirel::document::cmd
