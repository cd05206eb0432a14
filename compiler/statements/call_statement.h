// The call statement: CALL name [args], or a SUB's name with its arguments.
#pragma once

namespace mirel {

struct Expression;

class StatementParser;

void CompileCallStatement(StatementParser* parser);
// A parsed CALL (the statement's next token already read): the checks of
// constructor and destructor calls, then the call.
void CompileParsedCall(Expression* call, StatementParser* parser);

}  // namespace mirel
