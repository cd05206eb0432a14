// The comma list of targets ERASE, ALLOCATE and READ share.
#include "compiler/expressions/expression.h"
#include "compiler/statements/statement_compilers.h"
#include "compiler/statements/statement_parser.h"

namespace mirel {

// The slot owns each item before it is parsed, and holding the next one frees it, so compileTarget
// must finish with the node before returning. A failed item is skipped, but the list goes on.
void CompileTargetList(StatementParser* parser, bool (*more)(StatementParser*),
                       void (*compileTarget)(StatementParser*, ExprNode*)) {
  do {
    Expression* item = NewExpression();
    if (item == nullptr) return;
    HoldExpression(parser, LIST_ITEM_SLOT, item);
    ParseExpression(item, true);
    NextStatementToken(parser);
    if (item->ok) compileTarget(parser, item->root);
  } while (more(parser));
}

}  // namespace mirel
