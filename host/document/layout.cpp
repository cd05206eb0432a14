/*
 * Wraps paragraphs into lines by character count, numbers those lines with pages, and maps between
 * cursor positions and lines. layoutLines runs lineStarts on each paragraph in turn, and lineOf
 * and atColumn then work on the list it returns, so a list made before an edit no longer fits the
 * document. lineOf searches it by halves and depends on its order: by paragraph, then by start.
 */
#include "host/document/layout.h"

#include <algorithm>

#include "host/document/text.h"

namespace mirel::document {

std::vector<int32_t> lineStarts(const Paragraph& paragraph, int32_t width) {
  std::vector<int32_t> starts{0};
  const int32_t n = paragraph.length();
  const auto blankAt = [&](int32_t i) { return isBlank(paragraph.code(i)); };
  width = std::max<int32_t>(width, 1);
  int32_t start = 0;
  while (start < n) {
    int32_t end = -1;
    // A line break within the width ends the line first; wrapping is considered only when there is
    // none.
    for (int32_t i = start; i < std::min(n, start + width) && end < 0; ++i)
      if (paragraph.code(i) == LINE_BREAK) end = i + 1;
    if (end < 0) {
      if (n - start <= width) break;  // the rest fits
      const int32_t limit = start + width;
      if (blankAt(limit)) {
        // The blanks after a full line hang on it.
        for (end = limit; end < n && blankAt(end);) ++end;
      } else {
        // Steps back to just after the last blank that fits. With width 10, "hello world foo" has
        // its limit at 10, inside "world", so end falls to 6 and the starts are 0 and 6.
        for (end = limit; end > start && !blankAt(end - 1);) --end;
        if (end == start) end = limit;  // a word longer than the line
      }
      if (end >= n) break;
    }
    starts.push_back(end);
    start = end;
  }
  return starts;
}

std::vector<Line> layoutLines(const Document& doc, const Layout& layout) {
  std::vector<Line> lines;
  int32_t page = 0, onPage = 0;
  const int32_t pageLines = std::max<int32_t>(layout.pageLines, 1);
  for (size_t p = 0; p < doc.paragraphs.size(); ++p) {
    const Paragraph& para = doc.paragraphs[p];
    // The break counts only when the page already holds a line, so it never leaves an empty page.
    if (para.attrs().pageBreakBefore && onPage > 0) ++page, onPage = 0;
    std::vector<int32_t> starts = lineStarts(para, layout.lineWidth);
    for (size_t i = 0; i < starts.size(); ++i) {
      if (onPage == pageLines) ++page, onPage = 0;
      int32_t end = i + 1 < starts.size() ? starts[i + 1] : para.length();
      lines.push_back({int32_t(p), starts[i], end, page});
      ++onPage;
    }
  }
  return lines;
}

size_t lineOf(const std::vector<Line>& lines, Position p) {
  // The last line that starts at or before p.
  auto it = std::upper_bound(lines.begin(), lines.end(), p, [](Position q, const Line& l) {
    return q < Position{l.paragraph, l.start};
  });
  return it == lines.begin() ? 0 : size_t(it - lines.begin()) - 1;
}

Position atColumn(const std::vector<Line>& lines, size_t index, int32_t column) {
  const Line& l = lines[index];
  bool lastOfParagraph = index + 1 == lines.size() || lines[index + 1].paragraph != l.paragraph;
  // A wrapped line's end is also the next line's start, which lineOf gives to the next line. For a
  // wrapped line [0, 6), column 20 therefore lands on 5.
  int32_t last = lastOfParagraph ? l.end : std::max(l.start, l.end - 1);
  return {l.paragraph, std::clamp(l.start + column, l.start, last)};
}

}  // namespace mirel::document
