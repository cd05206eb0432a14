// The formatter's view of one source line: its lexemes with their spelling
// as written and their place in the line. The split follows the scanner's
// character classes exactly (names with their type suffix, numbers, &H/&O
// numbers, strings, the two-character operators, comments, line-number and
// name labels), but it needs no compile job: nothing is substituted,
// upper-cased or opened.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace mirel::format {

enum class LexemeKind : uint8_t {
  NAME,     // a name with its type suffix; not a keyword
  KEYWORD,  // a keyword or operator of the keyword table (code set)
  NUMBER,   // a decimal or &H/&O number with its suffix
  STRING,   // a string literal with its quotes
  SYMBOL,   // any other single character: ( ) , ; # . and so on
  LABEL,    // a line-number label or `Name:` at the start of the line
  COMMENT,  // ' or REM to the end of the line
  DATA,     // the items of a DATA statement, as written
};

struct Lexeme {
  LexemeKind kind;
  uint16_t code;  // token code of a keyword, the character of a symbol, else 0
  uint32_t begin;
  uint32_t end;  // one past the last character
};

// Splits `line` (without its line end) into lexemes. False when the line
// holds a character outside strings and comments that the formatter leaves
// alone (a control character other than tab, a byte above 127); `out` then
// holds the lexemes before it.
bool LexLine(std::string_view line, std::vector<Lexeme>& out);

}  // namespace mirel::format
