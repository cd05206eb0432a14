// CALL, and a SUB's name standing as a statement: the arguments may stand
// without parentheses.
#include "compiler/statements/call_statement.h"

#include "compiler/driver/compile_job.h"
#include "compiler/expressions/call_compiler.h"
#include "compiler/expressions/expr_node.h"
#include "compiler/expressions/expression.h"
#include "compiler/input/token_source.h"
#include "compiler/statements/class_compiler.h"
#include "compiler/statements/statement_compilers.h"
#include "compiler/statements/statement_parser.h"
#include "compiler/symbols/symbol.h"

namespace mirel {
namespace {

// The member object a constructor is called on (THIS.member.CONSTRUCTOR),
// or null when it is called on THIS itself (the base's constructor).
Symbol* CalledMember(CallNode& call) {
  // The called-on object is the first argument of the call, so a call without arguments has no
  // member to name.
  if (call.args == nullptr || call.args->count == 0 || call.args->entries[0] == nullptr)
    return nullptr;
  ExprNode* object = call.args->entries[0]->root;
  if (object == nullptr || object->NodeKind() != NK_VARIABLE) return nullptr;
  auto* variable = static_cast<VariableNode*>(object);
  if (variable->member == nullptr) return nullptr;
  return variable->LastMember()->symbol;
}

}  // namespace

void CompileCallStatement(StatementParser* parser) {
  Expression* call = NewExpression();
  if (call == nullptr) return;
  parser->expressions[HELD_EXPRESSION_SLOT] = call;
  ParseExpression(call, true, true);
  // CompileParsedCall expects the token after the call to be read already, as CompileLet also does
  // before calling it.
  NextStatementToken(parser);
  CompileParsedCall(call, parser);
}

void CompileParsedCall(Expression* call, StatementParser* parser) {
  if (!call->ok || call->root == nullptr) {
    parser->skipTrailingCheck = 1;
    return;
  }
  ExprNode* root = call->root;
  if (root->IsConstant() || root->IsOperator()) return;
  // What parsed as something other than a call, such as a plain variable, is a name with no
  // procedure behind it, hence the demand for a declaration.
  if (root->NodeKind() != NK_CALL) {
    StatementError(ERR_DECLARE_REQUIRED, root->symbol != nullptr ? root->symbol->name : nullptr,
                   parser);
    return;
  }
  auto* callNode = static_cast<CallNode*>(root);
  ProcedureSymbol* proc = callNode->proc;
  // Only procedures without a result can be called as statements; a result type means the name was
  // declared as something else.
  if (proc != nullptr && proc->dataType != DT_VOID) {
    StatementError(ERR_PROC_DECLARED_OTHERWISE, proc->name, parser);
    return;
  }
  // Slots 0 and 1 of a class are its constructor and destructor. Such a call must be accepted
  // first and leaves the pending constructor calls alone; any other call emits them now, so that
  // they run before it.
  if (proc != nullptr && proc->container != nullptr && (proc->slot == 0 || proc->slot == 1)) {
    if (!AcceptConstructorCall(*proc, CalledMember(*callNode), parser)) return;
  } else {
    EmitPendingConstructorCalls(parser);
  }
  CompileCall(*callNode, CallUse::Statement);
}

}  // namespace mirel
