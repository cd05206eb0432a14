// Movement: by character, line, page, paragraph, word, sentence, document,
// table and footnote, and to bookmarks and table cells. Arguments: (count,
// select) for GOLEFT, GORIGHT, GOUP, GODOWN; (select) for the others.
#include "common/error_codes.h"
#include "host/document/command_functions.h"
#include "host/document/command_support.h"
#include "host/document/navigation.h"
#include "host/document/tables.h"
#include "host/document/text.h"

namespace mirel::document::cmd {

namespace {

// A negative count becomes 0, so callers can negate the result without overflow.
int32_t countArg(const CommandCall& call) { return std::max<int32_t>(call.number(0, 1), 0); }

// Moves one character at a time through nextChar or prevChar, so stepping over a paragraph's end
// costs one of the count. At either end of the document the remaining steps leave the position
// where it is.
int moveChars(CommandCall& call, bool forward) {
  Document& doc = call.doc;
  bool select = call.selecting(1);
  // A single step without selecting only collapses the selection to its edge on the side of the
  // movement. A larger count starts from the cursor instead.
  if (doc.hasSelection() && !select && countArg(call) == 1) {
    moveTo(call, forward ? doc.selection().end : doc.selection().start, false);
    return 0;
  }
  Position p = doc.cursor;
  for (int32_t i = countArg(call); i > 0; --i) p = forward ? nextChar(doc, p) : prevChar(doc, p);
  moveTo(call, p, select);
  return 0;
}

// Works on wrapped lines, not paragraphs. The column is taken afresh from the cursor at each call,
// so passing through a short line loses the wider column the cursor had before.
int moveLines(CommandCall& call, int32_t delta, bool select) {
  std::vector<Line> lines = linesOf(call);
  size_t at = lineOf(lines, call.doc.cursor);
  int32_t column = call.doc.cursor.offset - lines[at].start;
  int64_t target = std::clamp<int64_t>(int64_t(at) + delta, 0, int64_t(lines.size()) - 1);
  if (target == int64_t(at)) {
    // The first or last line: go to its start or end, as a word processor does.
    const Line& l = lines[at];
    moveTo(call, delta < 0 ? Position{l.paragraph, l.start} : Position{l.paragraph, l.end}, select);
    return 0;
  }
  moveTo(call, atColumn(lines, size_t(target), column), select);
  return 0;
}

// The first and the last line of page `page`.
bool pageLines(const std::vector<Line>& lines, int32_t page, size_t& first, size_t& last) {
  // When no line is on the page, first and last keep the values they had, so the caller has to
  // look at the result before using them.
  bool found = false;
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].page == page) {
      if (!found) first = i;
      last = i, found = true;
    }
  return found;
}

int movePage(CommandCall& call, int32_t delta, bool toEnd) {
  std::vector<Line> lines = linesOf(call);
  // The page is counted from the one the cursor's line is on; a delta of -1 on page 0 asks for
  // page -1, which matches no line.
  int32_t page = lines[lineOf(lines, call.doc.cursor)].page + delta;
  size_t first = 0, last = 0;
  // Staying put is reported as success, unlike the table and footnote movements, which return an
  // error when there is no target.
  if (!pageLines(lines, page, first, last)) return 0;  // no such page: stay
  const Line& l = toEnd ? lines[last] : lines[first];
  moveTo(call, toEnd ? Position{l.paragraph, l.end} : Position{l.paragraph, l.start},
         call.selecting(0));
  return 0;
}

// Both indexes from tableExtent are paragraphs of the table, last included, so the end is the end
// of the last cell's text. These commands never extend the selection.
int moveTable(CommandCall& call, bool toEnd) {
  int32_t table = currentTable(call);
  if (table < 0) return ERR_ILLEGAL_CALL;
  int32_t first, last;
  tableExtent(call.doc, table, first, last);
  moveTo(call, toEnd ? Position{last, call.doc.paragraphs[last].length()} : Position{first, 0},
         false);
  return 0;
}

// Scans the anchors in document order. Going forward, the first match after the cursor ends the
// search; going back, each match before the cursor replaces the one found earlier, so the nearest
// remains at the end.
int moveToObject(CommandCall& call, TextObject::Kind kind, bool forward) {
  const Document& doc = call.doc;
  Position found{-1, 0};
  for (int32_t p = 0; p < int32_t(doc.paragraphs.size()); ++p)
    for (const ObjectAnchor& anchor : doc.paragraphs[p].anchors()) {
      if (doc.objects[size_t(anchor.object)].kind != kind) continue;
      Position at{p, anchor.offset};
      // The comparison is strict both ways, so an object exactly at the cursor is passed over and
      // repeating the command makes progress.
      if (forward && at > doc.cursor) {
        moveTo(call, at, false);
        return 0;
      }
      if (!forward && at < doc.cursor) found = at;
    }
  if (found.paragraph < 0) return ERR_ILLEGAL_CALL;
  moveTo(call, found, false);
  return 0;
}

}  // namespace

int goLeft(CommandCall& call) { return moveChars(call, false); }
int goRight(CommandCall& call) { return moveChars(call, true); }
int goUp(CommandCall& call) { return moveLines(call, -countArg(call), call.selecting(1)); }
int goDown(CommandCall& call) { return moveLines(call, countArg(call), call.selecting(1)); }
// Moves by the layout's page length in lines, not to a page boundary, so pages cut short by a page
// break do not matter here. There is no select argument; only the document's extended mode decides
// whether the selection grows.
int goPageUp(CommandCall& call) {
  return moveLines(call, -call.host.settings().layout.pageLines, call.doc.extendedMode);
}
int goPageDown(CommandCall& call) {
  return moveLines(call, call.host.settings().layout.pageLines, call.doc.extendedMode);
}

