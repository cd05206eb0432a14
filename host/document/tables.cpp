/*
 * Reshapes tables that live as runs of paragraphs in one flat sequence, each paragraph tagged with
 * its table, row and column. reshapeTable copies a run into a TableGrid, lets a callback change
 * the grid, then tags the paragraphs afresh and passes them to replaceBlock, which splices them in
 * and moves bookmarks, anchor and cursor. tableToText and textToTable finish through replaceBlock
 * too. Paragraphs name their table by its index in doc.tables, so a dissolved table keeps its
 * entry, with zero rows and columns, and later indices stay good.
 */
#include "host/document/tables.h"

#include <algorithm>
#include <cctype>

namespace mirel::document {

namespace {

template <typename F>
void movePositions(Document& doc, F map) {
  for (auto& [name, p] : doc.bookmarks) p = map(p);
  doc.anchor = map(doc.anchor);
  doc.cursor = map(doc.cursor);
}

// Replaces paragraphs [first, last] by `block`; positions inside go to
// `first`'s start, those after shift.
void replaceBlock(Document& doc, int32_t first, int32_t last, std::vector<Paragraph> block) {
  // `first` and `last` stay in the old numbering throughout. With paragraphs 4 to 9 replaced by
  // two, removed is 6 and added is 2, so a position in paragraph 12 moves to 8.
  const int32_t removed = last - first + 1, added = int32_t(block.size());
  doc.paragraphs.erase(doc.paragraphs.begin() + first, doc.paragraphs.begin() + last + 1);
  doc.paragraphs.insert(doc.paragraphs.begin() + first, std::make_move_iterator(block.begin()),
                        std::make_move_iterator(block.end()));
  // The document keeps at least one paragraph, so the positions moved next have somewhere to
  // point. The move comes after the splice because clamp must see the new paragraphs.
  if (doc.paragraphs.empty()) doc.paragraphs.emplace_back();
  movePositions(doc, [&](Position q) {
    if (q.paragraph > last) return Position{q.paragraph - removed + added, q.offset};
    if (q.paragraph >= first) return doc.clamp(Position{first, 0});
    return q;
  });
}

// One side of a merged cell, along rows or columns: where it starts, how
// many it spans. Lines inserted before `at` move it or widen it.
void insertOnAxis(int16_t& start, int16_t& size, int at, int count) {
  if (start >= at)
    start = int16_t(start + count);
  else if (at < start + size)
    size = int16_t(size + count);
}

// Lines [first, first + count) removed; false when none of the span's are left.
bool eraseOnAxis(int16_t& start, int16_t& size, int first, int count) {
  const int end = start + size, stop = first + count;
  const int lost = std::max(0, std::min(end, stop) - std::max<int>(start, first));
  if (lost == size) return false;
  size = int16_t(size - lost);
  start = int16_t(start < first ? start : start >= stop ? start - count : first);
  return true;
}

// A cell counts as empty with no paragraphs or with one blank one; two blank paragraphs are
// content and get carried along.
bool emptyCell(const std::vector<Paragraph>& cell) {
  return cell.empty() || (cell.size() == 1 && cell[0].empty());
}

// The paragraphs of `from` after those of `into` (an empty `into` is replaced).
void appendCell(std::vector<Paragraph>& into, std::vector<Paragraph>& from) {
  // `from` ends up with no paragraphs at all once its text has moved, so callers must erase or
  // refill it. Clearing a blank `into` keeps an empty line from leading the joined text.
  if (emptyCell(from)) return;
  if (emptyCell(into)) into.clear();
  for (Paragraph& p : from) into.push_back(std::move(p));
  from.clear();
}

void dropSingleCells(std::vector<CellSpan>& spans) {
  std::erase_if(spans, [](const CellSpan& s) { return s.rows * s.columns <= 1; });
}

}  // namespace

CellSpan* TableGrid::spanAt(int row, int column) {
  for (CellSpan& s : spans)
    if (s.contains(row, column)) return &s;
  return nullptr;
}

void TableGrid::insertRows(int at, int count) {
  const size_t width = size_t(columns());
  // The new cells hold no paragraphs yet; reshapeTable gives each one when it puts the grid back.
  cells.insert(cells.begin() + at, size_t(count), std::vector<std::vector<Paragraph>>(width));
  rowHeights.insert(rowHeights.begin() + at, size_t(count), 0);
  for (CellSpan& s : spans) insertOnAxis(s.row, s.rows, at, count);
}

void TableGrid::insertColumns(int at, int count) {
  for (auto& row : cells) row.insert(row.begin() + at, size_t(count), std::vector<Paragraph>());
  columnWidths.insert(columnWidths.begin() + at, size_t(count), 0);
  for (CellSpan& s : spans) insertOnAxis(s.column, s.columns, at, count);
}

void TableGrid::eraseRows(int first, int count) {
  const int stop = first + count;
  // Rescues the text of spans that start in the removed rows but reach past them. This must run
  // before the erasures, since it uses the old row numbers. With rows 0 and 1 removed, a span over
  // rows 1 to 4 hands its text to row 2, which then becomes row 0.
  for (CellSpan& s : spans)
    if (s.row >= first && s.row < stop && s.row + s.rows > stop)
      appendCell(cells[size_t(stop)][size_t(s.column)], cells[size_t(s.row)][size_t(s.column)]);
  cells.erase(cells.begin() + first, cells.begin() + stop);
  rowHeights.erase(rowHeights.begin() + first, rowHeights.begin() + stop);
  // eraseOnAxis adjusts each surviving span while deciding whether it goes. A span cut down to a
  // single cell is no longer a merge and is dropped afterwards.
  std::erase_if(spans, [&](CellSpan& s) { return !eraseOnAxis(s.row, s.rows, first, count); });
  dropSingleCells(spans);
}

void TableGrid::eraseColumns(int first, int count) {
  const int stop = first + count;
  for (CellSpan& s : spans)
    if (s.column >= first && s.column < stop && s.column + s.columns > stop)
      appendCell(cells[size_t(s.row)][size_t(stop)], cells[size_t(s.row)][size_t(s.column)]);
  for (auto& row : cells) row.erase(row.begin() + first, row.begin() + stop);
  columnWidths.erase(columnWidths.begin() + first, columnWidths.begin() + stop);
  std::erase_if(spans,
                [&](CellSpan& s) { return !eraseOnAxis(s.column, s.columns, first, count); });
  dropSingleCells(spans);
  // Rows without cells would still be counted by rows(), so the grid is emptied in both
  // directions.
  if (columns() == 0) {
    cells.clear();
    rowHeights.clear();
  }
}

void TableGrid::merge(int r0, int c0, int r1, int c1) {
  // A span that lies only partly inside the rectangle stays in the list.
  std::erase_if(spans, [&](const CellSpan& s) {
    return s.row >= r0 && s.row + s.rows - 1 <= r1 && s.column >= c0 &&
           s.column + s.columns - 1 <= c1;
  });
  std::vector<Paragraph>& target = cells[size_t(r0)][size_t(c0)];
  for (int r = r0; r <= r1; ++r)
    for (int c = c0; c <= c1; ++c) {
      // The target must not be appended to itself. The others follow row by row, left to right,
      // and each is refilled with a blank paragraph after appendCell has emptied it.
      if (r == r0 && c == c0) continue;
      appendCell(target, cells[size_t(r)][size_t(c)]);
      cells[size_t(r)][size_t(c)].assign(1, Paragraph());
    }
  spans.push_back({int16_t(r0), int16_t(c0), int16_t(r1 - r0 + 1), int16_t(c1 - c0 + 1)});
  // Merging a single cell has just added a 1 x 1 span, which this removes again.
  dropSingleCells(spans);
}

bool addSpan(Table& t, CellSpan s) {
  if (s.row < 0 || s.column < 0 || s.row >= t.rows || s.column >= t.columns) return false;
  s.rows = int16_t(std::min<int>(s.rows, t.rows - s.row));
  s.columns = int16_t(std::min<int>(s.columns, t.columns - s.column));
  if (s.rows * s.columns <= 1) return false;
  // Two rectangles overlap only when they do so along both axes. Spans over rows 0 to 1 and 2 to 3
  // merely touch and may both stay.
  for (const CellSpan& o : t.spans)
    if (s.row < o.row + o.rows && o.row < s.row + s.rows && s.column < o.column + o.columns &&
        o.column < s.column + s.columns)
      return false;
  t.spans.push_back(s);
  return true;
}

void mergedCellStart(const Table& t, int& row, int& column) {
  if (const CellSpan* s = t.spanAt(row, column)) row = s->row, column = s->column;
}

std::string cellName(int row, int column) {
  std::string letters;
  // Letters come from the right, in a base 26 that has no zero digit, hence the c - 1. Column 27
  // starts as c = 28, giving 'B', then c = 1, giving 'A': "AB".
  for (int c = column + 1; c > 0; c = (c - 1) / 26)
    letters.insert(letters.begin(), char('A' + (c - 1) % 26));
  return letters + std::to_string(row + 1);
}

bool parseCellName(const std::string& name, int& row, int& column) {
  size_t i = 0;
  column = 0;
  // The limit keeps the number from overflowing: a longer run of letters stops here, and its next
  // letter then fails the digit test below. Lower case is accepted. "AB" gives 1 * 26 + 2 = 28,
  // which becomes column 27.
  while (i < name.size() && std::isalpha(static_cast<unsigned char>(name[i])) && column < 10000)
    column = column * 26 + (std::toupper(static_cast<unsigned char>(name[i++])) - 'A' + 1);
  if (i == 0 || i == name.size()) return false;
  row = 0;
  for (; i < name.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(name[i])) || row > 100000) return false;
    row = row * 10 + (name[i] - '0');
  }
  if (row < 1) return false;
  --row, --column;
  return true;
}

