// Typing, deleting, selecting, modes and the clipboard.
#include <algorithm>

#include "common/error_codes.h"
#include "host/document/calculate.h"
#include "host/document/command_functions.h"
#include "host/document/command_support.h"
#include "host/document/editing.h"
#include "host/document/navigation.h"
#include "host/document/text.h"

namespace mirel::document::cmd {

namespace {

// With a selection, deletes it; otherwise the range from the cursor to
// `to` (either side).
int deleteTo(CommandCall& call, Position to) {
  Document& doc = call.doc;
  deleteRange(call, doc.hasSelection() ? doc.selection() : orderedRange(doc.cursor, to));
  return 0;
}

// Goes through replaceSelection, so the character takes the place of a selection. insertMode plays
// no part here: a break or hard space pushes the text along even when overwriting.
int insertChar(CommandCall& call, char32_t c) {
  replaceSelection(call, std::u32string_view(&c, 1));
  return 0;
}

// `on` has a value only once switchArg succeeds, so a bad argument leaves the mode as it was.
int switchMode(CommandCall& call, bool Document::*mode) {
  bool on;
  if (!switchArg(call, 0, call.doc.*mode, on)) return ERR_ILLEGAL_CALL;
  call.doc.*mode = on;
  return 0;
}

}  // namespace

int insertString(CommandCall& call) {
  Document& doc = call.doc;
  std::u32string text = fromUtf8(call.text(0));
  if (!doc.insertMode && !doc.hasSelection()) {
    // Overwriting: the characters typed replace as many of the paragraph's.
    size_t firstBreak = text.find_first_of(U"\r\n");
    // Only the text before the first break overwrites. Typing "ab", a break and "cd" at offset 1
    // of "wxyz" gives typed 2 and room 3, so "xy" goes and "z" ends up after "cd".
    int32_t typed = int32_t(firstBreak == std::u32string::npos ? text.size() : firstBreak);
    int32_t room = doc.paragraphs[doc.cursor.paragraph].length() - doc.cursor.offset;
    // The anchor stays behind, so moving the cursor selects the characters to overwrite, and
    // replaceSelection below removes them. The limit of `room` spares the paragraph mark: six
    // characters typed two before the end replace two and add four.
    doc.cursor.offset += std::min(typed, room);
  }
  replaceSelection(call, text);
  return 0;
}

int insertParagraphBreak(CommandCall& call) { return insertChar(call, '\n'); }
int insertLineBreak(CommandCall& call) { return insertChar(call, LINE_BREAK); }
int insertHardSpace(CommandCall& call) { return insertChar(call, HARD_SPACE); }
int insertSoftHyphen(CommandCall& call) { return insertChar(call, SOFT_HYPHEN); }

int insertPageBreak(CommandCall& call) {
  // Checked before the break goes in, so an unknown page style leaves the text untouched.
  if (call.has(0) && !call.doc.styles.findPage(call.text(0))) return ERR_ILLEGAL_CALL;
  insertChar(call, '\n');
  // The cursor now stands after the break, so the attribute goes to the new paragraph and the text
  // before it stays on its page.
  ParaAttrs& a = editParagraph(call.doc, call.doc.cursor.paragraph).editAttrs();
  a.pageBreakBefore = true;
  if (call.has(0)) a.pageStyle = call.text(0);
  return 0;
}

int deleteForward(CommandCall& call) { return deleteTo(call, nextChar(call.doc, call.doc.cursor)); }
int backspace(CommandCall& call) { return deleteTo(call, prevChar(call.doc, call.doc.cursor)); }
int delToEndOfSentence(CommandCall& call) {
  return deleteTo(call, sentenceEnd(call.doc, call.doc.cursor));
}
int delToStartOfSentence(CommandCall& call) {
  Position p = call.doc.cursor;
  Position start = prevSentence(call.doc, p);
  // A sentence start in an earlier paragraph would pull a paragraph mark into the deletion;
  // stopping at offset 0 keeps the paragraphs apart.
  if (start.paragraph != p.paragraph) start = {p.paragraph, 0};
  return deleteTo(call, start);
}
int delToEndOfWord(CommandCall& call) {
  return deleteTo(call, nextWord(call.doc, call.doc.cursor));
}
int delToStartOfWord(CommandCall& call) {
  return deleteTo(call, prevWord(call.doc, call.doc.cursor));
}
int delToEndOfLine(CommandCall& call) {
  std::vector<Line> lines = linesOf(call);
  // Line ends come from the layout, so in a wrapped paragraph this stops at the end of the
  // cursor's line, not of the paragraph.
  const Line& l = lines[lineOf(lines, call.doc.cursor)];
  return deleteTo(call, {l.paragraph, l.end});
}
int delToStartOfLine(CommandCall& call) {
  std::vector<Line> lines = linesOf(call);
  const Line& l = lines[lineOf(lines, call.doc.cursor)];
  return deleteTo(call, {l.paragraph, l.start});
}
int delToEndOfParagraph(CommandCall& call) {
  int32_t p = call.doc.cursor.paragraph;
  return deleteTo(call, {p, call.doc.paragraphs[p].length()});
}
int delToStartOfParagraph(CommandCall& call) {
  return deleteTo(call, {call.doc.cursor.paragraph, 0});
}

// Works on the cursor's line whatever is selected, unlike the deletions that go through deleteTo.
// A line of a wrapped paragraph loses just its own text.
int delLine(CommandCall& call) {
  std::vector<Line> lines = linesOf(call);
  size_t at = lineOf(lines, call.doc.cursor);
  const Line& l = lines[at];
  Position end{l.paragraph, l.end};
  // A paragraph's only line goes with its paragraph mark.
  bool whole = l.start == 0 && l.end == call.doc.paragraphs[l.paragraph].length();
  if (whole) end = nextChar(call.doc, end);
  Position start{l.paragraph, l.start};
  // With nothing after it to step to, the mark before the line goes instead. For "abc" and a last
  // paragraph "de", start moves from {1, 0} to {0, 3} and end stays {1, 2}, leaving just "abc".
  // The cell test keeps a table cell from being joined with its neighbour.
  if (whole && end == Position{l.paragraph, l.end} && l.paragraph > 0 &&
      call.doc.paragraphs[l.paragraph - 1].cell == call.doc.paragraphs[l.paragraph].cell)
    start = {l.paragraph - 1, call.doc.paragraphs[l.paragraph - 1].length()};  // the last paragraph
  deleteRange(call, {start, end});
  return 0;
}

int selectAll(CommandCall& call) {
  call.doc.anchor = call.doc.start();
  call.doc.cursor = call.doc.end();
  return 0;
}

int selectWord(CommandCall& call) {
  Range r = wordAt(call.doc, call.doc.cursor);
  if (r.empty()) return 0;
  call.doc.anchor = r.start;
  call.doc.cursor = r.end;
  return 0;
}

int escape(CommandCall& call) {
  call.doc.anchor = call.doc.cursor;
  call.doc.extendedMode = call.doc.additionalMode = false;
  return 0;
}

int setInsMode(CommandCall& call) { return switchMode(call, &Document::insertMode); }
int setExtendedMode(CommandCall& call) { return switchMode(call, &Document::extendedMode); }
int setAdditionalMode(CommandCall& call) { return switchMode(call, &Document::additionalMode); }

int copy(CommandCall& call) {
  // Without a selection the clipboard keeps what it held, and the command still succeeds.
  if (!call.doc.hasSelection()) return 0;
  call.host.clipboard = extractRange(call.doc, call.doc.selection());
  call.host.hasClipboard = true;
  return 0;
}

int cut(CommandCall& call) {
  if (!call.doc.hasSelection()) return 0;
  // Has to come before the deletion, which takes the text away. With a selection copy() returns 0,
  // so its result needs no check.
  copy(call);
  deleteRange(call, call.doc.selection());
  return 0;
}

int paste(CommandCall& call) {
  if (!call.host.hasClipboard) return 0;
  Document& doc = call.doc;
  Range r = doc.selection();
  eraseRange(doc, r);
  Position end = insertFragment(doc, r.start, call.host.clipboard);
  doc.anchor = doc.cursor = end;
  return 0;
}

// Swaps the cursor's paragraph with the one before or after it, inside
// its table cell or the body.
static int moveParagraph(CommandCall& call, int delta) {
  Document& doc = call.doc;
  int32_t p = doc.cursor.paragraph, q = p + delta;
  if (q < 0 || q >= int32_t(doc.paragraphs.size()) ||
      !(doc.paragraphs[q].cell == doc.paragraphs[p].cell))
    return ERR_ILLEGAL_CALL;
  std::swap(editParagraph(doc, p), editParagraph(doc, q));
  // Positions move with their paragraph's text, so each offset stays
  // inside the text it counts in.
  auto follow = [p, q](Position& at) {
    // Done in one step: testing for p and then for q would turn p into q and straight back again.
    if (at.paragraph == p || at.paragraph == q) at.paragraph = at.paragraph == p ? q : p;
  };
  for (auto& [name, b] : doc.bookmarks) follow(b);
  follow(doc.cursor);
  follow(doc.anchor);
  return 0;
}
int moveContentUp(CommandCall& call) { return moveParagraph(call, -1); }
int moveContentDown(CommandCall& call) { return moveParagraph(call, 1); }

// SORT (descending, column, separator, numeric, match case): the selected
// paragraphs ordered by their text, or by the column-th field split at the
// separator (a tab when not given).
int sortParagraphs(CommandCall& call) {
  Document& doc = call.doc;
  Range r = doc.selection();
  int32_t first = r.start.paragraph, last = containerEnd(doc, first, r.end.paragraph);
  if (last != r.end.paragraph) return ERR_ILLEGAL_CALL;  // across table cells
  bool descending = call.number(0) != 0;
  int32_t column = call.number(1, 0);
  std::u32string separator = fromUtf8(call.text(2, "\t"));
  bool numeric = call.number(3) != 0, matchCase = call.number(4) != 0;
  auto key = [&](const Paragraph& p) {
    std::u32string text = p.codes();
    // Folds ASCII letters only, which also keeps std::tolower within the values it accepts; other
    // letters compare by code point.
    if (!matchCase)
      for (char32_t& c : text) c = c < 0x80 ? char32_t(std::tolower(int(c))) : c;
    if (column > 0 && !separator.empty()) {
      size_t start = 0;
      // Skips column - 1 separators. For "a;b;c", column 2 and ";", start goes from 0 to 2, the
      // next separator is at 3, and the key is "b".
      for (int32_t k = 1; k < column && start != std::u32string::npos; ++k) {
        start = text.find(separator, start);
        if (start != std::u32string::npos) start += separator.size();
      }
      if (start == std::u32string::npos) return std::u32string();
      // In the last field the inner find returns npos, and the huge length makes substr run to the
      // end.
      text = text.substr(start, text.find(separator, start) - start);
    }
    return text;
  };
  // A key that calculate cannot work out counts as 0, so it sorts between the negative and the
  // positive numbers.
  auto value = [&](const std::u32string& k) {
    double v = 0;
    return calculate(toUtf8(k), v) ? v : 0.0;
  };
  for (int32_t i = first; i <= last; ++i) editParagraph(doc, i);  // the step keeps them
  std::stable_sort(doc.paragraphs.begin() + first, doc.paragraphs.begin() + last + 1,
                   [&](const Paragraph& a, const Paragraph& b) {
                     std::u32string ka = key(a), kb = key(b);
                     // Swapping the keys, not the result, keeps equal keys equal, so the stable
                     // sort leaves them in their old order when descending too.
                     if (descending) std::swap(ka, kb);
                     return numeric ? value(ka) < value(kb) : ka < kb;
                   });
  doc.anchor = {first, 0};
  doc.cursor = {last, doc.paragraphs[last].length()};
  // Unlike in moveParagraph, a bookmark here keeps its paragraph number and does not follow the
  // text, so its offset may lie past the end of the new text and is clamped.
  for (auto& [name, b] : doc.bookmarks)
    if (b.paragraph >= first && b.paragraph <= last) b = doc.clamp(b);
  return 0;
}

// CALCULATE: the selection's arithmetic; the result goes to the clipboard.
int calculateSelection(CommandCall& call) {
  double v;
  if (!calculate(plainText(call.doc, call.doc.selection()), v)) return ERR_ILLEGAL_CALL;
  // The clipboard holds a document, so the number is wrapped in a fresh one that paste can insert
  // like copied text.
  Document result;
  insertText(result, result.start(), fromUtf8(formatNumber(v)), 0);
  call.host.clipboard = result;
  call.host.hasClipboard = true;
  return 0;
}

}  // namespace mirel::document::cmd
