// Lines and pages without a screen: a paragraph wraps at a fixed width in
// characters (after the last blank that fits, or in the middle of a word
// longer than the width; a line break always ends a line), and a page holds
// a fixed number of lines. A paragraph with "page break before" starts a
// new page. Every table cell's paragraph wraps like any other.
#pragma once
#include <cstdint>
#include <vector>

#include "host/document/document.h"

namespace mirel::document {

struct Layout {
  int32_t lineWidth = 72;  // characters
  int32_t pageLines = 50;  // lines
};

struct Line {
  int32_t paragraph;
  int32_t start;  // offsets in the paragraph: [start, end)
  int32_t end;
  int32_t page;  // 0-based
};

// Offsets where the paragraph's lines start; the first is 0.
std::vector<int32_t> lineStarts(const Paragraph& paragraph, int32_t width);

// Every line of the document in order.
std::vector<Line> layoutLines(const Document& doc, const Layout& layout);

// The index in `lines` of the line that holds p (a position at a wrap
// belongs to the line it starts).
size_t lineOf(const std::vector<Line>& lines, Position p);

// The position in line `index` at `column`, clamped to the line: a column
// past the end lands before a wrapped line's last character, so it stays on
// that line.
Position atColumn(const std::vector<Line>& lines, size_t index, int32_t column);

}  // namespace mirel::document
