/*
 * Turns CLOSE and NAME into runtime helper calls, passing parsed expressions as arguments; CLOSE
 * parses its channel list itself, while NAME matches a fixed token pattern.
 */
#include "compiler/statements/file_statements.h"

#include "common/datatype.h"
#include "compiler/driver/compile_job.h"
#include "compiler/expressions/call_compiler.h"
#include "compiler/expressions/expression.h"
#include "compiler/input/token_source.h"
#include "compiler/scanner/token_codes.h"
#include "compiler/statements/statement_compilers.h"
#include "compiler/statements/statement_parser.h"

namespace mirel {

void CompileClose(StatementParser* parser) {
  // Only peeks, so that a channel that follows is still unread for ParseExpression.
  if (endsStatement(Job().tokenSource->PeekToken(false))) {
    NextStatementToken(parser);
    CallHelper("@CLOSE", DT_VOID, nullptr, 0);
    return;
  }
  do {
    // The expression parser steps over a '#' before the channel.
    Expression* channel = NewExpression();
    if (channel == nullptr) break;
    ParseExpression(channel);
    // A faulty channel gets no call, but the list goes on, so later channels are still checked.
    if (channel->ok) CallHelper("@CLOSE", DT_VOID, &channel, 1);
    DestroyExpression(channel);
  } while (!Job().abortFlag && ExpectComma(parser));
}

void CompileName(StatementParser* parser) {
  static const uint16_t pattern[] = {TK_PAT_EXPRESSION, TK_AS, TK_PAT_EXPRESSION, 0};
  // Without a match no call is generated; the statement still advances one token.
  if (MatchPattern(pattern, parser)) {
    Expression* names[2] = {parser->expressions[FIRST_MATCHED],
                            parser->expressions[SECOND_MATCHED]};
    CallHelper("RENAME", DT_VOID, names, 2);
  }
  NextStatementToken(parser);
}

}  // namespace mirel
