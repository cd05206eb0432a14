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

// grid[row][column] holds the cell's paragraphs.
using TableGrid = std::vector<std::vector<std::vector<Paragraph>>>;

// Takes the table out as a grid, lets `change` reshape it and puts it back
// (every cell gets at least one paragraph). Positions inside the table go
// to its first cell; those after it move with their paragraphs. A grid
// left with no rows or columns removes the table.
void reshapeTable(Document& doc, int32_t table, const std::function<void(TableGrid&)>& change);

// A new table of rows x columns before paragraph `before`; returns its index.
int32_t insertTable(Document& doc, int32_t before, int rows, int columns);

// The table as body paragraphs: a row's cells joined by `separator`.
void tableToText(Document& doc, int32_t table, const std::u32string& separator);
// Body paragraphs [first, last] as a table: one row each, cells split at
// `separator`. Returns the table's index.
int32_t textToTable(Document& doc, int32_t first, int32_t last, const std::u32string& separator);

}  // namespace mirel::document
