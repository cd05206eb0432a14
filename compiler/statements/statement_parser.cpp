// The statement step: one statement read, dispatched through the statement
// table, and checked for left-over tokens; nested blocks; the end of the
// main program.
#include "compiler/statements/statement_parser.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>

#include "common/image.h"
#include "common/instruction.h"
#include "common/opcodes.h"
#include "compiler/codegen/code_emitter.h"
#include "compiler/driver/compile_job.h"
#include "compiler/expressions/expression.h"
#include "compiler/input/token_source.h"
#include "compiler/scanner/keyword_table.h"
#include "compiler/statements/class_compiler.h"
#include "compiler/statements/statement_table.h"
#include "compiler/symbols/symbol_table.h"
#include "platform/heap_memory.h"

namespace mirel {

namespace {

// A name at the start of a statement: TIMER is the TIMER statement, a known
// SUB is called, anything else is assigned to.
uint16_t ClassifyName() {
  const char* name = Job().tokenSource->TokenText();
  if (strcasecmp(name, "TIMER") == 0) return TK_TIMER;
  // A SUB's name has no type suffix: `Copy%(1) = 5` assigns even where a
  // host command COPY exists.
  bool suffixed = Job().tokenSource->TokenType() != TT_VOID;
  // The name goes back to the source so that the assignment or call compiler reads it again as its
  // own first token. TIMER returned before this point, so its keyword stays consumed.
  Job().tokenSource->PushToken(TK_NAME);
  if (suffixed) return TK_LET;
  // The result type is checked as well as the kind: a procedure found with a type other than
  // DT_VOID is not called here, and its name is treated as the target of an assignment.
  Symbol* proc = Job().globalScope->Find(name, DT_VOID, SK_PROCEDURE);
  return proc != nullptr && proc->dataType == DT_VOID ? TK_CALL : TK_LET;
}

// Only codes from FIRST_STATEMENT_TOKEN to LAST_STATEMENT_TOKEN may reach the table lookup, so
// both sides of the range are turned into errors first. The error helpers set skipTrailingCheck,
// so CompileStatement skips the rest of a refused statement without a second message.
void Dispatch(StatementParser* parser) {
  uint16_t code = parser->token;
  if (code < FIRST_STATEMENT_TOKEN) {
    StatementErrorAt(ERR_NOT_IMPLEMENTED, code, parser);
    return;
  }
  if (code > LAST_STATEMENT_TOKEN) {
    if (code == TK_ELSE) {
      StatementError(ERR_ELSE_WITHOUT_IF, nullptr, parser);
      // The ELSE must be read past. If it stayed the current token, CompileStatement would set
      // elsePending for it, and the next statement would start with the same ELSE and fail again
      // without end.
      NextStatementToken(parser);
    } else {
      StatementError(ERR_VARIABLE_EXPECTED, nullptr, parser);
    }
    return;
  }
  const StatementEntry& entry = StatementEntryFor(code);
  // A SUB or FUNCTION definition does not count as main code: codeSeen decides in
  // FinishMainProgram whether the module gets MODULE_HAS_MAIN, and a file holding just procedures
  // must not get it from them.
  if (entry.executable && code != TK_SUB && code != TK_FUNCTION) parser->codeSeen = 1;
  if (!parser->inProcedure && !entry.mainAllowed) {
    StatementErrorAt(ERR_NOT_IN_MAIN, code, parser);
    Job().abortFlag = 1;
    return;
  }
  if (parser->inProcedure && !entry.procAllowed) {
    StatementErrorAt(ERR_NOT_IN_PROCEDURE, code, parser);
    Job().abortFlag = 1;
    return;
  }
  if (entry.executable) Job().codeEmitter->BeginStatement();
  // A constructor's implicit calls come before its first statement that is
  // neither a constructor CALL nor an assignment to a member.
  if (entry.executable && code != TK_CALL && code != TK_LET) EmitPendingConstructorCalls(parser);
  entry.compile(parser);
}

}  // namespace

StatementParser::StatementParser(StatementParser* parentParser, uint16_t terminatorCode)
    : parent(parentParser),
      terminator(terminatorCode),
      exitKind(0),
      token(0),
      statementError(0),
      skipTrailingCheck(0),
      expressions{},
      names{},
      exitChain(0),
      codeSeen(0),
      inProcedure(0),
      suspendTerminator(0),
      procedure(nullptr),
      elsePending(0),
      blockClosed(0),
      sourceEnded(0),
      opening(CurrentOpening()) {
  // livingParsers counts the parsers alive at once. Only the outermost one clears the END chain;
  // nested blocks must leave it alone, because jumps already linked into it wait for
  // FinishMainProgram.
  if (Job().livingParsers++ == 0) Job().endStatementChain = 0;
  if (terminator == TK_END_SUB || terminator == TK_END_FUNCTION || terminator == TK_END_DEF) {
    inProcedure = 1;
    codeSeen = 1;
  } else if (terminator == TK_END_IF) {
    codeSeen = 1;
  }
}

// Without a source or a token the result is all zero, which NoteBlockOpening takes as nothing to
// note. The word is cut to 40 characters plus the terminating zero, and only ASCII letters are
// raised to upper case.
BlockOpening CurrentOpening() {
  BlockOpening opening{};
  TokenSource* source = Job().tokenSource;
  if (source == nullptr || source->StatementTokenCount() == 0) return opening;
  const SeenToken& first = source->StatementToken(0);
  opening.place = first.place;
  size_t i = 0;
  for (; first.text[i] && i + 1 < sizeof opening.word; ++i) {
    char c = first.text[i];
    opening.word[i] = (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
  }
  opening.word[i] = 0;
  return opening;
}

void NoteBlockOpening(const BlockOpening& opening) {
  if (opening.place.line == 0 || opening.word[0] == 0) return;
  AddNote(opening.place, NOTE_BLOCK_OPENED, opening.word);
}

StatementParser::~StatementParser() {
  FreeStatementSlots(this);
  --Job().livingParsers;
}

// The slot owns the expression from here on. Do not pass the pointer the slot already holds: it
// would be destroyed first and then stored.
void HoldExpression(StatementParser* parser, int slot, Expression* expression) {
  if (parser->expressions[slot] != nullptr) DestroyExpression(parser->expressions[slot]);
  parser->expressions[slot] = expression;
}

// The slots are cleared as they are freed because this runs at every statement start and again in
// the destructor; a pointer left behind would be freed twice.
void FreeStatementSlots(StatementParser* parser) {
  for (int i = 0; i < STATEMENT_SLOTS; ++i) {
    if (parser->expressions[i] != nullptr) DestroyExpression(parser->expressions[i]);
    parser->expressions[i] = nullptr;
    corekit::heapFree(parser->names[i]);
    parser->names[i] = nullptr;
  }
}

bool CompileStatement(StatementParser* parser) {
  if (Job().abortFlag || parser->blockClosed) return false;
  // Each statement starts with its own error state: an earlier statement's
  // failure must not hide this one's left-over tokens.
  parser->statementError = 0;
  parser->skipTrailingCheck = 0;
  FreeStatementSlots(parser);
  Job().tokenSource->ClearStatementError();

  // The previous statement already consumed this ELSE, so it is supplied from the flag instead of
  // being read.
  if (parser->elsePending) {
    parser->elsePending = 0;
    parser->token = TK_ELSE;
  } else {
    NextStatementToken(parser);
    if (Job().tokenSource->AtEndOfSource()) {
      // The end of the source poses as the block's terminator, and suspendTerminator is cleared so
      // that the test below cannot miss it. In the main program the terminator is 0 and the same
      // test closes it. sourceEnded lets CompileBlock tell this from a terminator really read.
      parser->token = parser->terminator;
      parser->suspendTerminator = 0;
      parser->sourceEnded = 1;
    }
  }
  uint16_t code = parser->token;
  if (!parser->sourceEnded) {
    if (code == TK_COLON || code == TK_END_OF_LINE) return true;
    // A label is a step of its own. Returning here leaves a statement behind it on the same line
    // to the next call, with no separator needed between them.
    if (code == TK_LABEL) {
      Job().codeEmitter->MarkNext();
      Job().labelTable->DefineLabel(Job().tokenSource->TokenText(), *Job().codeEmitter);
      return true;
    }
    if (code == TK_NAME) {
      code = ClassifyName();
    } else if (code == TK_BASE) {
      Job().tokenSource->PushToken(TK_BASE);
      code = TK_CALL;
    }
    parser->token = code;
  }
  if (!parser->suspendTerminator && code == parser->terminator) {
    parser->blockClosed = 1;
    return false;
  }

  Dispatch(parser);

  // True costs the caller one more call, which returns false at the top.
  if (parser->blockClosed || Job().abortFlag) return true;
  if (parser->token == TK_ELSE) {
    parser->elsePending = 1;
    return true;
  }
  if (endsStatement(parser->token)) return true;
  if (!parser->skipTrailingCheck) ReportLeftOverToken(parser->token);
  SkipToEndOfStatement(parser);
  return true;
}

// Only reports: statementError and skipTrailingCheck stay as they are, so a caller that needs them
// set must do it.
void ReportLeftOverToken(uint16_t code) {
  if (code == TK_NUMBER) {
    // A number has no spelling of its own in the token; show its value.
    char text[32];
    // The value is printed, not the source spelling: a left-over 2.50 appears as 2.5.
    std::snprintf(text, sizeof text, "%.15g", Job().tokenSource->TokenValue());
    Job().tokenSource->SetErrorText(text);
  } else {
    SetErrorTextToToken(code);
  }
  Job().tokenSource->ReportError(ERR_BAD_SYMBOL);
}

void SkipToEndOfStatement(StatementParser* parser) {
  while (!endsStatement(parser->token)) NextStatementToken(parser);
  // The loop has consumed the ELSE it stopped at, so it must be handed on by the flag or it would
  // be lost.
  if (parser->token == TK_ELSE) parser->elsePending = 1;
}

// The caller passes in the exit chain so far and gets it back with the jumps of this block's EXITs
// added; it still has to be resolved. On return parent->token is the token after the terminator,
// so the parent's left-over check covers what follows it.
uint16_t CompileBlock(uint16_t terminator, uint16_t exitKind, uint16_t exitChain,
                      StatementParser* parent) {
  StatementParser block(parent, terminator);
  // Replaces what the constructor derived from the terminator: a nested block is inside a
  // procedure exactly when its parent is.
  block.inProcedure = parent->inProcedure;
  block.codeSeen = 1;
  block.exitKind = exitKind;
  block.exitChain = exitChain;
  while (CompileStatement(&block)) {
  }
  if (block.sourceEnded) {
    SetErrorTextToToken(terminator);
    // The note belongs to the next diagnostic, so it has to be added before ReportError. The
    // parent then gets an end of line as its token, which avoids a left-over message on top.
    NoteBlockOpening(block.opening);
    Job().tokenSource->ReportError(ERR_BLOCK_NESTING);
    parent->token = TK_END_OF_LINE;
  } else if (Job().abortFlag) {
    parent->token = TK_END_OF_LINE;
  } else {
    NextStatementToken(parent);
  }
  return block.exitChain;
}

void NextStatementToken(StatementParser* parser) {
  parser->token = Job().tokenSource->NextToken(false);
}

void StatementErrorAt(int16_t code, uint16_t tokenCode, StatementParser* parser) {
  SetErrorTextToToken(tokenCode);
  Job().tokenSource->ReportError(code);
  parser->statementError = 1;
  parser->skipTrailingCheck = 1;
}

void StatementError(int16_t code, const char* text, StatementParser* parser) {
  // Without a text of its own the message must not carry the argument of
  // an earlier one.
  Job().tokenSource->SetErrorText(text != nullptr ? text : "");
  Job().tokenSource->ReportError(code);
  parser->statementError = 1;
  parser->skipTrailingCheck = 1;
}

bool ExpectComma(StatementParser* parser) {
  NextStatementToken(parser);
  if (endsStatement(parser->token)) return false;
  if (parser->token == ',') return true;
  // Once the statement has an error, a missing comma ends the list: an item
  // that cannot start with this token would leave it unread, and the list
  // would ask for the same comma for ever. The statement step skips the rest.
  if (Job().tokenSource->StatementErrorReported()) return false;
  // After the first missing comma the list goes on as if it were there: in `a b` the error is
  // reported, b is pushed back, and the caller reads it as the next item.
  StatementError(ERR_EXPECTED, ",", parser);
  Job().tokenSource->PushToken(parser->token);
  return true;
}

// The END jumps are resolved ahead of the destructor calls, so a program stopped by END also
// destroys its static and scope objects before OP_END. codeSeen is tested for the flag before it
// is set at the bottom.
void FinishMainProgram(StatementParser* parser) {
  if (parser->codeSeen) Job().codeEmitter->AddImageFlags(MODULE_HAS_MAIN);
  ResolveChainHere(Job().endStatementChain);
  Job().endStatementChain = 0;
  Job().codeEmitter->BeginStatement();
  DestructStaticObjects();
  DestructScopeObjects(nullptr);
  Job().codeEmitter->Emit(OP_END, 0u, AM_IMM);
  parser->codeSeen = 1;
}

// Shared helpers of the statement compilers.

void ResolveChainHere(uint16_t head) {
  // Head 0 is an empty chain: nothing jumps here, so nothing is marked or patched.
  if (head == 0) return;
  Job().codeEmitter->MarkNext();
  Job().codeEmitter->PatchChain(head, Job().codeEmitter->CodeLength());
}

uint16_t MarkLoopTop() {
  Job().codeEmitter->MarkNext();
  return Job().codeEmitter->CodeLength();
}

void EmitJumpTo(uint8_t opcode, uint16_t target) {
  Job().codeEmitter->Emit(opcode, target, 0, AM_IMMCODE);
}

void EmitForwardJump(uint8_t opcode, uint16_t& chain) {
  Job().codeEmitter->EmitLinked(opcode, chain);
}

// The jump comes before the entry is defined, so code running in from above passes over the body
// while calls land behind the jump. The returned position is that of OP_LOCALS, emitted with
// operand 0. The same skipChain must go to EmitProcedureExit.
uint16_t EmitProcedureEntry(ProcedureSymbol& proc, uint16_t& skipChain) {
  CodeEmitter& emitter = *Job().codeEmitter;
  emitter.EmitLinked(OP_JMP, skipChain);
  proc.DefineEntry(emitter);
  emitter.MarkNext();
  uint16_t localsAt = emitter.CodeLength();
  emitter.Emit(OP_LOCALS, 0u, AM_IMM);
  return localsAt;
}

void EmitProcedureExit(const ProcedureSymbol& proc, uint16_t& skipChain) {
  CodeEmitter& emitter = *Job().codeEmitter;
  emitter.Emit(OP_RET, proc.ParamBytes(), 0, AM_IMM);
  emitter.MarkNext();
  emitter.PatchChain(skipChain, -1);
}

bool IsLabelToken(uint16_t code) { return code == TK_LABEL || code == TK_NAME; }

// Takes the label from the current token's text, so it must run before another token is read.
void EmitJumpToLabel(uint8_t opcode, uint16_t operandB) {
  uint16_t target =
      Job().labelTable->ReferenceLabel(Job().tokenSource->TokenText(), *Job().codeEmitter);
  Job().codeEmitter->Emit(opcode, target, operandB, AM_IMMCODE);
}

// Unlike the end of a statement, ELSE does not end a header and is reported as left over. Setting
// skipTrailingCheck keeps CompileStatement from reporting the same line again.
void EndBlockHeader(StatementParser* parser) {
  auto endsLine = [](uint16_t code) { return code == TK_COLON || code == TK_END_OF_LINE; };
  if (endsLine(parser->token)) return;
  if (!parser->skipTrailingCheck) {
    ReportLeftOverToken(parser->token);
    parser->skipTrailingCheck = 1;
  }
  while (!endsLine(parser->token)) NextStatementToken(parser);
}

bool GenerateIfValid(Expression* expression) {
  if (expression == nullptr || !expression->ok) return false;
  GenerateExpression(expression);
  return true;
}

}  // namespace mirel
