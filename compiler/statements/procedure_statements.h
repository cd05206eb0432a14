// SUB, FUNCTION, DEF FN and DECLARE.
#pragma once
#include <cstdint>

namespace mirel {

class ProcedureSymbol;
class StatementParser;

// Reads a procedure header after its keyword (SUB, FUNCTION, DEF or
// ONEVENT): name, modifiers, parameters and result type. declareOnly for
// DECLARE. Returns the procedure symbol, or null after an error that left
// no usable header.
ProcedureSymbol* ParseProcedureHeader(uint16_t keyword, bool declareOnly, StatementParser* parser);

void CompileDeclare(StatementParser* parser);
// SUB, FUNCTION, DEF: header, body up to its END, release of the locals and
// the return.
void CompileProcedure(StatementParser* parser);

}  // namespace mirel
