// Names a program uses without declaring them. When no scope of the
// program holds a procedure name, the run-time library's table is searched,
// then HostCommandTable; when none holds a constant, HostConstantTable. A
// hit becomes a symbol of the global table, which later lookups find there
// first; a program's own symbol of the same name is always found before.
//
// LookupBuiltinName fits SymbolTable::SetBuiltinLookup. Procedures need the
// call compiler's table and its maker of procedure symbols, handed in with
// SetBuiltinProcedures; until then only host commands are found, and only
// when a maker is set.
#pragma once
#include <cstdint>

#include "compiler/vocabulary/host_constant_table.h"
#include "compiler/vocabulary/proc_entry.h"

namespace mirel {

class Symbol;
class SymbolTable;

// Makes the procedure symbol of a table entry in the global table, or
// returns null when memory ran out.
using ProcEntryMaker = Symbol* (*)(const ProcEntry& entry, SymbolTable& global);

// The run-time library's entries (ended by an empty name; null: none) and
// the maker, for the current job, like the lookup hook itself.
void SetBuiltinProcedures(const ProcEntry* builtinTable, ProcEntryMaker make);

// The entry a procedure name stands for: the run-time library's table
// first, then the host commands; null when neither has it.
const ProcEntry* FindBuiltinProcedure(const char* name);

// A constant symbol of type LONG in `global` holding the constant's value,
// visible everywhere, its name borrowed from the table. Null without memory.
Symbol* MakeHostConstant(SymbolTable& global, const HostConstant& constant);

// The lookup hook: kind 1 (constant) searches the host constants, kind 4
// (procedure) the procedure tables; anything else, or no hit, gives null.
Symbol* LookupBuiltinName(SymbolTable& global, const char* name, int16_t kind);

}  // namespace mirel
