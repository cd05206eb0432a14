// The call statement: CALL name [args], or a SUB's name with its arguments.
#pragma once

namespace mirel {

class StatementParser;

void CompileCallStatement(StatementParser* parser);

}  // namespace mirel
