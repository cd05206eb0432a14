// ON TIMER(n) GOSUB label and ON event(expr) GOSUB label: the handlers of the
// timer and of event sources declared with DECLARE ONEVENT.
#include "compiler/statements/event_statements.h"

#include <cstdio>

#include "common/opcodes.h"
#include "compiler/codegen/code_emitter.h"
#include "compiler/driver/compile_job.h"
#include "compiler/expressions/call_compiler.h"
#include "compiler/expressions/class_lookup.h"
#include "compiler/expressions/expr_node.h"
#include "compiler/expressions/expression.h"
#include "compiler/input/token_source.h"
#include "compiler/scanner/scan_state.h"
#include "compiler/statements/statement_compilers.h"
#include "compiler/statements/statement_parser.h"
#include "compiler/symbols/symbol.h"
#include "compiler/symbols/symbol_table.h"

namespace mirel {

namespace {

// The parenthesized expression after the event's name, then GOSUB and the
// label, which stays the current token. Null after an error.
Expression* ParseEventHead(StatementParser* parser) {
  NextStatementToken(parser);
  if (parser->token != '(') {
    StatementError(ERR_EXPECTED, "(", parser);
    return nullptr;
  }
  Job().tokenSource->PushToken(parser->token);
  Expression* value = NewExpression();
  if (value == nullptr) return nullptr;
  parser->expressions[FIRST_MATCHED] = value;
  ParseExpression(value);
  NextStatementToken(parser);
  if (parser->token != TK_GOSUB) {
    StatementError(ERR_EXPECTED, "GOSUB", parser);
    return nullptr;
  }
  parser->token = Job().tokenSource->NextToken(true);
  if (!IsLabelToken(parser->token)) {
    StatementError(ERR_LABEL_EXPECTED, nullptr, parser);
    return nullptr;
  }
  return value;
}

}  // namespace

Symbol* FindEventSource(const char* name) {
  char symbolName[64];
  std::snprintf(symbolName, sizeof symbolName, "%%%s", name);
  Symbol* found = Job().globalScope != nullptr
                      ? Job().globalScope->Find(symbolName, DT_VOID, SK_PROCEDURE)
                      : nullptr;
  return found != nullptr && found->kind == SK_PROCEDURE ? found : nullptr;
}

bool TakesSubscriptsOrArguments(const char* name, int16_t type) {
  if (Job().currentScope->Find(name, type, SK_ARRAY) != nullptr) return true;
  Symbol* procedure = Job().globalScope->Find(name, DT_VOID, SK_PROCEDURE);
  if (procedure != nullptr && procedure->kind == SK_PROCEDURE && procedure->dataType != DT_VOID) {
    return true;
  }
  RecordSymbol* currentClass = CurrentClass();
  return currentClass != nullptr && (FindMethod(name, false, currentClass) != nullptr ||
                                     FindMember(name, currentClass) != nullptr);
}

bool ReportUndeclaredEventSource(StatementParser* parser) {
  char name[NAME_CAPACITY + 1];
  std::snprintf(name, sizeof name, "%s", Job().tokenSource->TokenText());
  Token held = Job().tokenSource->CurrentToken();
  held.text = name;
  bool event = Job().tokenSource->PeekToken(false) == '(';
  Job().tokenSource->PushToken(held);
  if (!event) return false;
  NextStatementToken(parser);  // the name again, so the error stands at it
  char argument[NAME_CAPACITY + 2];
  std::snprintf(argument, sizeof argument, "%%%s", name);
  StatementError(ERR_DECLARE_REQUIRED, argument, parser);
  return true;
}

void CompileOnTimer(StatementParser* parser) {
  Expression* interval = ParseEventHead(parser);
  if (interval == nullptr) return;
  // The interval in seconds goes to the accumulator, ONTIMER names the handler.
  GenerateIfValid(interval);
  EmitJumpToLabel(OP_ONTIMER);
  NextStatementToken(parser);
}

void CompileOnEventSource(StatementParser* parser, Symbol* source) {
  Expression* value = ParseEventHead(parser);
  if (value == nullptr) return;
  // A jump over the stub, then the stub the host enters when the event
  // comes: a jump to the handler.
  uint16_t stub = uint16_t(Job().codeEmitter->CodeLength() + INSTRUCTION_SIZE);
  Job().codeEmitter->Emit(OP_JMP, uint16_t(stub + INSTRUCTION_SIZE), 0, AM_IMMCODE);
  EmitJumpToLabel(OP_JMP);
  NextStatementToken(parser);
  // The source registers the handler: it gets the value and the stub's address.
  Expression* address = MakeConstantExpression(NewExpression(), double(stub), DT_LONG);
  if (address == nullptr || !value->ok) {
    DestroyExpression(address);
    return;
  }
  Expression* args[2] = {value, address};
  CallNode* call = CallNode::Create(static_cast<ProcedureSymbol*>(source), nullptr);
  if (call != nullptr && (call->args = NewArgList()) != nullptr) {
    MakeArgList(call->args, args, 2);
    parser->expressions[FIRST_MATCHED] = nullptr;  // the call's argument list owns both now
    CompileCall(*call);
  } else {
    DestroyExpression(address);
  }
  delete call;
}

}  // namespace mirel
