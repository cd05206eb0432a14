/*
 * Resolves a name that no program scope declares in two steps, a search of fixed entry tables and
 * then the making of a global symbol from the hit, with the procedure table and the symbol maker
 * held in process-wide pointers that have to be set before a procedure name can resolve.
 */
#include "compiler/vocabulary/builtin_lookup.h"

#include "common/datatype.h"
#include "compiler/symbols/symbol.h"
#include "compiler/vocabulary/host_command_table.h"

namespace mirel {

namespace {

const ProcEntry* g_builtinTable = nullptr;
ProcEntryMaker g_makeProc = nullptr;

}  // namespace

void SetBuiltinProcedures(const ProcEntry* builtinTable, ProcEntryMaker make) {
  g_builtinTable = builtinTable;
  g_makeProc = make;
}

const ProcEntry* FindBuiltinProcedure(const char* name) {
  if (const ProcEntry* entry = FindProcEntry(g_builtinTable, name)) return entry;
  return FindHostCommand(name);
}

Symbol* MakeHostConstant(SymbolTable& global, const HostConstant& constant) {
  bool saved = Symbol::borrowNames;
  Symbol::borrowNames = true;
  ConstantSymbol* symbol = ConstantSymbol::Create(&global, constant.name);
  // The flag is shared by all symbols, so its earlier value goes back before the null check;
  // otherwise a failed creation would leave name borrowing on for symbols made later.
  Symbol::borrowNames = saved;
  if (symbol == nullptr) return nullptr;
  symbol->dataType = DT_LONG;
  symbol->value = double(constant.value);
  return symbol;
}

Symbol* LookupBuiltinName(SymbolTable& global, const char* name, int16_t kind) {
  if (kind == SK_CONSTANT) {
    const HostConstant* constant = FindHostConstant(name);
    return constant != nullptr ? MakeHostConstant(global, *constant) : nullptr;
  }
  if (kind == SK_PROCEDURE && g_makeProc != nullptr) {
    const ProcEntry* entry = FindBuiltinProcedure(name);
    return entry != nullptr ? g_makeProc(*entry, global) : nullptr;
  }
  return nullptr;
}

}  // namespace mirel
