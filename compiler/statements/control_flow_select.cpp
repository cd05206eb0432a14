// SELECT CASE: the selector is saved by SELECT; every CASE item is a CASE
// test that, on a match, ends the SELECT (restoring the enclosing selector)
// and jumps to its body.
#include "common/instruction.h"
#include "common/opcodes.h"
#include "compiler/codegen/code_emitter.h"
#include "compiler/driver/compile_job.h"
#include "compiler/expressions/expression.h"
#include "compiler/expressions/operator_table.h"
#include "compiler/input/token_source.h"
#include "compiler/statements/statement_compilers.h"
#include "compiler/statements/statement_parser.h"

namespace mirel {
namespace {

// The relation of the comparison after IS; -1 for a token that is none.
int IsRelation(uint16_t code) {
  if (!IsComparison(code)) return -1;
  return caseRelationOf(FindOperator(code)->baseOpcode);
}

// One expression of a CASE item into the accumulator; ERR_TYPE_MISMATCH when
// it is not of
// the selector's kind (string or number).
void GenerateCaseValue(StatementParser* parser, bool stringSelector) {
  Expression* value = NewExpression();
  if (value == nullptr) return;
  ParseExpression(value);
  if (value->ok) {
    if (IsStringType(ExprType(value)) != stringSelector) {
      StatementError(ERR_TYPE_MISMATCH, nullptr, parser);
    } else {
      GenerateExpression(value);
    }
  }
  DestroyExpression(value);
}

// The items of one CASE line, each a test into testChain. True for CASE ELSE.
bool CompileCaseItems(StatementParser* parser, bool stringSelector, uint16_t& testChain) {
  bool isElse = false;
  do {
    NextStatementToken(parser);
    uint16_t relation = CASE_EQ;
    if (parser->token == TK_ELSE) {
      isElse = true;
      relation = CASE_ALWAYS;
    } else if (parser->token == TK_IS) {
      NextStatementToken(parser);
      int found = IsRelation(parser->token);
      if (found < 0) {
        StatementError(ERR_EXPECTED, "= <> <= >= < >", parser);
        Job().tokenSource->PushToken(parser->token);
      } else {
        relation = uint16_t(found);
      }
      GenerateCaseValue(parser, stringSelector);
    } else {
      Job().tokenSource->PushToken(parser->token);
      GenerateCaseValue(parser, stringSelector);
      uint16_t next = Job().tokenSource->NextToken(false);
      if (next == TK_TO) {
        Job().codeEmitter->Emit(OP_PUSH + (stringSelector ? DT_STRING : DT_DOUBLE), 0u, AM_ACC);
        GenerateCaseValue(parser, stringSelector);
        relation = CASE_RANGE;
      } else {
        Job().tokenSource->PushToken(next);
      }
    }
    Job().codeEmitter->EmitLinked(OP_CASE, testChain, AM_IMMCODE, relation);
  } while (ExpectComma(parser));
  return isElse;
}

}  // namespace

void CompileSelect(StatementParser* parser) {
  NextStatementToken(parser);
  if (parser->token != TK_CASE) {
    StatementError(ERR_EXPECTED, "CASE", parser);
    Job().tokenSource->PushToken(parser->token);
  }
  Expression* selector = NewExpression();
  if (selector == nullptr) return;
  parser->expressions[FIRST_MATCHED] = selector;
  ParseExpression(selector);
  bool stringSelector = IsStringType(ExprType(selector));
  GenerateIfValid(selector);
  // SELECT names in operandB the code after END SELECT: a selector that
  // fails with an error and RESUME NEXT continues there, not at the CASE
  // tests of a selector never saved.
  uint16_t skipChain = 0;
  Job().codeEmitter->Emit(OP_SELECT, 0, Job().codeEmitter->LinkOperand(skipChain, true), AM_ACC);
  NextStatementToken(parser);
  if (parser->token != TK_COLON && parser->token != TK_END_OF_LINE) {
    StatementError(ERR_SYNTAX, nullptr, parser);
    while (parser->token != TK_COLON && parser->token != TK_END_OF_LINE) {
      NextStatementToken(parser);
    }
  }

  // The SELECT line ends here: what follows is a statement of its own for
  // diagnostics, even after an error in the selector.
  parser->statementError = 0;
  parser->skipTrailingCheck = 0;
  Job().tokenSource->ClearStatementError();

  uint16_t nextCase = 0;
  uint16_t endChain = 0;
  bool elseSeen = false;
  NextStatementToken(parser);
  if (parser->token != TK_CASE && parser->token != TK_END_SELECT &&
      !Job().tokenSource->AtEndOfSource()) {
    // Statements before the first CASE are reported once and compiled for
    // their own diagnostics; the CASE lines after them still belong here.
    StatementError(ERR_EXPECTED, "END SELECT", parser);
    Job().tokenSource->PushToken(parser->token);
    for (;;) {
      uint16_t next = Job().tokenSource->PeekToken(false);
      if (next == TK_CASE || next == TK_END_SELECT) {
        NextStatementToken(parser);
        break;
      }
      if (!CompileStatement(parser)) {
        Job().codeEmitter->PatchChain(skipChain, 0);
        return;
      }
    }
  }
  while (parser->token == TK_CASE && !Job().abortFlag && !Job().tokenSource->AtEndOfSource()) {
    // Every CASE line is a statement of its own for diagnostics.
    parser->statementError = 0;
    parser->skipTrailingCheck = 0;
    Job().tokenSource->ClearStatementError();
    Job().codeEmitter->BeginStatement();
    if (elseSeen) StatementError(ERR_SYNTAX, nullptr, parser);
    ResolveChainHere(nextCase);
    nextCase = 0;
    uint16_t testChain = 0;
    bool isElse = CompileCaseItems(parser, stringSelector, testChain);
    if (parser->token != TK_COLON && parser->token != TK_END_OF_LINE) {
      EndBlockHeader(parser);
    }
    if (!isElse) EmitForwardJump(OP_JMP, nextCase);
    elseSeen = elseSeen || isElse;
    ResolveChainHere(testChain);
    for (;;) {
      uint16_t next = Job().tokenSource->PeekToken(false);
      if (next == TK_CASE || next == TK_END_SELECT) {
        NextStatementToken(parser);
        break;
      }
      if (!CompileStatement(parser)) {
        StatementError(ERR_EXPECTED, "END SELECT", parser);
        Job().codeEmitter->PatchChain(skipChain, 0);
        return;
      }
    }
    if (!isElse) EmitForwardJump(OP_JMP, endChain);
  }
  if (parser->token != TK_END_SELECT) {
    StatementError(ERR_EXPECTED, "END SELECT", parser);
    if (Job().tokenSource->AtEndOfSource()) {
      Job().codeEmitter->PatchChain(skipChain, 0);
      return;
    }
  } else {
    NextStatementToken(parser);
  }
  if (!elseSeen) {
    // Nothing matched: end the SELECT so that the saved selector leaves the
    // machine stack, and go on after END SELECT.
    ResolveChainHere(nextCase);
    Job().codeEmitter->Emit(OP_CASE, uint16_t(Job().codeEmitter->CodeLength() + INSTRUCTION_SIZE),
                            uint16_t(CASE_ALWAYS), AM_IMMCODE);
  }
  ResolveChainHere(endChain);
  Job().codeEmitter->PatchChain(skipChain);
}

}  // namespace mirel
