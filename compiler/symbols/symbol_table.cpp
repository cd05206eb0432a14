/*
 * Keeps symbols in an array of slots numbered from 1 and finds them by name through a hash that
 * holds slot numbers. Insert and MoveTo fill a slot, set the symbol's table and index, and only
 * then index its name and note a COMMON zone. Remove leaves the hash and zone entries behind, so
 * lookups check the slot again before using it. Find and FindAny search one table with its zone
 * members, then go up the parents; Find ends with the built-in hook. The label methods keep jump
 * targets as constant symbols.
 */
#include "compiler/symbols/symbol_table.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "compiler/codegen/code_emitter.h"
#include "compiler/codegen/codegen_report.h"
#include "compiler/driver/compile_job.h"
#include "compiler/input/token_source.h"
#include "platform/heap_memory.h"

namespace mirel {

namespace {

// The length is compared first, so memcmp never reads past a shorter symbol name.
bool sameName(const Symbol& symbol, const char* name, uint16_t length) {
  return symbol.nameLength == length && std::memcmp(symbol.name, name, length) == 0;
}

uint32_t hashName(const char* name, uint16_t length) {
  uint32_t h = 2166136261u;  // FNV-1a
  for (uint16_t i = 0; i < length; ++i) h = (h ^ uint8_t(name[i])) * 16777619u;
  return h;
}

}  // namespace

void SymbolTable::SetBuiltinLookup(BuiltinLookup lookup) { Job().builtinLookup = lookup; }

SymbolTable* SymbolTable::Create(SymbolTable* parent, uint16_t growth) {
  SymbolTable* table = new (std::nothrow) SymbolTable(parent, growth);
  if (table == nullptr) ReportCodegenError(nullptr, ERR_OUT_OF_MEMORY);
  return table;
}

// A growth of 0 becomes 1, so the first Insert, with capacity 0, still gains a slot to write to.
SymbolTable::SymbolTable(SymbolTable* parentTable, uint16_t growthStep)
    : growth(growthStep == 0 ? 1 : growthStep), parent(parentTable) {}

SymbolTable::~SymbolTable() {
  // The symbols must not touch the slots while the table goes away.
  for (uint16_t i = 0; i < count; ++i) {
    Symbol* symbol = slots[i];
    if (symbol == nullptr) continue;
    // Both links are cut before the delete: Remove and NameChanged ignore a symbol whose table is
    // not this one.
    slots[i] = nullptr;
    symbol->table = nullptr;
    delete symbol;
  }
  corekit::heapFree(slots);
  corekit::heapFree(hash_);
  corekit::heapFree(zones_);
}

// Size must be a power of two, since size - 1 serves as the mask, and larger than the number of
// symbols, or the probe for a free entry would not end. When memory runs out the old hash is given
// up too, and hashFailed_ sends later lookups to the slot scan.
bool SymbolTable::Rehash(uint32_t size) {
  auto* fresh = static_cast<uint16_t*>(corekit::heapAllocZero(size, sizeof(uint16_t)));
  if (fresh == nullptr) {
    corekit::heapFree(hash_);
    hash_ = nullptr;
    hashSize_ = hashUsed_ = 0;
    hashFailed_ = true;
    return false;
  }
  corekit::heapFree(hash_);
  hash_ = fresh;
  hashSize_ = size;
  hashUsed_ = 0;
  for (uint16_t i = 0; i < count; ++i) {
    const Symbol* symbol = slots[i];
    if (symbol == nullptr) continue;
    uint32_t at = hashName(symbol->name, symbol->nameLength) & (size - 1);
    while (hash_[at] != 0) at = (at + 1) & (size - 1);
    hash_[at] = uint16_t(i + 1);
    ++hashUsed_;
  }
  return true;
}

void SymbolTable::IndexName(uint16_t slot) {
  if (hashFailed_) return;
  // At most half full; a rehash also drops entries of emptied slots.
  if ((hashUsed_ + 1) * 2 > hashSize_) {
    Rehash(hashSize_ < 64 ? 64 : hashSize_ * 2);  // indexes every slot, this one too
    return;
  }
  const Symbol* symbol = slots[slot - 1];
  uint32_t at = hashName(symbol->name, symbol->nameLength) & (hashSize_ - 1);
  while (hash_[at] != 0) at = (at + 1) & (hashSize_ - 1);
  hash_[at] = slot;
  ++hashUsed_;
}

// Hash entries come in probe order, not slot order, and a symbol renamed away and back has two
// entries for one slot. A visitor must therefore compare slot numbers itself and bear a repeated
// visit.
template <typename Visit>
void SymbolTable::ForEachNamed(const char* name, uint16_t length, Visit visit) const {
  if (hash_ == nullptr) {
    if (!hashFailed_) return;  // nothing indexed yet: the table is empty
    for (uint16_t i = 0; i < count; ++i)
      if (slots[i] != nullptr && sameName(*slots[i], name, length)) visit(uint16_t(i + 1));
    return;
  }
  for (uint32_t at = hashName(name, length) & (hashSize_ - 1); hash_[at] != 0;
       at = (at + 1) & (hashSize_ - 1)) {
    uint16_t slot = hash_[at];
    // An old entry may point above count, at an emptied slot or at a symbol with another name; the
    // tests run in this order so that none is read wrongly.
    if (slot <= count && slots[slot - 1] != nullptr && sameName(*slots[slot - 1], name, length))
      visit(slot);
  }
}

void SymbolTable::NoteZone(uint16_t slot) {
  if (zonesUsed_ == zonesSize_) {
    uint16_t size = zonesSize_ ? uint16_t(zonesSize_ * 2) : 8;
    auto* larger = static_cast<uint16_t*>(corekit::heapResize(zones_, size * sizeof(uint16_t)));
    if (larger == nullptr) {
      ReportCodegenError(nullptr, ERR_OUT_OF_MEMORY);
      return;
    }
    zones_ = larger;
    zonesSize_ = size;
  }
  zones_[zonesUsed_++] = slot;
}

// Call it after the new name is set. The entry under the old name stays in the hash, where
// sameName rejects it.
void SymbolTable::NameChanged(Symbol* symbol) {
  if (symbol != nullptr && symbol->table == this) IndexName(symbol->index);
}

// On false the symbol has not been touched and the table does not own it.
bool SymbolTable::Insert(Symbol* symbol) {
  if (count == capacity) {
    if (capacity >= MAX_SLOTS) {
      ReportCodegenError(nullptr, ERR_PROGRAM_TOO_BIG);
      return false;
    }
    // With growth 16 the capacity goes 0, 16, 32, 64. The sum is made in 32 bits because 40000 +
    // 40000 would wrap in 16; it is then cut to MAX_SLOTS.
    uint32_t grown = uint32_t(capacity) + (capacity > growth ? capacity : growth);
    if (grown > MAX_SLOTS) grown = MAX_SLOTS;
    auto* larger = static_cast<Symbol**>(corekit::heapResize(slots, grown * sizeof(Symbol*)));
    if (larger == nullptr) {
      ReportCodegenError(nullptr, ERR_OUT_OF_MEMORY);
      return false;
    }
    for (uint32_t i = capacity; i < grown; ++i) larger[i] = nullptr;
    slots = larger;
    capacity = uint16_t(grown);
  }
  slots[count++] = symbol;
  symbol->table = this;
  symbol->index = count;
  // The slot must be filled and count raised before this, because a rehash indexes just the slots
  // below count.
  IndexName(count);
  // The kind is read here once, so it must be set before the insertion for the zone's members to
  // be found.
  if (symbol->kind == SK_COMMON) NoteZone(count);
  return true;
}

// Hands the symbol back without deleting it. Other symbols keep their index: removing 2 of 3
// leaves a hole and count 3; removing 3 next makes count 2, with slot 2 still empty.
void SymbolTable::Remove(Symbol* symbol) {
  if (symbol == nullptr || symbol->table != this) return;
  uint16_t i = symbol->index;
  if (i < 1 || i > count || slots[i - 1] != symbol) return;
  slots[i - 1] = nullptr;
  if (i == count) --count;
  symbol->table = nullptr;
  symbol->index = 0;
}

// With 5 slots, moving the symbol of index 5 to n = 1 empties its slot, lowers count to 4, deletes
// the symbol that had index 2 and gives that index to the moved one. Pointers to the replaced
// symbol are dead afterwards.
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
  IndexName(uint16_t(n + 1));
  if (symbol->kind == SK_COMMON) NoteZone(uint16_t(n + 1));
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
  // The cursor already stands past the symbol last returned, so the caller may remove that one. If
  // it was the last, the cursor is then above count, which the < test covers.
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
  // The first symbol in slot order that fits.
  uint16_t best = 0;
  ForEachNamed(name, length, [&](uint16_t slot) {
    const Symbol* symbol = slots[slot - 1];
    if (symbol->kind != kind || (best != 0 && slot > best)) return;
    // A bare procedure name (type 8) names the procedure whatever its
    // result; constants and COMMON zones are found by name alone.
    bool typeMatches = symbol->typeFixed || kind == SK_CONSTANT || kind == SK_COMMON ||
                       symbol->dataType == dataType ||
                       (kind == SK_PROCEDURE && dataType == DT_VOID);
    if (!typeMatches) return;
    // A hidden symbol is passed over without setting best, so it does not mask a visible one in a
    // later slot.
    if (sharedOnly && symbol->visibility == 0) return;
    best = slot;
  });
  // A symbol of the table itself wins over zone members even when the zone has the lower slot,
  // unlike in FindAnyHere.
  if (best != 0) return slots[best - 1];
  // The members of this table's COMMON zones are variables of this scope.
  for (uint16_t z = 0; z < zonesUsed_; ++z) {
    uint16_t slot = zones_[z];
    Symbol* symbol = slot <= count ? slots[slot - 1] : nullptr;
    // The noted slot may hold another kind of symbol by now; the cast below is valid only after
    // this test.
    if (symbol == nullptr || symbol->kind != SK_COMMON) continue;
    SymbolTable* members = static_cast<CommonZone*>(symbol)->members;
    if (members == nullptr) continue;
    if (Symbol* hit = members->FindHere(name, length, dataType, kind, sharedOnly)) return hit;
  }
  return nullptr;
}

