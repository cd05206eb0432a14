/*
 * Maps spellings to token codes and codes back to printable names. LookupKeyword searches the
 * sorted table by halves, and a compile-time check stops the build when a row is out of place.
 * TokenName goes the other way for message arguments: it tries fixed names, then the table, then
 * the current token's text. SetErrorTextToToken passes that result to the job's token source and
 * does nothing when there is none.
 */
#include "compiler/scanner/keyword_table.h"

#include <cstring>
#include <string_view>

#include "compiler/driver/compile_job.h"
#include "compiler/input/token_source.h"

namespace mirel {

// A new row goes in at its byte-order place, and KEYWORD_COUNT changes with it. Rows with a blank,
// such as END IF, do not match a scanned word, since a name ends at a blank; the scanner joins two
// words into those codes, and the rows give TokenName their spelling. PTR shares its code with
// POINTER, and SYSTEM with STOP.
constexpr KeywordEntry KeywordTable[KEYWORD_COUNT + 1] = {
    {TK_MUL, "*"},
    {TK_PLUS, "+"},
    {TK_MINUS, "-"},
    {TK_DIV, "/"},
    {TK_COLON, ":"},
    {TK_LT, "<"},
    {TK_LE, "<="},
    {TK_NE, "<>"},
    {TK_EQ, "="},
    {TK_GT, ">"},
    {TK_GE, ">="},
    {TK_ALLOCATE, "ALLOCATE"},
    {TK_AND, "AND"},
    {TK_ANY, "ANY"},
    {TK_AS, "AS"},
    {TK_BASE, "BASE"},
    {TK_BASICSTRING, "BASICSTRING"},
    {TK_BYVAL, "BYVAL"},
    {TK_CALL, "CALL"},
    {TK_CASE, "CASE"},
    {TK_CDECL, "CDECL"},
    {TK_CLASS, "CLASS"},
    {TK_CLOSE, "CLOSE"},
    {TK_COMMON, "COMMON"},
    {TK_CONST, "CONST"},
    {TK_DATA, "DATA"},
    {TK_DECLARE, "DECLARE"},
    {TK_DEF, "DEF"},
    {TK_DEFDBL, "DEFDBL"},
    {TK_DEFINT, "DEFINT"},
    {TK_DEFLNG, "DEFLNG"},
    {TK_DEFSNG, "DEFSNG"},
    {TK_DEFSTR, "DEFSTR"},
    {TK_DIM, "DIM"},
    {TK_DO, "DO"},
    {TK_DOUBLE, "DOUBLE"},
    {TK_ELSE, "ELSE"},
    {TK_ELSEIF, "ELSEIF"},
    {TK_END, "END"},
    {TK_END_DEF, "END DEF"},
    {TK_END_FUNCTION, "END FUNCTION"},
    {TK_END_IF, "END IF"},
    {TK_END_SELECT, "END SELECT"},
    {TK_END_SUB, "END SUB"},
    {TK_EQV, "EQV"},
    {TK_ERASE, "ERASE"},
    {TK_EXIT, "EXIT"},
    {TK_EXTERN, "EXTERN"},
    {TK_FOR, "FOR"},
    {TK_FUNCTION, "FUNCTION"},
    {TK_GOSUB, "GOSUB"},
    {TK_GOTO, "GOTO"},
    {TK_IF, "IF"},
    {TK_IMP, "IMP"},
    {TK_INPUT, "INPUT"},
    {TK_INTEGER, "INTEGER"},
    {TK_IS, "IS"},
    {TK_LET, "LET"},
    {TK_LIB, "LIB"},
    {TK_LINE, "LINE"},
    {TK_LINE_INPUT, "LINE INPUT"},
    {TK_LINK, "LINK"},
    {TK_LOCAL, "LOCAL"},
    {TK_LONG, "LONG"},
    {TK_LOOP, "LOOP"},
    {TK_LPRINT, "LPRINT"},
    {TK_MOD, "MOD"},
    {TK_NAME_KW, "NAME"},
    {TK_NEXT, "NEXT"},
    {TK_NOT, "NOT"},
    {TK_OFF, "OFF"},
    {TK_ON, "ON"},
    {TK_ONEVENT, "ONEVENT"},
    {TK_OPTION, "OPTION"},
    {TK_OPTIONAL, "OPTIONAL"},
    {TK_OR, "OR"},
    {TK_PASCAL, "PASCAL"},
    {TK_POINTER, "POINTER"},
    {TK_PRINT, "PRINT"},
    {TK_PRIVATE, "PRIVATE"},
    {TK_PROTECTED, "PROTECTED"},
    {TK_POINTER, "PTR"},
    {TK_PUBLIC, "PUBLIC"},
    {TK_READ, "READ"},
    {TK_REDIM, "REDIM"},
    {TK_RESTORE, "RESTORE"},
    {TK_RESUME, "RESUME"},
    {TK_RETURN, "RETURN"},
    {TK_SELECT, "SELECT"},
    {TK_SHARED, "SHARED"},
    {TK_SINGLE, "SINGLE"},
    {TK_STATIC, "STATIC"},
    {TK_STEP, "STEP"},
    {TK_STOP, "STOP"},
    {TK_STRING_KW, "STRING"},
    {TK_SUB, "SUB"},
    {TK_SWAP, "SWAP"},
    {TK_STOP, "SYSTEM"},
    {TK_THEN, "THEN"},
    {TK_TO, "TO"},
    {TK_TYPE, "TYPE"},
    {TK_UNTIL, "UNTIL"},
    {TK_USING, "USING"},
    {TK_VIRTUAL, "VIRTUAL"},
    {TK_WEND, "WEND"},
    {TK_WHILE, "WHILE"},
    {TK_WRITE, "WRITE"},
    {TK_XOR, "XOR"},
    {TK_IDIV, "\\"},
    {TK_POWER, "^"},
    {TK_NONE, nullptr},
};

// Lookup is a binary search: the spellings must ascend by their bytes, as
// strcmp orders them, and the count must be right.
constexpr bool SortedBySpelling() {
  for (int i = 1; i < KEYWORD_COUNT; ++i) {
    // Strictly less, so a duplicate spelling fails too. string_view compares chars as unsigned
    // bytes, the same order strcmp uses in LookupKeyword.
    if (!(std::string_view(KeywordTable[i - 1].spelling) <
          std::string_view(KeywordTable[i].spelling)))
      return false;
  }
  return KeywordTable[KEYWORD_COUNT].code == TK_NONE &&
         KeywordTable[KEYWORD_COUNT - 1].spelling != nullptr;
}
static_assert(SortedBySpelling());

// Both bounds are inclusive, and seven probes at most cover the 110 rows. DIM is compared with
// INPUT, DECLARE and END FUNCTION, then found at index 33.
uint16_t LookupKeyword(const char* lexeme) {
  int low = 0, high = KEYWORD_COUNT - 1;
  while (low <= high) {
    int mid = (low + high) / 2;
    int order = std::strcmp(lexeme, KeywordTable[mid].spelling);
    if (order == 0) return KeywordTable[mid].code;
    if (order < 0) {
      high = mid - 1;
    } else {
      low = mid + 1;
    }
  }
  return TK_NONE;
}

namespace {

// The name of each single-character token: the character itself.
struct SingleCharacterNames {
  char text[128][2];
};
constexpr SingleCharacterNames MakeSingleCharacterNames() {
  // Zero initialisation supplies the terminator behind each character; code 0 therefore gives an
  // empty string.
  SingleCharacterNames names{};
  for (int code = 0; code < 128; ++code) names.text[code][0] = char(code);
  return names;
}
constexpr SingleCharacterNames kSingleCharacterNames = MakeSingleCharacterNames();

}  // namespace

const char* TokenName(uint16_t code) {
  if (code < 128) return kSingleCharacterNames.text[code];
  // Tested ahead of the table, whose own spelling for this code is a bare colon.
  if (code == TK_COLON) return ":/CRLF";
  if (code == TK_END_OF_LINE) return "CRLF";
  if (code == TK_NEGATE) return "-";
  // The table is ordered by spelling, not by code, so this search is linear and the first of two
  // spellings wins: POINTER rather than PTR.
  for (int i = 0; i < KEYWORD_COUNT; ++i) {
    if (KeywordTable[i].code == code) return KeywordTable[i].spelling;
  }
  const char* text = Job().tokenSource ? Job().tokenSource->TokenText() : "";
  // Without the cast, bytes above 127 would count as control characters where char is signed.
  if (text[0] == 0 || uint8_t(text[0]) <= ' ') return "???";
  return text;
}

void SetErrorTextToToken(uint16_t code) {
  if (Job().tokenSource) Job().tokenSource->SetErrorText(TokenName(code));
}

}  // namespace mirel
