// Unstructured jumps: GOTO, GOSUB, RETURN, ON ... GOTO/GOSUB with its inline
// table, END/STOP/SYSTEM; and the small event statements that are jumps to
// labels too (ON ERROR GOTO, RESUME, TIMER ON/OFF/STOP). ON TIMER and event
// sources are in event_statements.cpp.
#include <strings.h>

#include <cstring>

#include "common/instruction.h"
#include "common/opcodes.h"
#include "compiler/codegen/code_emitter.h"
#include "compiler/driver/compile_job.h"
#include "compiler/expressions/expression.h"
#include "compiler/input/token_source.h"
#include "compiler/scanner/keyword_table.h"
#include "compiler/statements/event_statements.h"
#include "compiler/statements/statement_compilers.h"
#include "compiler/statements/statement_parser.h"
#include "compiler/symbols/symbol_table.h"

namespace mirel {
namespace {

void CompileJumpToLabel(StatementParser* parser, uint8_t opcode) {
  parser->token = Job().tokenSource->NextToken(true);
  if (!IsLabelToken(parser->token)) {
    StatementError(ERR_LABEL_EXPECTED, nullptr, parser);
    return;
  }
  // EmitJumpToLabel is given only the opcode and takes the label from the current token, so the
  // next token may be read only afterwards.
  EmitJumpToLabel(opcode);
  NextStatementToken(parser);
}

// ON expr GOTO|GOSUB label, ...: the expression, the table instruction and
// one code word per label, padded to a whole instruction.
void CompileJumpTable(StatementParser* parser) {
  Expression* selector = NewExpression();
  if (selector == nullptr) return;
  parser->expressions[FIRST_MATCHED] = selector;
  ParseExpression(selector);
  NextStatementToken(parser);
  uint8_t opcode = OP_ONGOTO;
  if (parser->token == TK_GOSUB) {
    opcode = OP_ONGOSUB;
  } else if (parser->token != TK_GOTO) {
    StatementError(ERR_EXPECTED, "GOTO/GOSUB", parser);
    Job().tokenSource->PushToken(parser->token);
  }
  GenerateIfValid(selector);
  uint16_t table = Job().codeEmitter->CodeLength();
  Job().codeEmitter->Emit(opcode, 0u, AM_IMMCODE);
  uint16_t count = 0;
  for (;;) {
    if (Job().abortFlag) break;
    parser->token = Job().tokenSource->NextToken(true);
    if (IsLabelToken(parser->token)) {
      uint16_t target =
          Job().labelTable->ReferenceLabel(Job().tokenSource->TokenText(), *Job().codeEmitter);
      Job().codeEmitter->EmitWord(target);
      ++count;
    } else {
      StatementError(ERR_LABEL_EXPECTED, nullptr, parser);
      if (endsStatement(parser->token)) break;
    }
    if (!ExpectComma(parser)) break;
  }
  while (Job().codeEmitter->CodeLength() % INSTRUCTION_SIZE != 0)
    Job().codeEmitter->EmitWord(0xFFFF);
  Job().codeEmitter->PatchWord(table, Job().codeEmitter->CodeLength());
  Job().codeEmitter->PatchWord(uint16_t(table + 2), count);
}

// ON ERROR GOTO label; the label 0 switches the handler off.
void CompileOnError(StatementParser* parser) {
  NextStatementToken(parser);
  if (parser->token != TK_GOTO) {
    StatementError(ERR_EXPECTED, "GOTO", parser);
    return;
  }
  parser->token = Job().tokenSource->NextToken(true);
  if (!IsLabelToken(parser->token)) {
    StatementError(ERR_LABEL_EXPECTED, nullptr, parser);
    return;
  }
  // The comparison is on the label's text, so only the exact spelling 0 switches the handler off;
  // anything else is treated as a label.
  if (std::strcmp(Job().tokenSource->TokenText(), "0") == 0) {
    Job().codeEmitter->Emit(OP_ONERROR, 0u, AM_IMMCODE);
  } else {
    EmitJumpToLabel(OP_ONERROR);
  }
  NextStatementToken(parser);
}

}  // namespace

void CompileGoto(StatementParser* parser) { CompileJumpToLabel(parser, OP_JMP); }
void CompileGosub(StatementParser* parser) { CompileJumpToLabel(parser, OP_GOSUB); }

// Without a label, the token just read already belongs to what follows the statement. It stays in
// parser->token, and reading another would lose it.
void CompileReturn(StatementParser* parser) {
  parser->token = Job().tokenSource->NextToken(true);
  if (IsLabelToken(parser->token)) {
    EmitJumpToLabel(OP_RETURN);
    NextStatementToken(parser);
  } else {
    Job().codeEmitter->Emit(OP_RETURN, 0u, AM_IMMCODE);
  }
}

void CompileOn(StatementParser* parser) {
  NextStatementToken(parser);
  if (parser->token == TK_NAME) {
    const char* name = Job().tokenSource->TokenText();
    if (strcasecmp(name, "ERROR") == 0) {
      CompileOnError(parser);
      return;
    }
    if (strcasecmp(name, "TIMER") == 0) {
      CompileOnTimer(parser);
      return;
    }
    if (Symbol* source = FindEventSource(name)) {
      CompileOnEventSource(parser, source);
      return;
    }
    // A name followed by '(' names an event source unless it is an array
    // or a function; looking at the '(' hands the name back with its text.
    if (!TakesSubscriptsOrArguments(name, Job().tokenSource->TokenType())) {
      if (!ReportUndeclaredEventSource(parser)) CompileJumpTable(parser);
      return;
    }
  }
  // The token goes back to the expression parser; its text is still current.
  Job().tokenSource->PushToken(parser->token);
  CompileJumpTable(parser);
}

void CompileEnd(StatementParser* parser) {
  EmitForwardJump(OP_JMP, Job().endStatementChain);
  NextStatementToken(parser);
}

void CompileTimerSwitch(StatementParser* parser) {
  NextStatementToken(parser);
  // Every branch that reaches the Emit below sets the operand; the remaining one reports an error
  // and returns.
  uint16_t operand;
  if (parser->token == TK_ON) {
    operand = TIMER_ON;
  } else if (parser->token == TK_OFF) {
    operand = TIMER_OFF;
  } else if (parser->token == TK_STOP) {
    operand = TIMER_STOP;
  } else {
    StatementError(ERR_EXPECTED, "ON/OFF/STOP", parser);
    return;
  }
  Job().codeEmitter->Emit(OP_TIMERCTL, operand, 0, AM_IMM);
  NextStatementToken(parser);
}

void CompileResume(StatementParser* parser) {
  // The order of the tests matters: NEXT, then an empty statement, then zero, and ordinary labels
  // last, because a 0 read as a label must not be looked up as one.
  parser->token = Job().tokenSource->NextToken(true);
  if (parser->token == TK_NEXT) {
    Job().codeEmitter->Emit(OP_RESUME, RESUME_NEXT, RESUME_NEXT, AM_IMMCODE);
    NextStatementToken(parser);
  } else if (endsStatement(parser->token)) {
    // The terminator is left in parser->token for the caller, so no further token is read here.
    Job().codeEmitter->Emit(OP_RESUME, 0u, AM_IMMCODE);
  } else if (parser->token == TK_NUMBER ||
             (parser->token == TK_LABEL && std::strcmp(Job().tokenSource->TokenText(), "0") == 0)) {
    // Zero may arrive as a number or as a label token; a number token with another value is
    // refused.
    if (parser->token == TK_NUMBER && Job().tokenSource->TokenValue() != 0.0) {
      StatementError(ERR_EXPECTED, "0", parser);
      return;
    }
    // RESUME 0 emits the same instruction as RESUME alone, but its 0 still has to be consumed.
    Job().codeEmitter->Emit(OP_RESUME, 0u, AM_IMMCODE);
    NextStatementToken(parser);
  } else if (IsLabelToken(parser->token)) {
    EmitJumpToLabel(OP_RESUME);
    NextStatementToken(parser);
  } else {
    StatementError(ERR_LABEL_EXPECTED, nullptr, parser);
  }
}

}  // namespace mirel
