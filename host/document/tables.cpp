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
  const int32_t removed = last - first + 1, added = int32_t(block.size());
  doc.paragraphs.erase(doc.paragraphs.begin() + first, doc.paragraphs.begin() + last + 1);
  doc.paragraphs.insert(doc.paragraphs.begin() + first, std::make_move_iterator(block.begin()),
                        std::make_move_iterator(block.end()));
  if (doc.paragraphs.empty()) doc.paragraphs.emplace_back();
  movePositions(doc, [&](Position q) {
    if (q.paragraph > last) return Position{q.paragraph - removed + added, q.offset};
    if (q.paragraph >= first) return doc.clamp(Position{first, 0});
    return q;
  });
}

}  // namespace

std::string cellName(int row, int column) {
  std::string letters;
  for (int c = column + 1; c > 0; c = (c - 1) / 26)
    letters.insert(letters.begin(), char('A' + (c - 1) % 26));
  return letters + std::to_string(row + 1);
}

bool parseCellName(const std::string& name, int& row, int& column) {
  size_t i = 0;
  column = 0;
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
  TableGrid grid(t.rows, std::vector<std::vector<Paragraph>>(t.columns));
  for (int32_t i = first; i <= last; ++i) {
    const CellRef& c = doc.paragraphs[i].cell;
    grid[c.row][c.column].push_back(doc.paragraphs[i]);
  }
  change(grid);
  t.rows = int16_t(grid.size());
  t.columns = int16_t(grid.empty() ? 0 : grid[0].size());
  std::vector<Paragraph> block;
  if (t.columns == 0) t.rows = 0;
  for (int r = 0; r < t.rows; ++r)
    for (int c = 0; c < t.columns; ++c) {
      auto& cell = grid[r][c];
      if (cell.empty()) cell.emplace_back();
      for (Paragraph& p : cell) {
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
  CellRef previous;
  for (int32_t i = first; i <= last; ++i) {
    const Paragraph& p = doc.paragraphs[i];
    Paragraph& line = rows[p.cell.row];
    if (p.cell.column == 0 && !(previous == p.cell)) {
      line.setAttrs(p.attrs());
    } else if (!(previous == p.cell)) {
      line.append(separator, 0);
    } else {
      line.append(U" ", 0);  // a cell's paragraphs, one after the other
    }
    line.insertSlice(line.length(), p, 0, p.length());
    previous = p.cell;
  }
  t.rows = t.columns = 0;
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
      bool split = !separator.empty() && k + separator.size() <= n;
      for (size_t s = 0; split && s < separator.size(); ++s)
        split = para.code(int32_t(k + s)) == separator[s];
      if (!split) continue;
      row.back().insertSlice(0, para, int32_t(from), int32_t(k));
      row.emplace_back().setAttrs(para.attrs());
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
      Paragraph p = c < cells[r].size() ? std::move(cells[r][c]) : Paragraph{};
      p.cell = {index, int16_t(r), int16_t(c)};
      block.push_back(std::move(p));
    }
  replaceBlock(doc, first, last, std::move(block));
  return index;
}

}  // namespace mirel::document
