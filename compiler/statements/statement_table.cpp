/*
 * Maps a statement keyword's token code to the function that compiles it and to flags that say
 * where it may stand. The statement step range-checks the code, fetches the row, tests the flags
 * against inProcedure and then calls the row's function. Lookup is a plain subtraction, so rows
 * must follow token order without gaps, which a compile-time check enforces. Keywords that cannot
 * open a statement still own a row; it points at a small handler that reports an error.
 */
#include "compiler/statements/statement_table.h"

#include "compiler/driver/compile_job.h"
#include "compiler/input/token_source.h"
#include "compiler/scanner/keyword_table.h"
#include "compiler/statements/call_statement.h"
#include "compiler/statements/const_statement.h"
#include "compiler/statements/declarations.h"
#include "compiler/statements/file_statements.h"
#include "compiler/statements/input_statements.h"
#include "compiler/statements/print_statements.h"
#include "compiler/statements/procedure_statements.h"
#include "compiler/statements/statement_parser.h"

namespace mirel {
namespace {

// Statements whose compilers come with later work: ERR_NOT_IMPLEMENTED with
// the keyword.
void NotImplemented(StatementParser* parser) {
  // StatementErrorAt also sets skipTrailingCheck, so CompileStatement skips the operands without
  // reporting them as left over.
  StatementErrorAt(ERR_NOT_IMPLEMENTED, parser->token, parser);
}

// LOOP, UNTIL, NEXT, WEND with no block of theirs open.
void BlockKeywordOutsideBlock(StatementParser* parser) {
  // A nonzero terminator means a block or procedure body is open, and the message names the
  // keyword it still waits for: a stray WEND inside an IF block names END IF. Unless
  // suspendTerminator is set, CompileStatement takes the block's own terminator before
  // dispatching.
  if (parser->terminator != 0) {
    StatementErrorAt(ERR_BLOCK_NESTING, parser->terminator, parser);
  } else {
    // The main program has terminator 0 and so no awaited keyword to name; a fixed text stands in.
    StatementError(ERR_BLOCK_NESTING, "LOOP/NEXT/WEND", parser);
  }
}

// Clause keywords that cannot start a statement.
void NotAStatement(StatementParser* parser) {
  StatementErrorAt(ERR_BAD_SYMBOL, parser->token, parser);
}

// Rows without SF_EXECUTABLE, such as CONST and DATA, start no statement in the emitter and leave
// codeSeen alone.
constexpr uint8_t SF_EVERYWHERE = SF_MAIN | SF_PROCEDURE;

// A new keyword needs its row at the position of its token code. SUB and FUNCTION lack
// SF_PROCEDURE, so procedures cannot nest. CompileStatement turns a leading BASE into a CALL, yet
// BASE keeps a row so that later indexes do not shift.
constexpr StatementEntry STATEMENTS[] = {
    {TK_ALLOCATE, CompileAllocate, SF_EXECUTABLE | SF_EVERYWHERE},
    {TK_CALL, CompileCallStatement, SF_EXECUTABLE | SF_EVERYWHERE},
    {TK_CLOSE, CompileClose, SF_EXECUTABLE | SF_EVERYWHERE},
    {TK_COMMON, CompileCommon, SF_MAIN},
    {TK_CONST, CompileConst, SF_EVERYWHERE},
    {TK_DATA, CompileData, SF_EVERYWHERE},
    {TK_DECLARE, CompileDeclare, SF_MAIN},
    {TK_DEF, CompileProcedure, SF_MAIN},
    {TK_DEFINT, CompileDefType, SF_MAIN},
    {TK_DEFLNG, CompileDefType, SF_MAIN},
    {TK_DEFSNG, CompileDefType, SF_MAIN},
    {TK_DEFDBL, CompileDefType, SF_MAIN},
    {TK_DEFSTR, CompileDefType, SF_MAIN},
    {TK_DIM, CompileDim, SF_EXECUTABLE | SF_EVERYWHERE},
    {TK_DO, CompileDo, SF_EXECUTABLE | SF_EVERYWHERE},
    {TK_LOOP, BlockKeywordOutsideBlock, SF_EXECUTABLE | SF_EVERYWHERE},
    {TK_UNTIL, BlockKeywordOutsideBlock, SF_EXECUTABLE | SF_EVERYWHERE},
    {TK_END, CompileEnd, SF_EXECUTABLE | SF_EVERYWHERE},
    {TK_EXIT, CompileExit, SF_EXECUTABLE | SF_EVERYWHERE},
    {TK_FOR, CompileFor, SF_EXECUTABLE | SF_EVERYWHERE},
    {TK_TO, NotAStatement, SF_EXECUTABLE | SF_EVERYWHERE},
    {TK_STEP, NotAStatement, SF_EXECUTABLE | SF_EVERYWHERE},
    {TK_NEXT, BlockKeywordOutsideBlock, SF_EXECUTABLE | SF_EVERYWHERE},
    {TK_FUNCTION, CompileProcedure, SF_EXECUTABLE | SF_MAIN},
    {TK_GOSUB, CompileGosub, SF_EXECUTABLE | SF_EVERYWHERE},
    {TK_GOTO, CompileGoto, SF_EXECUTABLE | SF_EVERYWHERE},
    {TK_IF, CompileIf, SF_EXECUTABLE | SF_EVERYWHERE},
    {TK_THEN, NotAStatement, SF_EXECUTABLE | SF_EVERYWHERE},
    {TK_ELSEIF, CompileElseIfWithoutIf, SF_EXECUTABLE | SF_EVERYWHERE},
    {TK_INPUT, CompileInput, SF_EXECUTABLE | SF_EVERYWHERE},
    {TK_LET, CompileLet, SF_EXECUTABLE | SF_EVERYWHERE},
    {TK_LINE, NotAStatement, SF_EXECUTABLE | SF_EVERYWHERE},
    {TK_LINE_INPUT, CompileLineInput, SF_EXECUTABLE | SF_EVERYWHERE},
    {TK_LPRINT, CompileLprint, SF_EXECUTABLE | SF_EVERYWHERE},
    {TK_NAME_KW, CompileName, SF_EXECUTABLE | SF_EVERYWHERE},
    {TK_ON, CompileOn, SF_EXECUTABLE | SF_EVERYWHERE},
    {TK_OPTION, CompileOption, SF_MAIN},
    {TK_BASE, NotAStatement, SF_EXECUTABLE | SF_EVERYWHERE},
    {TK_PRINT, CompilePrint, SF_EXECUTABLE | SF_EVERYWHERE},
    {TK_READ, CompileRead, SF_EXECUTABLE | SF_EVERYWHERE},
    {TK_REDIM, CompileRedim, SF_EXECUTABLE | SF_EVERYWHERE},
    {TK_RESTORE, CompileRestore, SF_EXECUTABLE | SF_EVERYWHERE},
    {TK_RESUME, CompileResume, SF_EXECUTABLE | SF_EVERYWHERE},
    {TK_RETURN, CompileReturn, SF_EXECUTABLE | SF_EVERYWHERE},
    {TK_SELECT, CompileSelect, SF_EXECUTABLE | SF_EVERYWHERE},
    {TK_CASE, NotAStatement, SF_EXECUTABLE | SF_EVERYWHERE},
    {TK_SHARED, CompileShared, SF_PROCEDURE},
    {TK_STATIC, CompileStatic, SF_PROCEDURE},
    {TK_STOP, CompileEnd, SF_EXECUTABLE | SF_EVERYWHERE},
    {TK_SUB, CompileProcedure, SF_EXECUTABLE | SF_MAIN},
    {TK_SWAP, NotImplemented, SF_EXECUTABLE | SF_EVERYWHERE},
    {TK_TIMER, CompileTimerSwitch, SF_EXECUTABLE | SF_EVERYWHERE},
    {TK_CLASS, CompileClass, SF_MAIN},
    {TK_TYPE, CompileType, SF_MAIN},
    {TK_WHILE, CompileWhile, SF_EXECUTABLE | SF_EVERYWHERE},
    {TK_WEND, BlockKeywordOutsideBlock, SF_EXECUTABLE | SF_EVERYWHERE},
    {TK_WRITE, CompileWrite, SF_EXECUTABLE | SF_EVERYWHERE},
    {TK_ERASE, CompileErase, SF_EXECUTABLE | SF_EVERYWHERE},
    {TK_USING, NotAStatement, SF_EXECUTABLE | SF_EVERYWHERE},
};

// StatementEntryFor indexes the table by token: one entry per statement
// keyword, in token order.
constexpr bool InTokenOrder() {
  constexpr unsigned count = sizeof STATEMENTS / sizeof STATEMENTS[0];
  for (unsigned i = 0; i < count; ++i) {
    // Row i must hold token FIRST_STATEMENT_TOKEN + i; a misplaced row fails here.
    if (STATEMENTS[i].token != FIRST_STATEMENT_TOKEN + i) return false;
  }
  // Catches rows missing at the end, which the loop cannot notice.
  return count == LAST_STATEMENT_TOKEN - FIRST_STATEMENT_TOKEN + 1;
}
static_assert(InTokenOrder());

}  // namespace

// There is no bounds check here, so the caller must test both ends of the range first, as Dispatch
// does.
const StatementEntry& StatementEntryFor(uint16_t code) {
  return STATEMENTS[code - FIRST_STATEMENT_TOKEN];
}

}  // namespace mirel
