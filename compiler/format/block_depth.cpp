/*
 * Keeps a stack of open blocks while a source is read and turns its height into the indentation of
 * each line. TakeLine hands the statements of a line, left to right, to TakeStatement, which
 * pushes and pops kinds and may move the line's own depth outwards. The stack outlives the call,
 * so every line must be passed once and in source order.
 */
#include "compiler/format/block_depth.h"

#include "compiler/scanner/token_codes.h"

namespace mirel::format {

namespace {

bool IsKeyword(const Lexeme& l, uint16_t code) {
  return l.kind == LexemeKind::KEYWORD && l.code == code;
}

bool SpelledAs(std::string_view line, const Lexeme& l, std::string_view upper) {
  if (l.end - l.begin != upper.size()) return false;
  for (size_t i = 0; i < upper.size(); ++i) {
    char c = line[l.begin + i];
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    if (c != upper[i]) return false;
  }
  return true;
}

// An '=' outside parentheses: DEF FNX(A) = ... is the single-line form.
bool HasTopLevelEquals(const std::vector<Lexeme>& s) {
  // In `DEF FNX(A) = A * 2` the count is back at 0 when '=' comes, giving true; an '=' met while
  // the count is 1 is passed over.
  int parens = 0;
  for (const Lexeme& l : s) {
    if (l.kind == LexemeKind::SYMBOL && l.code == '(') ++parens;
    if (l.kind == LexemeKind::SYMBOL && l.code == ')') --parens;
    if (parens == 0 && IsKeyword(l, TK_EQ)) return true;
  }
  return false;
}

}  // namespace

int BlockDepth::TakeLine(std::string_view line,
                         const std::vector<std::vector<Lexeme>>& statements) {
  // Taken before any statement, so a line that opens a block stays at the outer level and only the
  // following lines move in.
  int lineDepth = depth();
  for (size_t i = 0; i < statements.size(); ++i) {
    if (!TakeStatement(line, statements[i], i + 1 == statements.size(), i == 0, lineDepth)) break;
  }
  return lineDepth;
}

bool BlockDepth::TakeStatement(std::string_view line, const std::vector<Lexeme>& s, bool lastOfLine,
                               bool first, int& lineDepth) {
  if (s.empty()) return true;
  const Lexeme& head = s[0];
  auto closed = [&] {
    // At depth 2, a leading NEXT puts its line at 1. In `PRINT X: NEXT` the line stays at 2 and
    // the next one gets 1.
    if (first) lineDepth = depth();
  };
  // The lexer delivers this one-word form as a NAME, so it must be tested before non-keywords are
  // dismissed.
  if (head.kind == LexemeKind::NAME && SpelledAs(line, head, "ENDIF")) {
    if (Inside(IF)) Close();
    closed();
    return true;
  }
  if (head.kind != LexemeKind::KEYWORD) return true;
  switch (head.code) {
    case TK_IF: {
      for (size_t i = 1; i < s.size(); ++i) {
        if (!IsKeyword(s[i], TK_THEN)) continue;
        // Only a THEN with nothing after it on the whole line opens a block.
        if (i + 1 == s.size() && lastOfLine) {
          Open(IF);
          return true;
        }
        return false;  // single-line IF: THEN is followed by its statements
      }
      return false;
    }
    case TK_ELSEIF:
    case TK_ELSE:
      if (Inside(IF)) {
        // Close and reopen: at depth 3 the ELSE line gets 2 and its body 3 again.
        Close();
        closed();
        Open(IF);
      }
      return true;
    case TK_SELECT:
      Open(SELECT);
      return true;
    case TK_CASE:
      // The first CASE finds SELECT on top and closes nothing; later ones first close the previous
      // branch.
      if (Inside(CASE)) {
        Close();
        closed();
      }
      if (Inside(SELECT)) Open(CASE);
      return true;
    case TK_FOR:
      Open(FOR);
      return true;
    case TK_DO:
      Open(DO);
      return true;
    case TK_WHILE:
      Open(WHILE);
      return true;
    case TK_NEXT:
    case TK_LOOP:
    case TK_WEND:
      Close();
      closed();
      return true;
    case TK_SUB:
    case TK_FUNCTION:
      // Inside a CLASS these are method headers without a body.
      if (!Inside(CLASS)) Open(PROCEDURE);
      return true;
    case TK_DEF:
      if (!HasTopLevelEquals(s)) Open(PROCEDURE);
      return true;
    case TK_TYPE:
      Open(TYPE);
      return true;
    case TK_CLASS:
      Open(CLASS);
      return true;
    case TK_END: {
      // END without a following keyword closes nothing.
      if (s.size() < 2 || s[1].kind != LexemeKind::KEYWORD) return true;
      switch (s[1].code) {
        case TK_SELECT:
          // Two levels go here, the last CASE and the SELECT: depth 2 becomes 0.
          if (Inside(CASE)) Close();
          Close();
          break;
        case TK_IF:
        case TK_SUB:
        case TK_FUNCTION:
        case TK_DEF:
        case TK_TYPE:
        case TK_CLASS:
          Close();
          break;
        default:
          return true;
      }
      closed();
      return true;
    }
    default:
      return true;
  }
}

}  // namespace mirel::format