// Also tells whether a table still exists, since a dissolved one has an entry in doc.tables but no
// paragraphs. Callers replace everything from `first` to `last`, which relies on a table's
// paragraphs standing together.
bool tableExtent(const Document& doc, int32_t table, int32_t& first, int32_t& last) {
  first = last = -1;
  for (int32_t i = 0; i < int32_t(doc.paragraphs.size()); ++i)
    if (doc.paragraphs[i].cell.table == table) {
      if (first < 0) first = i;
      last = i;
    }
  return first >= 0;
}

int32_t cellStart(const Document& doc, int32_t table, int row, int column) {
  for (int32_t i = 0; i < int32_t(doc.paragraphs.size()); ++i) {
    const CellRef& c = doc.paragraphs[i].cell;
    if (c.table == table && c.row == row && c.column == column) return i;
  }
  return -1;
}

Position cellEnd(const Document& doc, int32_t table, int row, int column) {
  int32_t i = cellStart(doc, table, row, column);
  // An absent cell is reported as paragraph -1, which callers must test before using the position.
  if (i < 0) return {-1, 0};
  while (i + 1 < int32_t(doc.paragraphs.size()) &&
         doc.paragraphs[i + 1].cell == doc.paragraphs[i].cell)
    ++i;
  return {i, doc.paragraphs[i].length()};
}

