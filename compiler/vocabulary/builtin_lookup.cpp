/*
 * Turns an undeclared name into a symbol of the global table, with LookupBuiltinName choosing the
 * constant or the procedure path by kind. Table and maker belong to the current job, while the
 * hashed index is shared by all jobs and follows whichever table was asked for last.
 */
#include "compiler/vocabulary/builtin_lookup.h"

#include <cstring>

#include "common/datatype.h"
#include "compiler/driver/compile_job.h"
#include "compiler/symbols/symbol.h"
#include "compiler/vocabulary/host_command_table.h"
#include "compiler/vocabulary/name_index.h"

namespace mirel {

namespace {

// The hashed index of the last run-time library table looked up in: a
// cache of a fixed table, rebuilt only when a job brings another one.
NameIndex<ProcEntry> g_builtinIndex;

}  // namespace

void SetBuiltinProcedures(const ProcEntry* builtinTable, ProcEntryMaker make) {
  Job().builtinTable = builtinTable;
  Job().makeBuiltinProc = make;
  if (g_builtinIndex.table() != builtinTable) g_builtinIndex.build(builtinTable);
}

const ProcEntry* FindBuiltinProcedure(const char* name) {
  if (name == nullptr) return nullptr;
  size_t length = std::strlen(name);
  if (length == 0 || length > 0xFFFF) return nullptr;
  // Another job may have indexed its own table since. Only the pointers are compared, so a table
  // changed in place would go unnoticed.
  if (g_builtinIndex.table() != Job().builtinTable) g_builtinIndex.build(Job().builtinTable);
  if (const ProcEntry* entry = g_builtinIndex.find(name, length)) return entry;
  return FindHostCommand(name, uint16_t(length));
}

Symbol* MakeHostConstant(SymbolTable& global, const HostConstant& constant) {
  // The flag is saved because the caller may have it on already, and put back before the null test
  // so that a failed creation does not leave it changed.
  bool saved = Job().borrowNames;
  Job().borrowNames = true;
  ConstantSymbol* symbol = ConstantSymbol::Create(&global, constant.name);
  Job().borrowNames = saved;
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
  if (kind == SK_PROCEDURE && Job().makeBuiltinProc != nullptr) {
    const ProcEntry* entry = FindBuiltinProcedure(name);
    return entry != nullptr ? Job().makeBuiltinProc(*entry, global) : nullptr;
  }
  return nullptr;
}

}  // namespace mirel
