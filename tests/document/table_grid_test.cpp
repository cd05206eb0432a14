// The table grid's changes keep merged cells, row heights and column
// widths in step with the cells.
#include <gtest/gtest.h>

#include "host/document/tables.h"

namespace mirel::document {
namespace {

// A rows x columns grid whose cells hold one paragraph each.
TableGrid grid(int rows, int columns) {
  TableGrid g;
  g.cells.assign(size_t(rows), std::vector<std::vector<Paragraph>>(size_t(columns)));
  for (auto& row : g.cells)
    for (auto& cell : row) cell.emplace_back();
  g.rowHeights.assign(size_t(rows), 0);
  g.columnWidths.assign(size_t(columns), 0);
  return g;
}

std::string text(const std::vector<Paragraph>& cell) {
  std::string out;
  for (const Paragraph& p : cell) {
    if (!out.empty()) out += '/';
    for (char32_t c : p.codes()) out += char(c);
  }
  return out;
}

struct LineCase {
  const char* what;
  bool rows;            // rows or columns
  bool insert;          // insert or erase
  int at, count;        // where and how many
  CellSpan before;      // the merged cell, along rows (columns alike)
  bool kept;            // still a merged cell after
  int16_t start, size;  // where it starts and how many it spans after
};

TEST(TableGridTest, LinesThroughAMergedCell) {
  // The merged cell spans lines 1..3 of a 5 x 5 grid, one line wide across.
  const LineCase cases[] = {
      {"insert before it", true, true, 0, 2, {1, 0, 3, 2}, true, 3, 3},
      {"insert at its first line", true, true, 1, 1, {1, 0, 3, 2}, true, 2, 3},
      {"insert through it", true, true, 2, 2, {1, 0, 3, 2}, true, 1, 5},
      {"insert after it", true, true, 4, 1, {1, 0, 3, 2}, true, 1, 3},
      {"erase before it", true, false, 0, 1, {1, 0, 3, 2}, true, 0, 3},
      {"erase its first line", true, false, 1, 1, {1, 0, 3, 2}, true, 1, 2},
      {"erase through its end", true, false, 2, 3, {1, 0, 3, 2}, true, 1, 1},
      {"erase all of it", true, false, 0, 4, {1, 0, 3, 2}, false, 0, 0},
      {"erase columns through it", false, false, 0, 2, {0, 1, 2, 3}, true, 0, 2},
      {"insert columns through it", false, true, 3, 1, {0, 1, 2, 3}, true, 1, 4},
      {"erase down to one cell", true, false, 2, 2, {1, 0, 3, 1}, false, 0, 0},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.what);
    TableGrid g = grid(5, 5);
    g.spans = {c.before};
    if (c.rows)
      c.insert ? g.insertRows(c.at, c.count) : g.eraseRows(c.at, c.count);
    else
      c.insert ? g.insertColumns(c.at, c.count) : g.eraseColumns(c.at, c.count);
    const int lines = 5 + (c.insert ? c.count : -c.count);
    EXPECT_EQ(c.rows ? g.rows() : g.columns(), lines);
    EXPECT_EQ(int(c.rows ? g.rowHeights.size() : g.columnWidths.size()), lines);
    ASSERT_EQ(g.spans.size(), c.kept ? 1u : 0u);
    if (!c.kept) continue;
    const CellSpan& s = g.spans[0];
    EXPECT_EQ(c.rows ? s.row : s.column, c.start);
    EXPECT_EQ(c.rows ? s.rows : s.columns, c.size);
  }
}

TEST(TableGridTest, AMergedCellKeepsItsTextWhenItsFirstRowGoes) {
  TableGrid g = grid(3, 2);
  g.cells[0][0][0].append(U"top", 0);
  g.cells[2][1][0].append(U"other", 0);
  g.merge(0, 0, 2, 1);
  EXPECT_EQ(text(g.cells[0][0]), "top/other");
  EXPECT_EQ(text(g.cells[2][1]), "");
  g.eraseRows(0, 1);
  ASSERT_EQ(g.spans.size(), 1u);
  EXPECT_EQ(g.spans[0], (CellSpan{0, 0, 2, 2}));
  EXPECT_EQ(text(g.cells[0][0]), "top/other");
}

TEST(TableGridTest, MergingTakesInTheMergedCellsInside) {
  TableGrid g = grid(3, 3);
  g.merge(0, 0, 1, 0);
  g.merge(0, 0, 2, 2);
  ASSERT_EQ(g.spans.size(), 1u);
  EXPECT_EQ(g.spans[0], (CellSpan{0, 0, 3, 3}));
}

TEST(TableGridTest, HeightsAndWidthsMoveWithTheirLines) {
  TableGrid g = grid(2, 2);
  g.rowHeights = {100, 200};
  g.columnWidths = {300, 400};
  g.insertRows(1, 1);
  g.eraseColumns(0, 1);
  EXPECT_EQ(g.rowHeights, (std::vector<int32_t>{100, 0, 200}));
  EXPECT_EQ(g.columnWidths, (std::vector<int32_t>{400}));
  g.eraseColumns(0, 1);  // no columns left: no table
  EXPECT_EQ(g.rows(), 0);
  EXPECT_TRUE(g.rowHeights.empty());
}

}  // namespace
}  // namespace mirel::document
