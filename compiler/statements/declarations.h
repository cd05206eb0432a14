// The declaring statements: DIM, REDIM, STATIC, SHARED, COMMON, the DEFtype
// statements, OPTION BASE, ERASE, TYPE ... END TYPE, and DATA, READ,
// RESTORE.
#pragma once

namespace mirel {

class StatementParser;
class Symbol;
class SymbolTable;

void CompileDim(StatementParser* parser);
void CompileRedim(StatementParser* parser);
void CompileStatic(StatementParser* parser);
void CompileShared(StatementParser* parser);
void CompileCommon(StatementParser* parser);
void CompileDefType(StatementParser* parser);
void CompileOption(StatementParser* parser);
void CompileErase(StatementParser* parser);
void CompileAllocate(StatementParser* parser);
void CompileType(StatementParser* parser);
void CompileClass(StatementParser* parser);
void CompileData(StatementParser* parser);
void CompileRead(StatementParser* parser);
void CompileRestore(StatementParser* parser);

// Enters the item DeclareItem has just read into `table` as a variable,
// array or record variable (module data when isStatic). Null without memory.
Symbol* EnterDeclaration(SymbolTable* table, bool isStatic);

}  // namespace mirel