int startOfLine(CommandCall& call) {
  std::vector<Line> lines = linesOf(call);
  const Line& l = lines[lineOf(lines, call.doc.cursor)];
  moveTo(call, {l.paragraph, l.start}, call.selecting(0));
  return 0;
}

int endOfLine(CommandCall& call) {
  std::vector<Line> lines = linesOf(call);
  size_t at = lineOf(lines, call.doc.cursor);
  // A column past any ordinary line makes atColumn clamp to the line's last position. Half of
  // INT32_MAX leaves room for the line's start to be added without overflow.
  moveTo(call, atColumn(lines, at, INT32_MAX / 2), call.selecting(0));
  return 0;
}

int startOfDoc(CommandCall& call) {
  moveTo(call, call.doc.start(), call.selecting(0));
  return 0;
}
int endOfDoc(CommandCall& call) {
  moveTo(call, call.doc.end(), call.selecting(0));
  return 0;
}

int startOfNextPage(CommandCall& call) { return movePage(call, 1, false); }
int endOfNextPage(CommandCall& call) { return movePage(call, 1, true); }
int startOfPrevPage(CommandCall& call) { return movePage(call, -1, false); }
int endOfPrevPage(CommandCall& call) { return movePage(call, -1, true); }
int startOfPage(CommandCall& call) { return movePage(call, 0, false); }
int endOfPage(CommandCall& call) { return movePage(call, 0, true); }

int startOfParagraph(CommandCall& call) {
  moveTo(call, {call.doc.cursor.paragraph, 0}, call.selecting(0));
  return 0;
}
int endOfParagraph(CommandCall& call) {
  int32_t p = call.doc.cursor.paragraph;
  moveTo(call, {p, call.doc.paragraphs[p].length()}, call.selecting(0));
  return 0;
}

int nextWordCmd(CommandCall& call) {
  moveTo(call, nextWord(call.doc, call.doc.cursor), call.selecting(0));
  return 0;
}
int prevWordCmd(CommandCall& call) {
  moveTo(call, prevWord(call.doc, call.doc.cursor), call.selecting(0));
  return 0;
}
int nextSentenceCmd(CommandCall& call) {
  moveTo(call, nextSentence(call.doc, call.doc.cursor), call.selecting(0));
  return 0;
}
int prevSentenceCmd(CommandCall& call) {
  moveTo(call, prevSentence(call.doc, call.doc.cursor), call.selecting(0));
  return 0;
}

int startOfTable(CommandCall& call) { return moveTable(call, false); }
int endOfTable(CommandCall& call) { return moveTable(call, true); }

// The search begins at the paragraph after the cursor's and skips cells of the table the cursor is
// in. Going forward, the first cell met of another table is where that table begins.
int nextTable(CommandCall& call) {
  const Document& doc = call.doc;
  int32_t here = currentTable(call);
  for (int32_t p = doc.cursor.paragraph + 1; p < int32_t(doc.paragraphs.size()); ++p)
    if (doc.paragraphs[p].cell.table >= 0 && doc.paragraphs[p].cell.table != here) {
      moveTo(call, {p, 0}, false);
      return 0;
    }
  return ERR_ILLEGAL_CALL;
}

// Going back, the first cell met of another table lies at that table's far end, so tableExtent is
// needed to find its first paragraph.
int prevTable(CommandCall& call) {
  const Document& doc = call.doc;
  int32_t here = currentTable(call);
  for (int32_t p = doc.cursor.paragraph - 1; p >= 0; --p) {
    int32_t t = doc.paragraphs[p].cell.table;
    if (t >= 0 && t != here) {
      int32_t first, last;
      tableExtent(doc, t, first, last);
      moveTo(call, {first, 0}, false);
      return 0;
    }
  }
  return ERR_ILLEGAL_CALL;
}

int nextFootnote(CommandCall& call) { return moveToObject(call, TextObject::FOOTNOTE, true); }
int prevFootnote(CommandCall& call) { return moveToObject(call, TextObject::FOOTNOTE, false); }

int gotoPos(CommandCall& call) {
  if (!call.has(0)) return 0;  // the dialog
  // The name is looked up exactly as given, and an unknown bookmark is an error that leaves the
  // cursor alone.
  auto it = call.doc.bookmarks.find(call.text(0));
  if (it == call.doc.bookmarks.end()) return ERR_ILLEGAL_CALL;
  moveTo(call, it->second, call.selecting(1));
  return 0;
}

int gotoTableCell(CommandCall& call) {
  int32_t table = currentTable(call);
  int row, column;
  // The order of the two tests matters: the name is parsed only inside a table, and row and column
  // are used only after parsing succeeded.
  if (table < 0 || !parseCellName(call.text(0), row, column)) return ERR_ILLEGAL_CALL;
  mergedCellStart(call.doc.tables[size_t(table)], row, column);  // a covered cell: its merged cell
  // A well-formed name can still lie outside this table; a negative paragraph then ends the
  // command with an error before anything moves.
  int32_t p = cellStart(call.doc, table, row, column);
  if (p < 0) return ERR_ILLEGAL_CALL;
  moveTo(call, {p, 0}, call.selecting(1));
  return 0;
}

}  // namespace mirel::document::cmd
