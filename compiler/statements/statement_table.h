// The statement table: for every statement keyword (token codes 129..187)
// its compiler and placement flags.
#pragma once
#include <cstdint>

#include "compiler/statements/statement_compilers.h"

namespace mirel {

struct StatementEntry {
  StatementCompiler compile;
  uint8_t executable;   // BeginStatement before the compiler; sets codeSeen
  uint8_t mainAllowed;  // may stand outside procedures
  uint8_t procAllowed;  // may stand inside SUB, FUNCTION, DEF FN
};

constexpr uint16_t FIRST_STATEMENT_TOKEN = 129;
constexpr uint16_t LAST_STATEMENT_TOKEN = 187;

// The entry of a statement keyword; code must lie in 129..187.
const StatementEntry& StatementEntryFor(uint16_t code);

}  // namespace mirel