Symbol* SymbolTable::Find(const char* name, int16_t dataType, int16_t kind, bool sharedOnly) {
  if (name == nullptr) return nullptr;
  // The type is settled once, before the walk, so that each scope is searched for the same one.
  if (dataType == DT_VOID && kind != SK_PROCEDURE) dataType = DefType(name[0]);
  size_t fullLength = std::strlen(name);
  // Name lengths are 16-bit; a cut length would turn 65537 into 1 and match the wrong symbol.
  if (fullLength > 0xFFFF) return nullptr;
  uint16_t length = uint16_t(fullLength);
  SymbolTable* table = this;
  bool visibleOnly = sharedOnly;
  for (;;) {
    if (Symbol* hit = table->FindHere(name, length, dataType, kind, visibleOnly)) {
      RecordSymbolEvent(SymbolEventKind::REFERENCED, hit);
      return hit;
    }
    if (table->parent == nullptr) break;
    // A procedure sees a global only when it is SHARED, COMMON, a constant,
    // or named in a SHARED statement of this procedure.
    table = table->parent;
    visibleOnly = true;
  }
  // Built-in names exist only for the program's global scope, never for
  // labels, types or member tables.
  if (Job().builtinLookup != nullptr && table == Job().globalScope &&
      (kind == SK_CONSTANT || kind == SK_PROCEDURE)) {
    Job().lookingUpBuiltin = true;
    // The hook is not told dataType, so a built-in is returned whatever type was asked for.
    Symbol* builtin = Job().builtinLookup(*table, name, kind);
    Job().lookingUpBuiltin = false;
    return builtin;
  }
  return nullptr;
}

