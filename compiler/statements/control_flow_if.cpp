// IF in its block form (ELSEIF, ELSE, END IF) and its single-line form
// (statements or labels after THEN and ELSE).
#include "common/instruction.h"
#include "common/opcodes.h"
#include "compiler/codegen/code_emitter.h"
#include "compiler/driver/compile_job.h"
#include "compiler/expressions/expression.h"
#include "compiler/input/token_source.h"
#include "compiler/statements/statement_compilers.h"
#include "compiler/statements/statement_parser.h"

namespace mirel {
namespace {

const uint16_t kConditionThen[] = {TK_PAT_EXPRESSION, TK_THEN, 0};

// Condition and THEN; the condition's code into the accumulator. False
// when they did not parse.
bool CompileCondition(StatementParser* parser) {
  if (!MatchPattern(kConditionThen, parser)) return false;
  GenerateIfValid(parser->expressions[FIRST_MATCHED]);
  return true;
}

// The test jumps of an IF and its ELSEIFs carry in operandB the code
// address after the whole IF: a test that fails with an error and RESUME
// NEXT continues there, not in a branch whose test never ran. The operandB
// words wait in `skipChain` until the end of the IF is known.
void EmitTestJump(uint16_t& falseJump, uint16_t& skipChain) {
  uint16_t previous = Job().codeEmitter->LinkOperand(skipChain, true);
  Job().codeEmitter->EmitLinked(OP_JF, falseJump, AM_IMMCODE, previous);
}

// After THEN or ELSE of a single-line IF: a label, or GOTO and a label.
// True when one was there (the jump is emitted, the next token read). The
// jump after THEN is the IF's test and joins skipChain.
bool CompileLabelBranch(StatementParser* parser, uint8_t opcode, uint16_t* skipChain = nullptr) {
  if (parser->token == TK_GOTO) {
    parser->token = Job().tokenSource->NextToken(true);
    if (!IsLabelToken(parser->token)) {
      StatementError(ERR_LABEL_EXPECTED, nullptr, parser);
      return true;
    }
  } else if (parser->token != TK_LABEL) {
    return false;
  }
  EmitJumpToLabel(opcode,
                  skipChain ? Job().codeEmitter->LinkOperand(*skipChain, true) : uint16_t(0));
  NextStatementToken(parser);
  return true;
}

// Statements of a single-line branch, up to the end of the line or ELSE
// (left pending).
void CompileLineStatements(StatementParser* parser) {
  Job().tokenSource->PushToken(parser->token);
  for (;;) {
    if (!CompileStatement(parser)) return;
    if (parser->elsePending || parser->token == TK_END_OF_LINE) return;
  }
}

void CompileSingleLine(StatementParser* parser) {
  uint16_t falseJump = 0;
  uint16_t skipChain = 0;
  bool thenLabel = CompileLabelBranch(parser, OP_JT, &skipChain);
  if (!thenLabel) {
    EmitTestJump(falseJump, skipChain);
    CompileLineStatements(parser);
  }
  bool hasElse = parser->elsePending || parser->token == TK_ELSE;
  if (!hasElse) {
    ResolveChainHere(falseJump);
    Job().codeEmitter->PatchChain(skipChain);
    return;
  }
  parser->elsePending = 0;
  uint16_t overElse = 0;
  if (falseJump != 0) {
    EmitForwardJump(OP_JMP, overElse);
    ResolveChainHere(falseJump);
  }
  parser->token = Job().tokenSource->NextToken(true);
  if (!CompileLabelBranch(parser, OP_JMP)) CompileLineStatements(parser);
  ResolveChainHere(overElse);
  Job().codeEmitter->PatchChain(skipChain);
}

// Statements of one branch of a block IF, up to ELSEIF, ELSE or END IF,
// which is returned (consumed); 0 when the source or the compilation ended.
uint16_t CompileBranch(StatementParser* parser, const BlockOpening& opening) {
  for (;;) {
    if (Job().abortFlag) return 0;
    uint16_t next = parser->elsePending ? uint16_t(TK_ELSE) : Job().tokenSource->PeekToken(false);
    if (next == TK_ELSEIF || next == TK_ELSE || next == TK_END_IF) {
      if (parser->elsePending) {
        parser->elsePending = 0;
      } else {
        NextStatementToken(parser);
      }
      return next;
    }
    if (!CompileStatement(parser)) {
      if (parser->sourceEnded) {
        NoteBlockOpening(opening);
        StatementError(ERR_BLOCK_NESTING, "IF", parser);
      }
      return 0;
    }
  }
}

void CompileBlockForm(StatementParser* parser) {
  uint16_t falseJump = 0;
  uint16_t endChain = 0;
  uint16_t skipChain = 0;
  bool elseSeen = false;
  BlockOpening opening = CurrentOpening();
  EmitTestJump(falseJump, skipChain);
  for (;;) {
    uint16_t keyword = CompileBranch(parser, opening);
    if (keyword == 0) {
      Job().codeEmitter->PatchChain(skipChain,
                                    0);  // no end: RESUME NEXT goes to the next statement
      return;
    }
    // Each branch statement keyword gets the statement's own error state.
    parser->statementError = 0;
    parser->skipTrailingCheck = 0;
    Job().tokenSource->ClearStatementError();
    if (keyword == TK_END_IF) {
      NextStatementToken(parser);
      ResolveChainHere(endChain);
      if (!elseSeen) ResolveChainHere(falseJump);
      Job().codeEmitter->PatchChain(skipChain);
      return;
    }
    if (elseSeen) {
      // A second ELSE, or an ELSEIF after the ELSE: no false-jump is left
      // for it to take. The line is dropped.
      StatementError(ERR_ELSE_WITHOUT_IF, nullptr, parser);
      NextStatementToken(parser);
      SkipToEndOfStatement(parser);
      parser->elsePending = 0;
      continue;
    }
    EmitForwardJump(OP_JMP, endChain);
    ResolveChainHere(falseJump);
    falseJump = 0;
    if (keyword == TK_ELSE) {
      elseSeen = true;
      NextStatementToken(parser);
      // Statements may follow ELSE on its line after a ':'.
      EndBlockHeader(parser);
      continue;
    }
    Job().codeEmitter->BeginStatement();
    CompileCondition(parser);
    NextStatementToken(parser);
    EndBlockHeader(parser);
    EmitTestJump(falseJump, skipChain);
  }
}

}  // namespace

void CompileIf(StatementParser* parser) {
  uint8_t suspended = parser->suspendTerminator;
  parser->suspendTerminator = 1;
  bool headerOk = CompileCondition(parser);
  parser->token = Job().tokenSource->NextToken(true);
  if (parser->token == TK_COLON || parser->token == TK_END_OF_LINE) {
    // Also after a faulty header that reached the end of its line, so that
    // the block's ELSE and END IF still find their IF.
    CompileBlockForm(parser);
  } else if (headerOk) {
    CompileSingleLine(parser);
  } else {
    EndBlockHeader(parser);  // drops the line's rest, ELSE included
  }
  // The source's end clears it for every open block; keep that.
  if (!parser->sourceEnded) parser->suspendTerminator = suspended;
}

void CompileElseIfWithoutIf(StatementParser* parser) {
  StatementError(ERR_ELSE_WITHOUT_IF, nullptr, parser);
  SkipToEndOfStatement(parser);
  parser->elsePending = 0;
  CompileBlock(TK_END_IF, 0, 0, parser);
}

}  // namespace mirel
