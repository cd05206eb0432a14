#include "compiler/statements/statement_table.h"

#include "compiler/driver/compile_job.h"
#include "compiler/input/token_source.h"
#include "compiler/scanner/keyword_table.h"
#include "compiler/statements/call_statement.h"
#include "compiler/statements/const_statement.h"
#include "compiler/statements/declarations.h"
#include "compiler/statements/print_statements.h"
#include "compiler/statements/procedure_statements.h"
#include "compiler/statements/statement_parser.h"

namespace mirel {
namespace {

// Statements whose compilers come with later work: 73 with the keyword.
void NotImplemented(StatementParser* parser) {
  StatementErrorAt(ERR_NOT_IMPLEMENTED, parser->token, parser);
}

// LOOP, UNTIL, NEXT, WEND with no block of theirs open.
void BlockKeywordOutsideBlock(StatementParser* parser) {
  if (parser->terminator != 0) {
    StatementErrorAt(ERR_BLOCK_NESTING, parser->terminator, parser);
  } else {
    StatementError(ERR_BLOCK_NESTING, "LOOP/NEXT/WEND", parser);
  }
}

// Clause keywords that cannot start a statement.
void NotAStatement(StatementParser* parser) {
  StatementErrorAt(ERR_BAD_SYMBOL, parser->token, parser);
}

constexpr StatementEntry Entry(StatementCompiler compile, int executable, int main, int proc) {
  return {compile, uint8_t(executable), uint8_t(main), uint8_t(proc)};
}

const StatementEntry kStatements[LAST_STATEMENT_TOKEN - FIRST_STATEMENT_TOKEN + 1] = {
    Entry(CompileAllocate, 1, 1, 1),           // 129 ALLOCATE
    Entry(CompileCallStatement, 1, 1, 1),      // 130 CALL
    Entry(NotImplemented, 1, 1, 1),            // 131 CLOSE
    Entry(CompileCommon, 0, 1, 0),             // 132 COMMON
    Entry(CompileConst, 0, 1, 1),              // 133 CONST
    Entry(CompileData, 0, 1, 1),               // 134 DATA
    Entry(CompileDeclare, 0, 1, 0),            // 135 DECLARE
    Entry(CompileProcedure, 0, 1, 0),          // 136 DEF
    Entry(CompileDefType, 0, 1, 0),            // 137 DEFINT
    Entry(CompileDefType, 0, 1, 0),            // 138 DEFLNG
    Entry(CompileDefType, 0, 1, 0),            // 139 DEFSNG
    Entry(CompileDefType, 0, 1, 0),            // 140 DEFDBL
    Entry(CompileDefType, 0, 1, 0),            // 141 DEFSTR
    Entry(CompileDim, 1, 1, 1),                // 142 DIM
    Entry(CompileDo, 1, 1, 1),                 // 143 DO
    Entry(BlockKeywordOutsideBlock, 1, 1, 1),  // 144 LOOP
    Entry(BlockKeywordOutsideBlock, 1, 1, 1),  // 145 UNTIL
    Entry(CompileEnd, 1, 1, 1),                // 146 END
    Entry(CompileExit, 1, 1, 1),               // 147 EXIT
    Entry(CompileFor, 1, 1, 1),                // 148 FOR
    Entry(NotAStatement, 1, 1, 1),             // 149 TO
    Entry(NotAStatement, 1, 1, 1),             // 150 STEP
    Entry(BlockKeywordOutsideBlock, 1, 1, 1),  // 151 NEXT
    Entry(CompileProcedure, 1, 1, 0),          // 152 FUNCTION
    Entry(CompileGosub, 1, 1, 1),              // 153 GOSUB
    Entry(CompileGoto, 1, 1, 1),               // 154 GOTO
    Entry(CompileIf, 1, 1, 1),                 // 155 IF
    Entry(NotAStatement, 1, 1, 1),             // 156 THEN
    Entry(CompileElseIfWithoutIf, 1, 1, 1),    // 157 ELSEIF
    Entry(NotImplemented, 1, 1, 1),            // 158 INPUT
    Entry(CompileLet, 1, 1, 1),                // 159 LET
    Entry(NotAStatement, 1, 1, 1),             // 160 LINE
    Entry(NotImplemented, 1, 1, 1),            // 161 LINE INPUT
    Entry(CompileLprint, 1, 1, 1),             // 162 LPRINT
    Entry(NotImplemented, 1, 1, 1),            // 163 NAME
    Entry(CompileOn, 1, 1, 1),                 // 164 ON
    Entry(CompileOption, 0, 1, 0),             // 165 OPTION
    Entry(NotAStatement, 1, 1, 1),             // 166 BASE
    Entry(CompilePrint, 1, 1, 1),              // 167 PRINT
    Entry(CompileRead, 1, 1, 1),               // 168 READ
    Entry(CompileRedim, 1, 1, 1),              // 169 REDIM
    Entry(CompileRestore, 1, 1, 1),            // 170 RESTORE
    Entry(CompileResume, 1, 1, 1),             // 171 RESUME
    Entry(CompileReturn, 1, 1, 1),             // 172 RETURN
    Entry(CompileSelect, 1, 1, 1),             // 173 SELECT
    Entry(NotAStatement, 1, 1, 1),             // 174 CASE
    Entry(CompileShared, 0, 0, 1),             // 175 SHARED
    Entry(CompileStatic, 0, 0, 1),             // 176 STATIC
    Entry(CompileEnd, 1, 1, 1),                // 177 STOP, SYSTEM
    Entry(CompileProcedure, 1, 1, 0),          // 178 SUB
    Entry(NotImplemented, 1, 1, 1),            // 179 SWAP
    Entry(CompileTimerSwitch, 1, 1, 1),        // 180 TIMER
    Entry(CompileClass, 0, 1, 0),              // 181 CLASS
    Entry(CompileType, 0, 1, 0),               // 182 TYPE
    Entry(CompileWhile, 1, 1, 1),              // 183 WHILE
    Entry(BlockKeywordOutsideBlock, 1, 1, 1),  // 184 WEND
    Entry(CompileWrite, 1, 1, 1),              // 185 WRITE
    Entry(CompileErase, 1, 1, 1),              // 186 ERASE
    Entry(NotAStatement, 1, 1, 1),             // 187 USING
};

}  // namespace

const StatementEntry& StatementEntryFor(uint16_t code) {
  return kStatements[code - FIRST_STATEMENT_TOKEN];
}

}  // namespace mirel
