// SymbolTable: a growable array of symbols with the allocation counter for
// their storage. Tables nest: a procedure's locals have globalScope as
// parent; TYPE/CLASS definitions and COMMON zones own member tables. A table
// owns its symbols.
//
// Storage: in a table without parent `dataSize` is the next free data offset
// (growing upward); in a local table it is the lowest frame offset used
// (growing downward, negative).
#pragma once
#include <cstdint>

#include "compiler/symbols/symbol.h"
#include "platform/heap_memory.h"

namespace mirel {

class CodeEmitter;

// Built-in names: called by Find when no scope of globalScope's chain holds
// a constant (kind 1) or a procedure (kind 4). It may create the symbol in
// `global` (with the job's borrowNames on) and return it, or return null.
using BuiltinLookup = Symbol* (*)(SymbolTable& global, const char* name, int16_t kind);

class SymbolTable : public corekit::HeapObject {
 public:
  // The most slots a table can hold: slot numbers are 16-bit. A program
  // with that many names could not fit its 64 KB image anyway, so the table
  // reports ERR_PROGRAM_TOO_BIG beyond it.
  static constexpr uint16_t MAX_SLOTS = 65534;

  // Null when memory ran out. Growth: slots added per growth step.
  static SymbolTable* Create(SymbolTable* parent, uint16_t growth);
  SymbolTable(SymbolTable* parent, uint16_t growth);
  // Destroy: destroys every symbol, then frees the slots. (SHARED marks are
  // cleared by ExitScope when the procedure's body ends; the parent may be
  // gone by the time a local table is destroyed.)
  ~SymbolTable();
  SymbolTable(const SymbolTable&) = delete;
  SymbolTable& operator=(const SymbolTable&) = delete;

  // Stores the symbol in the next slot, growing the slots when full (by
  // doubling, so growth is amortised); sets its table and index. False when
  // the slots cannot grow (ERR_OUT_OF_MEMORY, or ERR_PROGRAM_TOO_BIG beyond
  // MAX_SLOTS).
  bool Insert(Symbol* symbol);
  // The symbol's name changed: finds it under the new one from now on.
  void NameChanged(Symbol* symbol);
  // Clears the symbol's slot; count drops only when it was the last one.
  void Remove(Symbol* symbol);
  // Puts symbol into slot n (0-based, below count), destroying the symbol
  // that stood there (used to replace a parameter of an earlier declaration).
  void MoveTo(Symbol* symbol, uint16_t n);
  // 1-based; null out of range or for an empty slot.
  Symbol* At(int index) const;
  // The symbols of one kind (ANY_KIND: all) in slot order, skipping empty
  // slots. One iteration per table at a time.
  Symbol* First(int16_t kind);
  Symbol* Next();

  // The symbol of this name and kind: here (and in the members of this
  // table's COMMON zones), then in the parent chain among the symbols visible
  // there, then in the built-in tables. dataType 8 means "by the DEFtype of
  // the first letter"; for procedures it means "any result type". Constants
  // and COMMON zones match whatever the type.
  Symbol* Find(const char* name, int16_t dataType, int16_t kind, bool sharedOnly = false);
  // The symbol of this name, any kind, here, in COMMON zones and in parents.
  Symbol* FindAny(const char* name);

  // Scope exit of a procedure: clears the VISIBLE_HERE marks of the parent's
  // symbols, so SHARED statements act only inside their procedure. Also done
  // when the table is destroyed.
  void ExitScope();

  // Labels (this is the labelTable). ReferenceLabel returns the operandA for
  // a jump to the label, which must be the next instruction emitted: the
  // label's address when defined, else the next link of its chain. A label
  // created here remembers the line and column of this first reference.
  uint16_t ReferenceLabel(const char* name, CodeEmitter& emitter);
  // Defines the label at the current code length and patches its chain; a
  // second definition reports ERR_LABEL_DEFINED with the name.
  void DefineLabel(const char* name, CodeEmitter& emitter);

  SymbolTable* Root();

  // The DEFtype table, process-wide: letters first..last (last 0: only
  // first) get type. DefType of anything outside A-Z is DT_DOUBLE.
  static void SetDefType(int16_t type, char first, char last = 0);
  static int16_t DefType(char letter);
  // Back to DT_DOUBLE for every letter.
  static void ResetDefTypes();
  // Storage size of a DATATYPE (0: given by the declaration).
  static uint16_t StorageSize(int16_t type);

  // Called by Find for names no scope holds, in the current job; null: none.
  static void SetBuiltinLookup(BuiltinLookup lookup);

  uint16_t count = 0;  // slots used
  int16_t dataSize = 0;
  uint16_t zoneCount = 0;  // COMMON zones created in this table
  uint16_t current = 0;    // owner's current entry (libraryTable: the current LIBRARY)
  uint16_t capacity = 0;
  uint16_t growth;
  uint16_t cursor = 0;
  int16_t cursorKind = 0;
  uint8_t staticLocals = 0;  // locals of a STATIC procedure get module data
  // Addressing mode of symbols stored in a table without parent: 0 for the
  // module data, the zone number for a COMMON zone's members.
  int16_t storageMode = STORAGE_DATA;
  SymbolTable* parent;
  Symbol** slots = nullptr;

 private:
  // Names are found through an open-addressing hash of slot numbers (1-based,
  // 0 empty), so lookups stay near constant time however many symbols a
  // table holds. An entry whose slot no longer holds a symbol of that name
  // is skipped and dropped at the next rehash. Without the hash (memory ran
  // out) lookups scan the slots.
  void IndexName(uint16_t slot);
  bool Rehash(uint32_t size);
  template <typename Visit>
  void ForEachNamed(const char* name, uint16_t length, Visit visit) const;
  uint16_t* hash_ = nullptr;
  uint32_t hashSize_ = 0;  // a power of two, or 0
  uint32_t hashUsed_ = 0;
  bool hashFailed_ = false;
  // Slot numbers of the COMMON zones, whose members are found too.
  uint16_t* zones_ = nullptr;
  uint16_t zonesUsed_ = 0, zonesSize_ = 0;
  void NoteZone(uint16_t slot);

  Symbol* FindHere(const char* name, uint16_t length, int16_t dataType, int16_t kind,
                   bool sharedOnly);
  Symbol* FindAnyHere(const char* name, uint16_t length);
};

}  // namespace mirel
