/*
 * Compares two texts by splitting them into lines, working out an edit script and printing the
 * changed stretches as hunks. editScript lists kept, removed and added lines in output order, and
 * unifiedDiff cuts that list into hunks, joining changes that lie close together. Lines are views
 * into the caller's texts and edits hold indexes into those lines, so both texts must stay alive
 * and unchanged during the work. Equal texts give a script without changes and therefore an empty
 * result.
 */
#include "host/mirel/line_diff.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace mirel::host {

namespace {

constexpr size_t CONTEXT = 3;
// Cells of the longest-common-subsequence table; beyond it the differing
// middle is shown as one replacement.
constexpr size_t TABLE_LIMIT = size_t(1) << 24;

// Each line keeps its line feed, so a last line "b" differs from "b\n". An empty text gives no
// lines.
std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t lf = text.find('\n', start);
    size_t end = lf == std::string_view::npos ? text.size() : lf + 1;
    lines.push_back(text.substr(start, end - start));
    start = end;
  }
  return lines;
}

struct Edit {
  char op;      // ' ', '-', '+'
  size_t line;  // in the old text for ' ' and '-', in the new one for '+'
};

std::vector<Edit> editScript(const std::vector<std::string_view>& a,
                             const std::vector<std::string_view>& b) {
  size_t head = 0;
  while (head < a.size() && head < b.size() && a[head] == b[head]) ++head;
  size_t tail = 0;
  // The bounds leave out the lines already counted in head, so no line is matched twice: for two
  // lines "x" against one, head is 1 and tail stays 0.
  while (tail < a.size() - head && tail < b.size() - head &&
         a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
    ++tail;
  size_t n = a.size() - head - tail, m = b.size() - head - tail;
  std::vector<Edit> edits;
  for (size_t i = 0; i < head; ++i) edits.push_back({' ', i});
  if ((n + 1) * (m + 1) <= TABLE_LIMIT) {
    // length[i][j]: common subsequence of a[head+i..] and b[head+j..].
    std::vector<uint32_t> length((n + 1) * (m + 1), 0);
    auto at = [&](size_t i, size_t j) -> uint32_t& { return length[i * (m + 1) + j]; };
    // Filled from the end, because a cell needs its neighbours below and to the right; the extra
    // row and column stay 0.
    for (size_t i = n; i-- > 0;)
      for (size_t j = m; j-- > 0;)
        at(i, j) = a[head + i] == b[head + j] ? at(i + 1, j + 1) + 1
                                              : std::max(at(i + 1, j), at(i, j + 1));
    size_t i = 0, j = 0;
    while (i < n || j < m) {
      if (i < n && j < m && a[head + i] == b[head + j]) {
        edits.push_back({' ', head + i});
        ++i, ++j;
      } else if (i < n && (j == m || at(i + 1, j) >= at(i, j + 1))) {
        // On a tie the old line goes first, so a replaced line shows as "-" and then "+".
        edits.push_back({'-', head + i++});
      } else {
        edits.push_back({'+', head + j++});
      }
    }
  } else {
    for (size_t i = 0; i < n; ++i) edits.push_back({'-', head + i});
    for (size_t j = 0; j < m; ++j) edits.push_back({'+', head + j});
  }
  for (size_t i = 0; i < tail; ++i) edits.push_back({' ', a.size() - tail + i});
  return edits;
}

void appendLine(std::string& out, char op, std::string_view line) {
  out += op;
  out += line;
  if (line.empty() || line.back() != '\n') out += "\n\\ No newline at end of file\n";
}

}  // namespace

std::string unifiedDiff(std::string_view oldText, std::string_view newText,
                        const std::string& oldName, const std::string& newName) {
  std::vector<std::string_view> a = splitLines(oldText), b = splitLines(newText);
  std::vector<Edit> edits = editScript(a, b);
  std::string out;
  size_t k = 0;
  while (k < edits.size()) {
    if (edits[k].op == ' ') {
      ++k;
      continue;
    }
    // A hunk: from CONTEXT lines before this change to CONTEXT lines after
    // the last change that follows within 2 * CONTEXT unchanged lines.
    size_t start = k > CONTEXT ? k - CONTEXT : 0;
    size_t end = k;
    for (;;) {
      while (end < edits.size() && edits[end].op != ' ') ++end;
      size_t same = end;
      while (same < edits.size() && edits[same].op == ' ') ++same;
      // Up to 6 unchanged lines between two changes are taken into the hunk; 7 or more end it, so
      // the next hunk's leading context starts past this one's trailing context.
      if (same < edits.size() && same - end <= 2 * CONTEXT) {
        end = same;
        continue;
      }
      end = std::min(edits.size(), end + CONTEXT);
      break;
    }
    // Line numbers of the hunk in both texts (1-based; 0 for none).
    size_t oldFirst = 0, newFirst = 0, oldCount = 0, newCount = 0;
    size_t oldLine = 0, newLine = 0;
    for (size_t e = 0; e < start; ++e) {
      if (edits[e].op != '+') ++oldLine;
      if (edits[e].op != '-') ++newLine;
    }
    for (size_t e = start; e < end; ++e) {
      if (edits[e].op != '+') ++oldCount;
      if (edits[e].op != '-') ++newCount;
    }
    // A side without lines gives the number of the line before it: adding two lines to an empty
    // text prints "-0,0 +1,2".
    oldFirst = oldCount ? oldLine + 1 : oldLine;
    newFirst = newCount ? newLine + 1 : newLine;
    if (out.empty()) out = "--- " + oldName + "\n+++ " + newName + "\n";
    out += "@@ -" + std::to_string(oldFirst) + "," + std::to_string(oldCount) + " +" +
           std::to_string(newFirst) + "," + std::to_string(newCount) + " @@\n";
    for (size_t e = start; e < end; ++e) {
      const Edit& edit = edits[e];
      appendLine(out, edit.op, edit.op == '+' ? b[edit.line] : a[edit.line]);
    }
    k = end;
  }
  return out;
}

}  // namespace mirel::host
