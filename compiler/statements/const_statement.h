// CONST name = constant, ...: defines named constants that the scanner
// substitutes wherever the name is used afterwards.
#pragma once

namespace mirel {

class StatementParser;

void CompileConst(StatementParser* parser);

}  // namespace mirel
