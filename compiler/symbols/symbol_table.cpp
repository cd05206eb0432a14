#include "compiler/symbols/symbol_table.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "compiler/codegen/code_emitter.h"
#include "compiler/codegen/codegen_report.h"
#include "compiler/driver/compile_job.h"
#include "compiler/input/token_source.h"

namespace mirel {

namespace {

BuiltinLookup g_builtinLookup = nullptr;

bool sameName(const Symbol& symbol, const char* name, uint16_t length) {
  return symbol.nameLength == length && std::memcmp(symbol.name, name, length) == 0;
}

}  // namespace

void SymbolTable::SetBuiltinLookup(BuiltinLookup lookup) { g_builtinLookup = lookup; }

SymbolTable* SymbolTable::Create(SymbolTable* parent, uint16_t growth) {
  SymbolTable* table = new (std::nothrow) SymbolTable(parent, growth);
  if (table == nullptr) ReportCodegenError(nullptr, CGERR_OUT_OF_MEMORY);
  return table;
}

SymbolTable::SymbolTable(SymbolTable* parentTable, uint16_t growthStep)
    : growth(growthStep == 0 ? 1 : growthStep), parent(parentTable) {}

SymbolTable::~SymbolTable() {
  // The symbols must not touch the slots while the table goes away.
  for (uint16_t i = 0; i < count; ++i) {
    Symbol* symbol = slots[i];
    if (symbol == nullptr) continue;
    slots[i] = nullptr;
    symbol->table = nullptr;
    delete symbol;
  }
  std::free(slots);
}

bool SymbolTable::Insert(Symbol* symbol) {
  if (count == capacity) {
    uint32_t grown = uint32_t(capacity) + growth;
    if (grown > MAX_SLOTS) grown = MAX_SLOTS;
    Symbol** larger = nullptr;
    if (grown > capacity) {
      larger = static_cast<Symbol**>(std::realloc(slots, grown * sizeof(Symbol*)));
    }
    if (larger == nullptr) {
      ReportCodegenError(nullptr, CGERR_OUT_OF_MEMORY);
      return false;
    }
    for (uint32_t i = capacity; i < grown; ++i) larger[i] = nullptr;
    slots = larger;
    capacity = uint16_t(grown);
  }
  slots[count++] = symbol;
  symbol->table = this;
  symbol->index = count;
  return true;
}

void SymbolTable::Remove(Symbol* symbol) {
  if (symbol == nullptr || symbol->table != this) return;
  uint16_t i = symbol->index;
  if (i < 1 || i > count || slots[i - 1] != symbol) return;
  slots[i - 1] = nullptr;
  if (i == count) --count;
  symbol->table = nullptr;
  symbol->index = 0;
}

void SymbolTable::MoveTo(Symbol* symbol, uint16_t n) {
  if (symbol == nullptr || n >= count || slots[n] == symbol) return;
  if (symbol->table != nullptr) symbol->table->Remove(symbol);
  if (Symbol* replaced = slots[n]) {
    slots[n] = nullptr;
    replaced->table = nullptr;
    delete replaced;
  }
  slots[n] = symbol;
  symbol->table = this;
  symbol->index = uint16_t(n + 1);
  if (count < n + 1) count = uint16_t(n + 1);
}

Symbol* SymbolTable::At(int i) const {
  if (i < 1 || i > count) return nullptr;
  return slots[i - 1];
}

Symbol* SymbolTable::First(int16_t kind) {
  cursorKind = kind;
  cursor = 0;
  return Next();
}

Symbol* SymbolTable::Next() {
  while (cursor < count) {
    Symbol* symbol = slots[cursor++];
    if (symbol != nullptr && (cursorKind == ANY_KIND || symbol->kind == cursorKind)) return symbol;
  }
  return nullptr;
}

SymbolTable* SymbolTable::Root() {
  SymbolTable* table = this;
  while (table->parent != nullptr) table = table->parent;
  return table;
}

Symbol* SymbolTable::FindHere(const char* name, uint16_t length, int16_t dataType, int16_t kind,
                              bool sharedOnly) {
  for (uint16_t i = 0; i < count; ++i) {
    Symbol* symbol = slots[i];
    if (symbol == nullptr || symbol->kind != kind) continue;
    // A bare procedure name (type 8) names the procedure whatever its
    // result; constants and COMMON zones are found by name alone.
    bool typeMatches = symbol->typeFixed || kind == SK_CONSTANT || kind == SK_COMMON ||
                       symbol->dataType == dataType ||
                       (kind == SK_PROCEDURE && dataType == DT_VOID);
    if (!typeMatches) continue;
    if (sharedOnly && symbol->visibility == 0) continue;
    if (sameName(*symbol, name, length)) return symbol;
  }
  // The members of this table's COMMON zones are variables of this scope.
  for (uint16_t i = 0; i < count; ++i) {
    Symbol* symbol = slots[i];
    if (symbol == nullptr || symbol->kind != SK_COMMON) continue;
    SymbolTable* members = static_cast<CommonZone*>(symbol)->members;
    if (members == nullptr) continue;
    if (Symbol* hit = members->FindHere(name, length, dataType, kind, sharedOnly)) return hit;
  }
  return nullptr;
}

Symbol* SymbolTable::Find(const char* name, int16_t dataType, int16_t kind, bool sharedOnly) {
  if (name == nullptr) return nullptr;
  if (dataType == DT_VOID && kind != SK_PROCEDURE) dataType = DefType(name[0]);
  size_t fullLength = std::strlen(name);
  if (fullLength > 0xFFFF) return nullptr;
  uint16_t length = uint16_t(fullLength);
  SymbolTable* table = this;
  bool visibleOnly = sharedOnly;
  for (;;) {
    if (Symbol* hit = table->FindHere(name, length, dataType, kind, visibleOnly)) return hit;
    if (table->parent == nullptr) break;
    // A procedure sees a global only when it is SHARED, COMMON, a constant,
    // or named in a SHARED statement of this procedure.
    table = table->parent;
    visibleOnly = true;
  }
  // Built-in names exist only for the program's global scope, never for
  // labels, types or member tables.
  if (g_builtinLookup != nullptr && table == Job().globalScope &&
      (kind == SK_CONSTANT || kind == SK_PROCEDURE)) {
    return g_builtinLookup(*table, name, kind);
  }
  return nullptr;
}

Symbol* SymbolTable::FindAnyHere(const char* name, uint16_t length) {
  for (uint16_t i = 0; i < count; ++i) {
    Symbol* symbol = slots[i];
    if (symbol == nullptr) continue;
    if (symbol->kind == SK_COMMON) {
      SymbolTable* members = static_cast<CommonZone*>(symbol)->members;
      if (members == nullptr) continue;
      if (Symbol* hit = members->FindAnyHere(name, length)) return hit;
    } else if (sameName(*symbol, name, length)) {
      return symbol;
    }
  }
  return nullptr;
}

Symbol* SymbolTable::FindAny(const char* name) {
  if (name == nullptr) return nullptr;
  size_t fullLength = std::strlen(name);
  if (fullLength > 0xFFFF) return nullptr;
  for (SymbolTable* table = this; table != nullptr; table = table->parent) {
    if (Symbol* hit = table->FindAnyHere(name, uint16_t(fullLength))) return hit;
  }
  return nullptr;
}

void SymbolTable::ExitScope() {
  if (parent == nullptr) return;
  for (uint16_t i = 0; i < parent->count; ++i) {
    Symbol* symbol = parent->slots[i];
    if (symbol == nullptr) continue;
    symbol->visibility &= uint16_t(~VISIBLE_HERE);
    if (symbol->kind != SK_COMMON) continue;
    SymbolTable* members = static_cast<CommonZone*>(symbol)->members;
    for (uint16_t j = 0; members != nullptr && j < members->count; ++j) {
      if (members->slots[j] != nullptr) members->slots[j]->visibility &= uint16_t(~VISIBLE_HERE);
    }
  }
}

uint16_t SymbolTable::ReferenceLabel(const char* name, CodeEmitter& emitter) {
  Symbol* label = Find(name, DT_DOUBLE, SK_CONSTANT);
  if (label == nullptr) {
    ConstantSymbol* created = ConstantSymbol::Create(this, name);
    if (created == nullptr) return 0;
    created->state = LABEL_REFERENCED;
    created->address = 0;
    if (TokenSource* source = emitter.Reporter()) {
      created->referenceLine = source->LineNumber();
      created->referenceColumn = source->ColumnNumber();
    }
    label = created;
  }
  if (label->state == LABEL_DEFINED) return label->address;
  return emitter.LinkOperand(label->address);
}

void SymbolTable::DefineLabel(const char* name, CodeEmitter& emitter) {
  Symbol* label = Find(name, DT_DOUBLE, SK_CONSTANT);
  if (label == nullptr) {
    label = ConstantSymbol::Create(this, name);
    if (label == nullptr) return;
    label->state = LABEL_DEFINED;
    label->address = emitter.CodeLength();
    return;
  }
  if (label->state == LABEL_DEFINED) {
    ReportCodegenError(emitter.Reporter(), CGERR_LABEL_DEFINED, name);
    return;
  }
  label->state = LABEL_DEFINED;
  emitter.PatchChain(label->address, -1);
  label->address = emitter.CodeLength();
}

}  // namespace mirel
