/*
 * Creates and destroys the symbol tables and the code emitter held by the current job record, so a
 * job must be in force. Creation may fail partway and leaves what it made in the record; the
 * destroy functions then clean up, since deleting a null pointer does nothing.
 */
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
  Job().labelTable = SymbolTable::Create(nullptr, 32);
  Job().globalScope = SymbolTable::Create(nullptr, 2048);
  // A second pointer to the global table, not a table of its own: DestroySymbolTables clears it
  // without deleting it.
  Job().currentScope = Job().globalScope;
  Job().typeTable = SymbolTable::Create(nullptr, 64);
  Job().libraryTable = SymbolTable::Create(nullptr, 16);
  // Names no scope holds: the run-time library, host commands and constants.
  InstallBuiltinLookup();
  return Job().labelTable && Job().globalScope && Job().typeTable && Job().libraryTable;
}

// Must run before the job tests errorCount: each label still only referenced adds an error, and
// any error keeps the image from being built.
void CheckAndDestroyLabels() {
  if (Job().labelTable == nullptr) return;
  // Straight to the host: each undefined label is its own error, whatever
  // was reported in the last statement.
  for (Symbol* label = Job().labelTable->First(SK_CONSTANT); label;
       label = Job().labelTable->Next()) {
    if (label->state != LABEL_REFERENCED) continue;
    auto* constant = static_cast<ConstantSymbol*>(label);
    char argument[41] = {};
    // At most 40 bytes are copied, so the last of the 41 zeroed bytes still ends the string.
    size_t n = std::strlen(label->name);
    std::memcpy(argument, label->name, n < 40 ? n : 40);
    DeliverDiagnostic(ERR_LABEL_UNDEFINED, argument, constant->referenceLine,
                      constant->referenceColumn);
  }
  delete Job().labelTable;
  // Cleared because DestroySymbolTables deletes this pointer again at the end of the job.
  Job().labelTable = nullptr;
}

void DestroySymbolTables() {
  delete Job().labelTable;
  Job().labelTable = nullptr;
  delete Job().typeTable;
  Job().typeTable = nullptr;
  delete Job().libraryTable;
  Job().libraryTable = nullptr;
  delete Job().globalScope;
  Job().globalScope = nullptr;
  Job().currentScope = nullptr;
}

bool CreateCodeEmitter() {
  Job().codeEmitter = new (std::nothrow) CodeEmitter(2048);
  return Job().codeEmitter != nullptr;
}

void DestroyCodeEmitter() {
  delete Job().codeEmitter;
  Job().codeEmitter = nullptr;
}

}  // namespace mirel
