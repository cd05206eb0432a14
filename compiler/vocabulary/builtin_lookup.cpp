#include "compiler/vocabulary/builtin_lookup.h"

#include <cstring>

#include "common/datatype.h"
#include "compiler/symbols/symbol.h"
#include "compiler/vocabulary/host_command_table.h"
#include "compiler/vocabulary/name_index.h"

namespace mirel {

namespace {

// The run-time library's table, hashed when it is set.
NameIndex<ProcEntry> g_builtinIndex;
ProcEntryMaker g_makeProc = nullptr;

}  // namespace

void SetBuiltinProcedures(const ProcEntry* builtinTable, ProcEntryMaker make) {
  if (g_builtinIndex.table() != builtinTable) g_builtinIndex.build(builtinTable);
  g_makeProc = make;
}

const ProcEntry* FindBuiltinProcedure(const char* name) {
  if (name == nullptr) return nullptr;
  size_t length = std::strlen(name);
  if (length == 0 || length > 0xFFFF) return nullptr;
  if (const ProcEntry* entry = g_builtinIndex.find(name, length)) return entry;
  return FindHostCommand(name, uint16_t(length));
}

Symbol* MakeHostConstant(SymbolTable& global, const HostConstant& constant) {
  bool saved = Symbol::borrowNames;
  Symbol::borrowNames = true;
  ConstantSymbol* symbol = ConstantSymbol::Create(&global, constant.name);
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
