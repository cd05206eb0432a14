// The statement table: for every statement keyword (token codes
// FIRST_STATEMENT_TOKEN..LAST_STATEMENT_TOKEN) its compiler and flags.
#pragma once
#include <cstdint>

#include "compiler/scanner/token_codes.h"
#include "compiler/statements/statement_compilers.h"

namespace mirel {

// The flag bits of a statement.
enum StatementFlag : uint8_t {
  SF_EXECUTABLE = 1,  // BeginStatement before the compiler; sets codeSeen
  SF_MAIN = 2,        // may stand outside procedures
  SF_PROCEDURE = 4,   // may stand inside SUB, FUNCTION, DEF FN
};

struct StatementEntry {
  uint16_t token;
  StatementCompiler compile;
  uint8_t executable;   // SF_EXECUTABLE
  uint8_t mainAllowed;  // SF_MAIN
  uint8_t procAllowed;  // SF_PROCEDURE

  constexpr StatementEntry(uint16_t token_, StatementCompiler compile_, uint8_t flags)
      : token(token_),
        compile(compile_),
        executable((flags & SF_EXECUTABLE) != 0),
        mainAllowed((flags & SF_MAIN) != 0),
        procAllowed((flags & SF_PROCEDURE) != 0) {}
};

constexpr uint16_t FIRST_STATEMENT_TOKEN = TK_ALLOCATE;
constexpr uint16_t LAST_STATEMENT_TOKEN = TK_USING;

// The entry of a statement keyword; code must lie in
// FIRST_STATEMENT_TOKEN..LAST_STATEMENT_TOKEN.
const StatementEntry& StatementEntryFor(uint16_t code);

}  // namespace mirel
