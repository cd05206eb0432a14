// The loops: DO ... LOOP with WHILE/UNTIL at either end, WHILE ... WEND,
// FOR ... NEXT with STEP; and EXIT, which leaves a DO, FOR or procedure.
#include <strings.h>

#include <cstring>

#include "common/instruction.h"
#include "common/opcodes.h"
#include "compiler/codegen/code_emitter.h"
#include "compiler/driver/compile_job.h"
#include "compiler/expressions/expression.h"
#include "compiler/input/token_source.h"
#include "compiler/scanner/keyword_table.h"
#include "compiler/statements/statement_compilers.h"
#include "compiler/statements/statement_parser.h"
#include "compiler/symbols/symbol.h"

namespace mirel {
namespace {

// Compiles the loop statements and EXIT into tests and jumps. A loop marks its top, hands its body
// to CompileBlock, which stops at the closing keyword, and then jumps back. Jumps whose target is
// not yet known are linked into a chain held in a uint16_t, with 0 as the empty chain, and
// ResolveChainHere points them at the code after the loop. CompileExit joins in by linking its
// jump into the chain of the enclosing block that it names.
const uint16_t kCondition[] = {TK_PAT_EXPRESSION, 0};

// DO ... LOOP [WHILE|UNTIL cond]: the test at the bottom. The LOOP line is
// a statement of its own, as NEXT and WEND are: an error in the body's last
// statement and RESUME NEXT go on with the test, an error in the test and
// RESUME NEXT leave the loop, and RESUME runs the test alone again.
void CompileBottomTestedDo(StatementParser* parser) {
  uint16_t top = MarkLoopTop();
  uint16_t exitChain = CompileBlock(TK_LOOP, TK_DO, 0, parser);
  Job().codeEmitter->BeginStatement();
  if (parser->token == TK_WHILE || parser->token == TK_UNTIL) {
    uint8_t jump = parser->token == TK_WHILE ? OP_JT : OP_JF;
    Expression* condition = NewExpression();
    if (condition != nullptr) {
      ParseExpression(condition);
      if (GenerateIfValid(condition)) EmitJumpTo(jump, top);
      DestroyExpression(condition);
    }
    NextStatementToken(parser);
  } else {
    EmitJumpTo(OP_JMP, top);
  }
  ResolveChainHere(exitChain);
}

// A loop whose header failed (reported) is still a block: its body and its
// closing line are compiled for their own diagnostics, so that its NEXT,
// LOOP or WEND closes it instead of reporting a second, made-up error. No
// code of the loop itself is emitted; the image is not built anyway.
void CompileLoopAfterBrokenHeader(uint16_t terminator, uint16_t exitKind, StatementParser* parser) {
  SkipToEndOfStatement(parser);
  if (parser->elsePending) return;  // the ELSE of a single-line IF follows
  uint16_t exitChain = CompileBlock(terminator, exitKind, 0, parser);
  Job().codeEmitter->BeginStatement();
  if (terminator == TK_LOOP && (parser->token == TK_WHILE || parser->token == TK_UNTIL)) {
    Expression* condition = NewExpression();
    if (condition != nullptr) {
      ParseExpression(condition);
      DestroyExpression(condition);
    }
    NextStatementToken(parser);
  } else if (terminator == TK_NEXT && parser->token == TK_NAME) {
    NextStatementToken(parser);
  }
  ResolveChainHere(exitChain);
}

}  // namespace

void CompileDo(StatementParser* parser) {
  NextStatementToken(parser);
  if (parser->token == TK_COLON || parser->token == TK_END_OF_LINE) {
    CompileBottomTestedDo(parser);
    return;
  }
  if (parser->token != TK_WHILE && parser->token != TK_UNTIL) {
    StatementError(ERR_EXPECTED, "WHILE/UNTIL", parser);
    CompileLoopAfterBrokenHeader(TK_LOOP, TK_DO, parser);
    return;
  }
  uint8_t jump = parser->token == TK_WHILE ? OP_JF : OP_JT;
  bool ok = MatchPattern(kCondition, parser);
  NextStatementToken(parser);
  if (!ok) {
    CompileLoopAfterBrokenHeader(TK_LOOP, TK_DO, parser);
    return;
  }
  EndBlockHeader(parser);
  uint16_t top = MarkLoopTop();
  GenerateExpression(parser->expressions[FIRST_MATCHED]);
  uint16_t exitChain = 0;
  Job().codeEmitter->EmitLinked(jump, exitChain);
  exitChain = CompileBlock(TK_LOOP, TK_DO, exitChain, parser);
  Job().codeEmitter->BeginStatement();
  EmitJumpTo(OP_JMP, top);
  ResolveChainHere(exitChain);
}

void CompileWhile(StatementParser* parser) {
  bool ok = MatchPattern(kCondition, parser);
  NextStatementToken(parser);
  if (!ok) {
    CompileLoopAfterBrokenHeader(TK_WEND, 0, parser);
    return;
  }
  EndBlockHeader(parser);
  uint16_t top = MarkLoopTop();
  GenerateExpression(parser->expressions[FIRST_MATCHED]);
  uint16_t falseJump = 0;
  EmitForwardJump(OP_JF, falseJump);
  CompileBlock(TK_WEND, 0, 0, parser);
  Job().codeEmitter->BeginStatement();
  EmitJumpTo(OP_JMP, top);
  ResolveChainHere(falseJump);
}

namespace {

// NEXT names the loop variable: the same name, with or without the type
// suffix the variable was declared with.
bool NamesLoopVariable(const char* text, const Symbol* variable) {
  // Without a name there is nothing to compare, and any name after NEXT is accepted.
  if (variable == nullptr || variable->name == nullptr) return true;
  const char* name = variable->name;
  if (strcasecmp(text, name) == 0) return true;
  size_t t = std::strlen(text), n = std::strlen(name);
  auto isSuffix = [](char c) { return c == '%' || c == '&' || c == '!' || c == '#' || c == '$'; };
  // For "I%" against "i", t is 2 and n is 1, so one character is compared and they match. "I%"
  // against "I!" have equal lengths and fail.
  if (t == n + 1 && isSuffix(text[n])) return strncasecmp(text, name, n) == 0;
  if (n == t + 1 && isSuffix(name[t])) return strncasecmp(text, name, t) == 0;
  return false;
}

}  // namespace

void CompileFor(StatementParser* parser) {
  // The slots the pattern fills, in its order.
  enum : int { FOR_VARIABLE, FOR_START, FOR_LIMIT };
  static const uint16_t pattern[] = {TK_PAT_VARIABLE,   TK_EQ, TK_PAT_EXPRESSION, TK_TO,
                                     TK_PAT_EXPRESSION, 0};
  bool ok = MatchPattern(pattern, parser);
  NextStatementToken(parser);
  if (!ok) {
    CompileLoopAfterBrokenHeader(TK_NEXT, TK_FOR, parser);
    return;
  }
  Expression* variable = parser->expressions[FOR_VARIABLE];
  Expression* step = nullptr;
  if (parser->token == TK_STEP) {
    step = NewExpression();
    if (step == nullptr) return;
    ParseExpression(step);
    if (step->ok && !IsConstant(step)) {
      StatementError(ERR_BAD_CONSTANT, nullptr, parser);
    } else if (step->ok && ExprType(step) >= DT_STRING) {
      StatementError(ERR_NUMERIC_CONSTANT_EXPECTED, nullptr, parser);
    }
    if (!step->ok || parser->statementError) {
      // Compiled on with step 1, so that NEXT still closes this loop.
      DestroyExpression(step);
      step = nullptr;
    }
    NextStatementToken(parser);
  }
  if (step == nullptr) {
    step = NewExpression();
    if (step == nullptr) return;
    MakeConstantExpression(step, 1.0, DT_VOID);
  }
  EndBlockHeader(parser);
  Assign(variable, parser->expressions[FOR_START]);
  uint16_t top = MarkLoopTop();
  uint16_t relation = ConstValue(step) >= 0.0 ? TK_GT : TK_LT;
  CompareLoopVariable(parser->expressions[FOR_LIMIT], relation, variable);
  uint16_t exitChain = 0;
  EmitForwardJump(OP_JT, exitChain);
  exitChain = CompileBlock(TK_NEXT, TK_FOR, exitChain, parser);
  if (parser->token == TK_NAME) {
    if (!NamesLoopVariable(Job().tokenSource->TokenText(), ExprSymbol(variable))) {
      Symbol* symbol = ExprSymbol(variable);
      StatementError(ERR_EXPECTED, symbol ? symbol->name : "", parser);
    }
    NextStatementToken(parser);
  }
  Job().codeEmitter->BeginStatement();
  StepLoopVariable(step, variable);
  EmitJumpTo(OP_JMP, top);
  ResolveChainHere(exitChain);
  DestroyExpression(step);
}

void CompileExit(StatementParser* parser) {
  if (parser->exitKind == 0) {
    StatementError(ERR_BAD_EXIT, nullptr, parser);
    return;
  }
  NextStatementToken(parser);
  for (StatementParser* block = parser; block != nullptr; block = block->parent) {
    if (block->exitKind != 0 && block->exitKind == parser->token) {
      EmitForwardJump(OP_JMP, block->exitChain);
      NextStatementToken(parser);
      return;
    }
    // A procedure's body is as far as EXIT can reach.
    if (block->procedure != nullptr) break;
  }
  StatementErrorAt(ERR_EXPECTED, parser->exitKind, parser);
}

}  // namespace mirel
