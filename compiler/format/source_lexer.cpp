/*
 * Cuts one source line into lexemes, each a kind, a code and a range of offsets, without altering
 * the text. LexLine empties the output and starts LineLexer, whose Run picks a reader by the next
 * character and by whether anything precedes it on the line. The readers share the cursor `p` and
 * move it past their lexeme before Add records the range. A character outside 32 to 127 where a
 * lexeme would begin ends the scan with false, leaving the earlier lexemes in the output.
 */
#include "compiler/format/source_lexer.h"

#include "compiler/scanner/keyword_table.h"

namespace mirel::format {

namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsNameChar(char c) { return IsLetter(c) || IsDigit(c) || c == '_'; }
char Upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

struct LineLexer {
  std::string_view line;
  std::vector<Lexeme>& out;
  size_t p = 0;

  // Gives 0 past the end, which is no letter, digit or blank, so the loops stop there and
  // lookahead needs no bounds test.
  char At(size_t i) const { return i < line.size() ? line[i] : 0; }
  void Add(LexemeKind kind, uint16_t code, size_t begin) {
    out.push_back({kind, code, uint32_t(begin), uint32_t(p)});
  }

  // Upper-cased name[begin, end) as a keyword code, TK_NONE when none.
  uint16_t Keyword(size_t begin, size_t end) const {
    char upper[48];
    size_t n = end - begin;
    // Words of 48 characters or more cannot be keywords here; the limit leaves room for the
    // closing zero.
    if (n >= sizeof upper) return TK_NONE;
    for (size_t i = 0; i < n; ++i) upper[i] = Upper(line[begin + i]);
    upper[n] = 0;
    return LookupKeyword(upper);
  }

  void Number() {
    size_t begin = p;
    bool exponent = false;
    for (;;) {
      char c = Upper(At(p));
      if (IsDigit(c) || c == '.') {
        ++p;
      } else if (c == 'D' || c == 'E') {
        ++p;
        // Only the first exponent letter takes a sign with it.
        if (!exponent && (At(p) == '+' || At(p) == '-')) ++p;
        exponent = true;
      } else {
        break;
      }
    }
    char s = At(p);
    if (s == '%' || s == '&' || s == '!' || s == '#') ++p;
    Add(LexemeKind::NUMBER, 0, begin);
  }

  void RadixNumber() {
    // `&HFF&` is one lexeme, closing '&' included; a lone '&' at the end of the line is a lexeme
    // of one character.
    size_t begin = p++;
    if (At(p)) ++p;  // the base letter, whatever it is
    while (IsLetter(At(p)) || IsDigit(At(p))) ++p;
    if (At(p) == '&') ++p;
    Add(LexemeKind::NUMBER, 0, begin);
  }

  void String() {
    size_t begin = p++;
    while (p < line.size()) {
      if (line[p] == '"') {
        // A doubled quote is stepped over as a pair, so `"a""b"` is one lexeme. A string left open
        // runs to the end of the line.
        if (At(p + 1) != '"') {
          ++p;
          break;
        }
        ++p;
      }
      ++p;
    }
    Add(LexemeKind::STRING, 0, begin);
  }

  void Comment(size_t begin) {
    p = line.size();
    Add(LexemeKind::COMMENT, 0, begin);
  }

  // The items after DATA: up to a ':', a comment or the end of the line.
  // Names keep their case here, so only REM written in capitals starts a
  // comment, as in the scanner.
  bool DataItems() {
    // These bound all items together, from the first to the end of the last, so `DATA  1, 2 :`
    // yields the single lexeme `1, 2`.
    size_t first = 0, last = 0;
    bool any = false;
    for (;;) {
      while (IsBlank(At(p))) ++p;
      char c = At(p);
      if (c == 0 || c == ':' || c == '\'') break;
      size_t begin = p;
      if (IsLetter(c) || c == '_') {
        while (IsNameChar(At(p))) ++p;
        if (line.substr(begin, p - begin) == "REM") {
          // Steps back so that Run reads the word again itself.
          p = begin;
          break;
        }
      } else if (IsDigit(c) || (c == '.' && IsDigit(At(p + 1)))) {
        Number();
        out.pop_back();
      } else if (c == '&') {
        RadixNumber();
        out.pop_back();
      } else if (c == '"') {
        String();
        // The reader is called only to move `p`, here past a ':' inside quotes, so its own lexeme
        // is taken off again.
        out.pop_back();
      } else if (uint8_t(c) < 32 || uint8_t(c) > 127) {
        return false;
      } else {
        ++p;
      }
      if (!any) first = begin;
      last = p;
      any = true;
    }
    if (any) out.push_back({LexemeKind::DATA, 0, uint32_t(first), uint32_t(last)});
    return true;
  }

  bool Run() {
    bool firstOfLine = true;
    for (;;) {
      while (IsBlank(At(p))) ++p;
      if (p >= line.size()) return true;
      size_t begin = p;
      char c = line[p];
      if (IsDigit(c) && firstOfLine) {
        while (IsDigit(At(p))) ++p;
        Add(LexemeKind::LABEL, 0, begin);
      } else if (IsLetter(c) || c == '_') {
        while (IsNameChar(At(p))) ++p;
        size_t nameEnd = p;
        uint16_t code = TK_NONE;
        char s = At(p);
        if (s == '%' || s == '&' || s == '#' || s == '$' || s == '!') {
          // A word with a suffix is never looked up as a keyword, so it becomes a NAME.
          ++p;
        } else {
          code = Keyword(begin, nameEnd);
          // `Start:` at the start of a line is one lexeme with its colon, but after a keyword such
          // as ELSE the colon is left to be read separately.
          if (s == ':' && firstOfLine && code == TK_NONE) {
            // A label, or a known procedure followed by ':'; either way
            // the two stay together.
            ++p;
            Add(LexemeKind::LABEL, 0, begin);
            firstOfLine = false;
            continue;
          }
        }
        if (code == TK_NONE && nameEnd - begin == 3 && p == nameEnd && Upper(line[begin]) == 'R' &&
            Upper(line[begin + 1]) == 'E' && Upper(line[begin + 2]) == 'M') {
          Comment(begin);
          return true;
        }
        Add(code == TK_NONE ? LexemeKind::NAME : LexemeKind::KEYWORD, code, begin);
        // The items must be taken at once, before the loop could split them as code.
        if (code == TK_DATA && !DataItems()) return false;
      } else if (IsDigit(c) || (c == '.' && IsDigit(At(p + 1)))) {
        Number();
      } else if (c == '&') {
        RadixNumber();
      } else if (c == '"') {
        String();
      } else if (c == '\'') {
        Comment(begin);
        return true;
      } else if (uint8_t(c) < 32 || uint8_t(c) > 127) {
        return false;
      } else {
        ++p;
        // Joins `<=`, `<>` and `>=` before the lookup, which would otherwise see only their first
        // character.
        if ((c == '<' && (At(p) == '=' || At(p) == '>')) || (c == '>' && At(p) == '=')) ++p;
        uint16_t code = Keyword(begin, p);
        if (code == TK_NONE)
          Add(LexemeKind::SYMBOL, uint16_t(uint8_t(c)), begin);
        else
          Add(LexemeKind::KEYWORD, code, begin);
      }
      firstOfLine = false;
    }
  }
};

}  // namespace

bool LexLine(std::string_view line, std::vector<Lexeme>& out) {
  // Lets the caller reuse one vector, with no lexemes left from an earlier line.
  out.clear();
  LineLexer lexer{line, out};
  return lexer.Run();
}

}  // namespace mirel::format
