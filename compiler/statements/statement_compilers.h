// The statement compilers the statement table dispatches to, and the small
// helpers they share (chains resolved at the current position, loop tops,
// the end of a block header). Internal to the statement compiler.
#pragma once
#include <cstdint>

#include "common/error_codes.h"

namespace mirel {

class ProcedureSymbol;

class StatementParser;
struct Expression;
class ExprNode;

using StatementCompiler = void (*)(StatementParser* parser);

// MarkNext and PatchChain to the current code length; an empty chain is left
// alone (no mark for a target nobody jumps to).
void ResolveChainHere(uint16_t head);
// Marks the next instruction and returns its address.
uint16_t MarkLoopTop();
// Emits a jump with a known target (a backward jump).
void EmitJumpTo(uint8_t opcode, uint16_t target);
// Emits a jump whose target is not known yet, linked into `chain` (patched
// by ResolveChainHere or PatchChain).
void EmitForwardJump(uint8_t opcode, uint16_t& chain);
// The entry of a procedure compiled in line: a jump over its body (linked
// into `skipChain`), the entry address, and LOCALS with a size still 0.
// Returns the address of the LOCALS instruction, for its size at the end.
uint16_t EmitProcedureEntry(ProcedureSymbol& proc, uint16_t& skipChain);
// The exit: RET removing the procedure's arguments, and the jump over the
// body lands after it.
void EmitProcedureExit(const ProcedureSymbol& proc, uint16_t& skipChain);
// Emits a jump to a label read as the current token (through the label
// table's reference chain).
void EmitJumpToLabel(uint8_t opcode, uint16_t operandB = 0);
// The current token can name a label (a line number or a name).
bool IsLabelToken(uint16_t code);
// The header of a block statement must end with its line (or ':'): reports
// ERR_BAD_SYMBOL for left-over tokens (unless an error was already reported) and
// drops them, so the block starts with the next statement.
void EndBlockHeader(StatementParser* parser);
// ERR_BAD_SYMBOL naming a token left over at the end of a statement.
void ReportLeftOverToken(uint16_t code);
// Drops tokens up to the end of the statement; ELSE is kept pending.
void SkipToEndOfStatement(StatementParser* parser);
// Condition code into the accumulator: the expression, when it parsed.
bool GenerateIfValid(Expression* expression);
// A list of targets (ERASE, ALLOCATE, READ): each expression is parsed and
// the token after it read; one that parsed goes to compileTarget (its
// root). After each item `more` says whether the list goes on.
void CompileTargetList(StatementParser* parser, bool (*more)(StatementParser*),
                       void (*compileTarget)(StatementParser*, ExprNode*));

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
