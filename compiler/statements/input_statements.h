// INPUT [;] [#channel,] ["prompt"{;|,}] target, ... and
// LINE INPUT [;] [#channel,] ["prompt";] string-target.
#pragma once

namespace mirel {

class StatementParser;

void CompileInput(StatementParser* parser);
void CompileLineInput(StatementParser* parser);

}  // namespace mirel
