#include "compiler/driver/job_objects.h"

#include <cstring>
#include <new>

#include "compiler/codegen/code_emitter.h"
#include "compiler/driver/compile_job.h"
#include "compiler/expressions/call_compiler.h"
#include "compiler/symbols/symbol.h"
#include "compiler/symbols/symbol_table.h"

namespace mirel {

bool CreateSymbolTables() {
  labelTable = SymbolTable::Create(nullptr, 32);
  globalScope = SymbolTable::Create(nullptr, 2048);
  currentScope = globalScope;
  typeTable = SymbolTable::Create(nullptr, 64);
  libraryTable = SymbolTable::Create(nullptr, 16);
  // Names no scope holds: the run-time library, host commands and constants.
  InstallBuiltinLookup();
  return labelTable && globalScope && typeTable && libraryTable;
}

void CheckAndDestroyLabels() {
  if (labelTable == nullptr) return;
  // Straight to the host: each undefined label is its own error, whatever
  // was reported in the last statement.
  for (Symbol* label = labelTable->First(SK_CONSTANT); label; label = labelTable->Next()) {
    if (label->state != LABEL_REFERENCED) continue;
    auto* constant = static_cast<ConstantSymbol*>(label);
    char argument[41] = {};
    size_t n = std::strlen(label->name);
    std::memcpy(argument, label->name, n < 40 ? n : 40);
    DeliverDiagnostic(ERR_LABEL_UNDEFINED, argument, constant->referenceLine,
                      constant->referenceColumn);
  }
  delete labelTable;
  labelTable = nullptr;
}

void DestroySymbolTables() {
  delete labelTable;
  labelTable = nullptr;
  delete typeTable;
  typeTable = nullptr;
  delete libraryTable;
  libraryTable = nullptr;
  delete globalScope;
  globalScope = nullptr;
  currentScope = nullptr;
}

bool CreateCodeEmitter() {
  codeEmitter = new (std::nothrow) CodeEmitter(2048);
  return codeEmitter != nullptr;
}

void DestroyCodeEmitter() {
  delete codeEmitter;
  codeEmitter = nullptr;
}

}  // namespace mirel
