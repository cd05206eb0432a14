// The language's vocabulary: every keyword and operator spelling with its
// token code, sorted by the byte values of the spellings.
#pragma once
#include <cstdint>

#include "compiler/scanner/token_codes.h"

namespace mirel {

struct KeywordEntry {
  uint16_t code;
  const char* spelling;  // upper case
};

// 110 entries, then one with code 0.
extern const KeywordEntry KeywordTable[];
constexpr int KEYWORD_COUNT = 110;

// Binary search, exact and case-sensitive; TK_NONE when the lexeme is no keyword.
uint16_t LookupKeyword(const char* lexeme);

// Spelling of a code for message arguments: the character below 128,
// ":/CRLF", "CRLF", "-" for 210, 211, 214, else the first table spelling;
// codes without one give the current token's text, or "???" when that is
// empty or starts with a blank or a control character.
const char* TokenName(uint16_t code);
// SetErrorText(TokenName(code)) on the job's TokenSource.
void SetErrorTextToToken(uint16_t code);

}  // namespace mirel
