#include "compiler/scanner/keyword_table.h"

#include <cstring>

#include "compiler/driver/compile_job.h"
#include "compiler/input/token_source.h"

namespace mirel {

const KeywordEntry KeywordTable[KEYWORD_COUNT + 1] = {
    {215, "*"},
    {219, "+"},
    {220, "-"},
    {216, "/"},
    {210, ":"},
    {226, "<"},
    {224, "<="},
    {222, "<>"},
    {221, "="},
    {225, ">"},
    {223, ">="},
    {129, "ALLOCATE"},
    {228, "AND"},
    {193, "ANY"},
    {128, "AS"},
    {166, "BASE"},
    {246, "BASICSTRING"},
    {245, "BYVAL"},
    {130, "CALL"},
    {174, "CASE"},
    {242, "CDECL"},
    {181, "CLASS"},
    {131, "CLOSE"},
    {132, "COMMON"},
    {133, "CONST"},
    {134, "DATA"},
    {135, "DECLARE"},
    {136, "DEF"},
    {140, "DEFDBL"},
    {137, "DEFINT"},
    {138, "DEFLNG"},
    {139, "DEFSNG"},
    {141, "DEFSTR"},
    {142, "DIM"},
    {143, "DO"},
    {191, "DOUBLE"},
    {212, "ELSE"},
    {157, "ELSEIF"},
    {146, "END"},
    {204, "END DEF"},
    {203, "END FUNCTION"},
    {200, "END IF"},
    {201, "END SELECT"},
    {202, "END SUB"},
    {231, "EQV"},
    {186, "ERASE"},
    {147, "EXIT"},
    {244, "EXTERN"},
    {148, "FOR"},
    {152, "FUNCTION"},
    {153, "GOSUB"},
    {154, "GOTO"},
    {155, "IF"},
    {232, "IMP"},
    {158, "INPUT"},
    {188, "INTEGER"},
    {207, "IS"},
    {159, "LET"},
    {194, "LIB"},
    {160, "LINE"},
    {161, "LINE INPUT"},
    {195, "LINK"},
    {198, "LOCAL"},
    {189, "LONG"},
    {144, "LOOP"},
    {162, "LPRINT"},
    {218, "MOD"},
    {163, "NAME"},
    {151, "NEXT"},
    {227, "NOT"},
    {196, "OFF"},
    {164, "ON"},
    {209, "ONEVENT"},
    {165, "OPTION"},
    {199, "OPTIONAL"},
    {229, "OR"},
    {243, "PASCAL"},
    {197, "POINTER"},
    {167, "PRINT"},
    {247, "PRIVATE"},
    {249, "PROTECTED"},
    {197, "PTR"},
    {248, "PUBLIC"},
    {168, "READ"},
    {169, "REDIM"},
    {170, "RESTORE"},
    {171, "RESUME"},
    {172, "RETURN"},
    {173, "SELECT"},
    {175, "SHARED"},
    {190, "SINGLE"},
    {176, "STATIC"},
    {150, "STEP"},
    {177, "STOP"},
    {192, "STRING"},
    {178, "SUB"},
    {179, "SWAP"},
    {177, "SYSTEM"},
    {156, "THEN"},
    {149, "TO"},
    {182, "TYPE"},
    {145, "UNTIL"},
    {187, "USING"},
    {208, "VIRTUAL"},
    {184, "WEND"},
    {183, "WHILE"},
    {185, "WRITE"},
    {230, "XOR"},
    {217, "\\"},
    {213, "^"},
    {0, nullptr},
};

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

const char* TokenName(uint16_t code) {
  static char single[2];
  if (code < 128) {
    single[0] = char(code);
    single[1] = 0;
    return single;
  }
  if (code == TK_COLON) return ":/CRLF";
  if (code == TK_END_OF_LINE) return "CRLF";
  if (code == TK_NEGATE) return "-";
  for (int i = 0; i < KEYWORD_COUNT; ++i) {
    if (KeywordTable[i].code == code) return KeywordTable[i].spelling;
  }
  const char* text = Job().tokenSource ? Job().tokenSource->TokenText() : "";
  if (text[0] == 0 || uint8_t(text[0]) <= ' ') return "???";
  return text;
}

void SetErrorTextToToken(uint16_t code) {
  if (Job().tokenSource) Job().tokenSource->SetErrorText(TokenName(code));
}

}  // namespace mirel