void reshapeTable(Document& doc, int32_t table, const std::function<void(TableGrid&)>& change) {
  int32_t first, last;
  if (!tableExtent(doc, table, first, last)) return;
  Table& t = doc.tables[table];
  TableGrid grid;
  grid.cells.assign(size_t(t.rows), std::vector<std::vector<Paragraph>>(size_t(t.columns)));
  for (int32_t i = first; i <= last; ++i) {
    const CellRef& c = doc.paragraphs[i].cell;
    // A copy: the document keeps its own paragraphs until replaceBlock, so `first` and `last` stay
    // right while the grid changes.
    grid.cells[c.row][c.column].push_back(doc.paragraphs[i]);
  }
  grid.rowHeights = t.rowHeights;
  grid.rowHeights.resize(size_t(t.rows), 0);
  grid.columnWidths = t.columnWidths;
  grid.columnWidths.resize(size_t(t.columns), 0);
  grid.spans = t.spans;
  change(grid);
  t.rows = int16_t(grid.rows());
  t.columns = int16_t(grid.columns());
  if (t.columns == 0) t.rows = 0;
  t.rowHeights = std::move(grid.rowHeights);
  t.rowHeights.resize(size_t(t.rows), 0);
  t.columnWidths = std::move(grid.columnWidths);
  t.columnWidths.resize(size_t(t.columns), 0);
  t.spans = std::move(grid.spans);
  // The callback may edit the grid freely, so spans that no longer fit the new size are dropped
  // here.
  std::erase_if(t.spans, [&](const CellSpan& s) {
    return s.row < 0 || s.column < 0 || s.row + s.rows > t.rows ||
           s.column + s.columns > t.columns || s.rows * s.columns <= 1;
  });
  std::vector<Paragraph> block;
  for (int r = 0; r < t.rows; ++r)
    for (int c = 0; c < t.columns; ++c) {
      auto& cell = grid.cells[r][c];
      if (cell.empty()) cell.emplace_back();
      for (Paragraph& p : cell) {
        // Rows and columns may have shifted, so each paragraph is tagged again with where it now
        // stands.
        p.cell = {table, int16_t(r), int16_t(c)};
        block.push_back(std::move(p));
      }
    }
  if (block.empty()) {
    // The table is gone; an empty body paragraph keeps its place.
    block.emplace_back();
  }
  replaceBlock(doc, first, last, std::move(block));
}

