#include "compiler/vocabulary/builtin_lookup.h"

#include "common/datatype.h"
#include "compiler/driver/compile_job.h"
#include "compiler/symbols/symbol.h"
#include "compiler/vocabulary/host_command_table.h"

namespace mirel {

void SetBuiltinProcedures(const ProcEntry* builtinTable, ProcEntryMaker make) {
  Job().builtinTable = builtinTable;
  Job().makeBuiltinProc = make;
}

const ProcEntry* FindBuiltinProcedure(const char* name) {
  if (const ProcEntry* entry = FindProcEntry(Job().builtinTable, name)) return entry;
  return FindHostCommand(name);
}

Symbol* MakeHostConstant(SymbolTable& global, const HostConstant& constant) {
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