Symbol* SymbolTable::FindAnyHere(const char* name, uint16_t length) {
  // The first in slot order: a symbol of the name, or a member of a zone
  // that comes before it.
  uint16_t best = 0;
  ForEachNamed(name, length, [&](uint16_t slot) {
    if (slots[slot - 1]->kind != SK_COMMON && (best == 0 || slot < best)) best = slot;
  });
  for (uint16_t z = 0; z < zonesUsed_; ++z) {
    uint16_t slot = zones_[z];
    // With the name in slot 5 and a zone in slot 2, the zone's member is returned; with the name
    // in slot 1, the zone is skipped.
    if (best != 0 && slot > best) continue;
    Symbol* symbol = slot <= count ? slots[slot - 1] : nullptr;
    if (symbol == nullptr || symbol->kind != SK_COMMON) continue;
    SymbolTable* members = static_cast<CommonZone*>(symbol)->members;
    if (members == nullptr) continue;
    if (Symbol* hit = members->FindAnyHere(name, length)) return hit;
  }
  return best != 0 ? slots[best - 1] : nullptr;
}

// Ignores visibility, so it also finds parent symbols that Find would hide from a procedure, and
// it does not ask the built-in hook.
Symbol* SymbolTable::FindAny(const char* name) {
  if (name == nullptr) return nullptr;
  size_t fullLength = std::strlen(name);
  if (fullLength > 0xFFFF) return nullptr;
  for (SymbolTable* table = this; table != nullptr; table = table->parent) {
    if (Symbol* hit = table->FindAnyHere(name, uint16_t(fullLength))) {
      RecordSymbolEvent(SymbolEventKind::REFERENCED, hit);
      return hit;
    }
  }
  return nullptr;
}

void SymbolTable::ExitScope() {
  if (parent == nullptr) return;
  for (uint16_t i = 0; i < parent->count; ++i) {
    Symbol* symbol = parent->slots[i];
    if (symbol == nullptr) continue;
    // Just this bit is cleared; a symbol with another visibility bit set can still be found from
    // procedures.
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
    // Until the label is defined, address holds its chain of waiting jumps, 0 for an empty one;
    // afterwards it holds the code position.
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
    RecordSymbolEvent(SymbolEventKind::DEFINED, label);
    return;
  }
  // A second definition leaves the first address in force.
  if (label->state == LABEL_DEFINED) {
    ReportCodegenError(emitter.Reporter(), ERR_LABEL_DEFINED, name);
    return;
  }
  label->state = LABEL_DEFINED;
  // The chain must be patched before address is overwritten below, since its start is stored
  // nowhere else here.
  emitter.PatchChain(label->address, -1);
  label->address = emitter.CodeLength();
  RecordSymbolEvent(SymbolEventKind::DEFINED, label);
}

}  // namespace mirel