int32_t insertTable(Document& doc, int32_t before, int rows, int columns) {
  Table t;
  t.rows = int16_t(rows);
  t.columns = int16_t(columns);
  t.name = "Table" + std::to_string(doc.tables.size() + 1);
  doc.tables.push_back(t);
  const int32_t index = int32_t(doc.tables.size()) - 1;
  std::vector<Paragraph> block;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      Paragraph p;
      p.cell = {index, int16_t(r), int16_t(c)};
      block.push_back(p);
    }
  doc.paragraphs.insert(doc.paragraphs.begin() + before, block.begin(), block.end());
  const int32_t added = int32_t(block.size());
  movePositions(doc, [&](Position q) {
    // A position in paragraph `before` moves with its text rather than into the table: a 2 x 3
    // table put before paragraph 5 sends a cursor there to 11.
    if (q.paragraph >= before) q.paragraph += added;
    return q;
  });
  return index;
}

void tableToText(Document& doc, int32_t table, const std::u32string& separator) {
  int32_t first, last;
  if (!tableExtent(doc, table, first, last)) return;
  Table& t = doc.tables[table];
  std::vector<Paragraph> rows(t.rows);
  std::vector<char> started(size_t(t.rows), 0);
  CellRef previous;
  for (int32_t i = first; i <= last; ++i) {
    const Paragraph& p = doc.paragraphs[i];
    // A merged cell's text comes once: the cells it covers add nothing.
    if (p.empty() && t.covered(p.cell.row, p.cell.column)) continue;
    Paragraph& line = rows[p.cell.row];
    // The first paragraph that contributes to a row sets the attributes of the whole line. An
    // empty cell outside a merge still adds its separator, which keeps later cells in their
    // columns.
    if (!started[size_t(p.cell.row)]) {
      started[size_t(p.cell.row)] = 1;
      line.setAttrs(p.attrs());
    } else if (!(previous == p.cell)) {
      line.append(separator, 0);
    } else {
      line.append(U" ", 0);  // a cell's paragraphs, one after the other
    }
    line.insertSlice(line.length(), p, 0, p.length());
    previous = p.cell;
  }
  // Done after the loop, because covered() needs the spans. The entry itself stays so that other
  // tables keep their indices.
  t.rows = t.columns = 0;
  t.spans.clear();
  t.rowHeights.clear();
  t.columnWidths.clear();
  replaceBlock(doc, first, last, std::move(rows));
}

int32_t textToTable(Document& doc, int32_t first, int32_t last, const std::u32string& separator) {
  std::vector<std::vector<Paragraph>> cells;
  size_t columns = 1;
  for (int32_t i = first; i <= last; ++i) {
    std::vector<Paragraph> row(1);
    const Paragraph& para = doc.paragraphs[i];
    row[0].setAttrs(para.attrs());
    const auto n = size_t(para.length());
    size_t from = 0;  // where the cell being filled starts
    for (size_t k = 0; k < n; ++k) {
      // An empty separator never splits, so each paragraph becomes one cell. With ";", the text
      // "a;b;;c" gives four cells, the third one empty.
      bool split = !separator.empty() && k + separator.size() <= n;
      for (size_t s = 0; split && s < separator.size(); ++s)
        split = para.code(int32_t(k + s)) == separator[s];
      if (!split) continue;
      row.back().insertSlice(0, para, int32_t(from), int32_t(k));
      row.emplace_back().setAttrs(para.attrs());
      // The loop adds the last 1 itself, so scanning resumes just past the separator and matches
      // never overlap.
      k += separator.size() - 1;
      from = k + 1;
    }
    row.back().insertSlice(0, para, int32_t(from), int32_t(n));
    columns = std::max(columns, row.size());
    cells.push_back(std::move(row));
  }
  Table t;
  t.rows = int16_t(cells.size());
  t.columns = int16_t(columns);
  t.name = "Table" + std::to_string(doc.tables.size() + 1);
  doc.tables.push_back(t);
  const int32_t index = int32_t(doc.tables.size()) - 1;
  std::vector<Paragraph> block;
  for (size_t r = 0; r < cells.size(); ++r)
    for (size_t c = 0; c < columns; ++c) {
      // Shorter rows are filled up with blank cells, so that each position in the table has a
      // paragraph.
      Paragraph p = c < cells[r].size() ? std::move(cells[r][c]) : Paragraph{};
      p.cell = {index, int16_t(r), int16_t(c)};
      block.push_back(std::move(p));
    }
  replaceBlock(doc, first, last, std::move(block));
  return index;
}

}  // namespace mirel::document
