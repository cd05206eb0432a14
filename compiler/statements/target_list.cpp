// The comma list of targets ERASE, ALLOCATE and READ share.
#include "compiler/expressions/expression.h"
#include "compiler/statements/statement_compilers.h"
#include "compiler/statements/statement_parser.h"

namespace mirel {
namespace {

// The slot the current item's expression lives in until the next one
// replaces it (or the statement's end frees it).
constexpr int TARGET_SLOT = 8;

}  // namespace

void CompileTargetList(StatementParser* parser, bool (*more)(StatementParser*),
                       void (*compileTarget)(StatementParser*, ExprNode*)) {
  do {
    Expression* item = NewExpression();
    if (item == nullptr) return;
    if (parser->expressions[TARGET_SLOT] != nullptr) {
      DestroyExpression(parser->expressions[TARGET_SLOT]);
    }
    parser->expressions[TARGET_SLOT] = item;
    ParseExpression(item, true);
    NextStatementToken(parser);
    if (item->ok) compileTarget(parser, item->root);
  } while (more(parser));
}

}  // namespace mirel
