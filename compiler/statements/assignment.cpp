// Assignments (LET, and every statement that starts with a name that is no
// SUB), and names standing alone as statements.
#include <cstring>

#include "compiler/driver/compile_job.h"
#include "compiler/expressions/expr_node.h"
#include "compiler/expressions/expression.h"
#include "compiler/input/token_source.h"
#include "compiler/statements/call_statement.h"
#include "compiler/statements/class_compiler.h"
#include "compiler/statements/statement_compilers.h"
#include "compiler/statements/statement_parser.h"
#include "compiler/symbols/symbol.h"
#include "compiler/symbols/symbol_table.h"

namespace mirel {

void CompileLet(StatementParser* parser) {
  // The keyword LET itself is optional: without it the target's name was
  // pushed back by the dispatcher.
  uint16_t symbolsBefore = Job().currentScope->count;
  Expression* target = NewExpression();
  if (target == nullptr) return;
  parser->expressions[HELD_EXPRESSION_SLOT] = target;
  int16_t warningLevel = Job().options.warningLevel;
  Job().options.warningLevel = 1;
  ParseExpression(target, true, true);
  Job().options.warningLevel = warningLevel;
  if (!target->ok) {
    parser->skipTrailingCheck = 1;
    return;
  }
  Symbol* symbol = ExprSymbol(target);
  if (symbol == nullptr) {
    StatementError(ERR_VARIABLE_EXPECTED, nullptr, parser);
    return;
  }
  NextStatementToken(parser);
  if (symbol->kind == SK_PROCEDURE && symbol->dataType == DT_VOID && endsStatement(parser->token) &&
      target->root->NodeKind() == NK_CALL) {
    CompileParsedCall(target, parser);
    return;
  }
  if (symbol->kind == SK_PROCEDURE) {
    if (!endsStatement(parser->token)) {
      StatementError(ERR_NOT_IMPLEMENTED, nullptr, parser);
    } else if (symbol->dataType == DT_VOID) {
      // A SUB standing alone is a call; calls come with the procedure compiler.
      StatementError(ERR_NOT_IMPLEMENTED, symbol->name, parser);
    } else {
      StatementError(ERR_PROC_DECLARED_OTHERWISE, symbol->name, parser);
    }
    return;
  }
  if (parser->token == TK_EQ) {
    // An assignment to a member of THIS keeps a constructor's calls pending.
    int kind = target->root->NodeKind();
    auto* variable = static_cast<VariableNode*>(target->root);
    bool member = (kind == NK_VARIABLE || kind == NK_ELEMENT) && variable->member != nullptr &&
                  std::strcmp(variable->symbol->name, "THIS") == 0;
    if (!member) EmitPendingConstructorCalls(parser);
    Job().tokenSource->PushToken(TK_EQ);
    if (Job().currentScope->count > symbolsBefore) {
      Symbol* created = Job().currentScope->At(Job().currentScope->count);
      if (created != nullptr) {
        Job().tokenSource->SetErrorText(created->name);
        Job().tokenSource->ReportError(WARN_UNDEFINED_VARIABLE);
      }
    }
    static const uint16_t pattern[] = {TK_EQ, TK_PAT_EXPRESSION, 0};
    if (MatchPattern(pattern, parser)) Assign(target, parser->expressions[FIRST_MATCHED]);
    NextStatementToken(parser);
    return;
  }
  // A name without '=': taken for a procedure that was never declared.
  StatementError(ERR_DECLARE_REQUIRED, symbol->name, parser);
  const char* name = symbol->name;
  ProcedureSymbol* proc = ProcedureSymbol::Create(Job().globalScope, name, DT_VOID);
  if (proc != nullptr) proc->callable = 0;
  // Only a symbol this statement created goes again: older ones may be in
  // use elsewhere (a FOR variable around this statement).
  if (symbol->table == Job().currentScope && symbol->index > symbolsBefore) {
    parser->expressions[HELD_EXPRESSION_SLOT] = nullptr;
    DestroyExpression(target);
    delete symbol;
  }
}

}  // namespace mirel
