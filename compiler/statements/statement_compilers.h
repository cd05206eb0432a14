// The statement compilers the statement table dispatches to, and the small
// helpers they share (chains resolved at the current position, loop tops,
// the end of a block header). Internal to the statement compiler.
#pragma once
#include <cstdint>

namespace mirel {

class StatementParser;
struct Expression;

// Diagnostic codes of the statement compiler.
enum StatementErrorCode : int16_t {
  SERR_SYNTAX = 2,
  SERR_TYPE_MISMATCH = 13,
  SERR_NOT_IMPLEMENTED = 73,
  SERR_OUT_OF_MEMORY = 991,
  SERR_EXPECTED = 1004,
  SERR_BLOCK_NESTING = 1015,
  SERR_DECLARE_REQUIRED = 1016,
  SERR_PROC_DECLARED_OTHERWISE = 1017,
  SERR_ELSE_WITHOUT_IF = 1021,
  SERR_NUMERIC_CONSTANT_EXPECTED = 1022,
  SERR_VARIABLE_EXPECTED = 1023,
  SERR_BAD_EXIT = 1024,
  SERR_NOT_IN_PROCEDURE = 1029,
  SERR_NOT_IN_MAIN = 1030,
  SERR_BAD_SYMBOL = 1034,
  SERR_BAD_CONSTANT = 1035,
  SERR_LABEL_EXPECTED = 1038,
  SWARN_UNDEFINED_VARIABLE = 2002,
};

using StatementCompiler = void (*)(StatementParser* parser);

// MarkNext and PatchChain to the current code length; an empty chain is left
// alone (no mark for a target nobody jumps to).
void ResolveChainHere(uint16_t head);
// Marks the next instruction and returns its address.
uint16_t MarkLoopTop();
// Emits a jump with a known target (a backward jump).
void EmitJumpTo(uint8_t opcode, uint16_t target);
// Emits a jump to a label read as the current token (through the label
// table's reference chain).
void EmitJumpToLabel(uint8_t opcode);
// The current token can name a label (a line number or a name).
bool IsLabelToken(uint16_t code);
// The header of a block statement must end with its line (or ':'): reports
// 1034 for left-over tokens (unless an error was already reported) and
// drops them, so the block starts with the next statement.
void EndBlockHeader(StatementParser* parser);
// 1034 naming a token left over at the end of a statement.
void ReportLeftOverToken(uint16_t code);
// Drops tokens up to the end of the statement; ELSE is kept pending.
void SkipToEndOfStatement(StatementParser* parser);
// Condition code into the accumulator: the expression, when it parsed.
bool GenerateIfValid(Expression* expression);

// Assignment and implicit calls.
void CompileLet(StatementParser* parser);
// Control flow.
void CompileIf(StatementParser* parser);
void CompileElseIfWithoutIf(StatementParser* parser);
void CompileDo(StatementParser* parser);
void CompileWhile(StatementParser* parser);
void CompileFor(StatementParser* parser);
void CompileSelect(StatementParser* parser);
void CompileExit(StatementParser* parser);
void CompileGoto(StatementParser* parser);
void CompileGosub(StatementParser* parser);
void CompileReturn(StatementParser* parser);
void CompileOn(StatementParser* parser);
void CompileEnd(StatementParser* parser);
void CompileTimerSwitch(StatementParser* parser);
void CompileResume(StatementParser* parser);

}  // namespace mirel
