// TEMPORARY class services: until classes are compiled there is no current
// class, members and methods are looked up without access checks, and no
// GET or SET method is called. Delete this file when the class compiler
// provides these functions.
#include <cstring>

#include "compiler/symbols/symbol.h"
#include "compiler/symbols/symbol_table.h"
#include "compiler/expressions/class_lookup.h"

namespace mirel {

RecordSymbol* CurrentClass() { return nullptr; }

Symbol* FindMember(const char* name, RecordSymbol* definition) {
  // A chain of bases deeper than this is a damaged class table.
  for (int depth = 0; definition != nullptr && depth < 256; ++depth) {
    if (definition->members != nullptr) {
      Symbol* found = definition->members->FindAny(name);
      if (found != nullptr && (found->kind == SK_VARIABLE || found->kind == SK_RECORD)) {
        return found;
      }
    }
    definition = definition->baseClass;
  }
  return nullptr;
}

ProcedureSymbol* FindMethod(const char* name, bool, RecordSymbol* definition) {
  for (int depth = 0; definition != nullptr && depth < 256; ++depth) {
    SymbolTable* members = definition->members;
    if (members != nullptr) {
      for (uint16_t i = 1; i <= members->count; ++i) {
        Symbol* symbol = members->At(i);
        if (symbol != nullptr && symbol->kind == SK_PROCEDURE &&
            std::strcmp(symbol->name, name) == 0) {
          return dynamic_cast<ProcedureSymbol*>(symbol);
        }
      }
    }
    definition = definition->baseClass;
  }
  return nullptr;
}

void CallMemberGet(VariableNode&) {}
void CallMemberSet(VariableNode&) {}

}  // namespace mirel
