// CLOSE [[#]channel, ...] and NAME old AS new: calls of "@CLOSE" (one per
// channel, or one without arguments for every channel) and of "RENAME".
#pragma once

namespace mirel {

class StatementParser;

void CompileClose(StatementParser* parser);
void CompileName(StatementParser* parser);

}  // namespace mirel
