/*
 * Turns the finished symbol tables, code and constant pool of the compile job into a module block
 * inside a PROGRAMIMAGE. BuildImage first has AssignLinkIndices turn called but undefined
 * procedures into externals, because both the library choice and the procedure records depend on
 * that state. A ModuleDescription then writes the descriptor records, and after them the names of
 * the symbols marked as described on the way. JoinBlock lays header, code, pool, records and names
 * end to end, and a MODULEVIEW is opened over the result. A fresh image also receives the token
 * recording, source name and procedure names, while a recompiled one just gets its module
 * replaced.
 */
#include "compiler/codegen/image_builder.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "common/memory_access.h"
#include "common/module_view.h"
#include "compiler/codegen/code_emitter.h"
#include "compiler/codegen/codegen_report.h"
#include "compiler/codegen/grow_buffer.h"
#include "compiler/driver/compile_job.h"
#include "compiler/input/text_token_source.h"
#include "compiler/symbols/symbol.h"
#include "compiler/symbols/symbol_table.h"
#include "platform/charset.h"
#include "platform/heap_memory.h"

namespace mirel {

namespace {

constexpr uint16_t WORK_GRANULARITY = 1024;
constexpr uint16_t PROC_NAMES_GRANULARITY = 256;

// True when the body was compiled into this module, so that its locals have real storage here. A
// declared or external procedure has none.
bool isDefinedHere(const ProcedureSymbol& procedure) {
  return procedure.state != PROC_DECLARED && procedure.state != PROC_EXTERNAL;
}

// Null when the symbol has no type or its type is not a record, so callers must test the result
// before reading isClass.
const RecordSymbol* definitionOf(const Symbol& symbol) {
  const Symbol* definition = symbol.typeDef;
  return definition != nullptr && definition->kind == SK_RECORD
             ? static_cast<const RecordSymbol*>(definition)
             : nullptr;
}

bool isDefinition(const Symbol& symbol) {
  return symbol.kind == SK_RECORD && symbol.IsDefinition();
}

// Tests for PROC_EXTERNAL, a state that linkProcedure gives to called procedures. Before
// AssignLinkIndices has run, a library reached through such calls would look unused. Tables count
// from 1, and a null table gives false.
bool linksFrom(const SymbolTable* table, uint16_t library) {
  for (uint16_t i = 1; table != nullptr && i <= table->count; ++i) {
    const Symbol* symbol = table->At(i);
    if (symbol != nullptr && symbol->kind == SK_PROCEDURE && symbol->state == PROC_EXTERNAL &&
        static_cast<const ProcedureSymbol*>(symbol)->library == int16_t(library))
      return true;
  }
  return false;
}

// A library entry goes into the image when it is a LIBRARY module, which the
// host loads with the program, or when a procedure with a link entry names
// it. A library that only uncalled declarations name is left out, so that
// loading never opens it.
bool libraryNeeded(const Symbol& entry) {
  if (entry.namedByLibrary) return true;
  if (linksFrom(Job().globalScope, entry.index)) return true;
  // Methods live in the member tables of their definitions, not in the global scope, so a library
  // used by methods alone is found here.
  for (uint16_t i = 1; Job().typeTable != nullptr && i <= Job().typeTable->count; ++i) {
    const Symbol* symbol = Job().typeTable->At(i);
    if (symbol != nullptr && isDefinition(*symbol) &&
        linksFrom(static_cast<const RecordSymbol*>(symbol)->members, entry.index))
      return true;
  }
  return false;
}

// The entry kind a variable needs in a cleanup list, CLEAN_END for none.
uint16_t cleanupKind(const Symbol& symbol) {
  switch (symbol.kind) {
    case SK_VARIABLE:
      // Numbers need no release; CLEAN_END tells CleanupEntries to write no entry.
      return symbol.dataType == DT_STRING ? CLEAN_STRING : CLEAN_END;
    case SK_ARRAY:
      return CLEAN_ARRAY;
    case SK_RECORD: {
      // A definition describes a type and owns no storage, unlike a variable of that type, which
      // has the same symbol kind.
      if (symbol.IsDefinition()) return CLEAN_END;
      const RecordSymbol* definition = definitionOf(symbol);
      if (definition != nullptr && definition->isClass)
        return symbol.isPointer ? CLEAN_OBJECTPTR : CLEAN_OBJECT;
      // A pointer to a plain record owns a block to release, while a record stored in place gets
      // no entry of its own.
      return symbol.isPointer ? CLEAN_BLOCK : CLEAN_END;
    }
    default:
      return CLEAN_END;
  }
}

// Until this runs, the address of a declared procedure is the head of the chain of operand words
// waiting for it, and 0 means that nothing refers to it. Such uncalled procedures stay
// PROC_DECLARED and get neither a link index nor a record. The state test also makes a second call
// on the same procedure do nothing.
void linkProcedure(Symbol* symbol, uint16_t& next, CodeEmitter& emitter) {
  if (symbol == nullptr || symbol->kind != SK_PROCEDURE) return;
  auto* procedure = static_cast<ProcedureSymbol*>(symbol);
  if (procedure->localProc || procedure->state != PROC_DECLARED || procedure->address == 0) return;
  procedure->state = PROC_EXTERNAL;
  // The chain must be patched before address is overwritten, since address holds its head. The
  // operands receive an odd number made from the index: index 0 is stored as 1, index 3 as 7. The
  // value is never -1, which PatchChain would take as the current code length.
  emitter.PatchChain(procedure->address, int32_t(2 * next + 1));
  procedure->address = next++;
}

// The descriptor records and the names section of one module.
class ModuleDescription {
 public:
  ModuleDescription() : records_(WORK_GRANULARITY), names_(WORK_GRANULARITY) {}

  // False when memory ran out (reported).
  bool Describe(uint16_t codeLength);
  void Name(const char* moduleName);
  // The append calls below ignore their results because a GrowBuffer that failed once refuses
  // later appends and stays failed. One test at the end therefore covers them all; failed_ adds
  // the area symbols that could not be created.
  bool Failed() const { return failed_ || records_.Failed() || names_.Failed(); }

  const GrowBuffer& Records() const { return records_; }
  const GrowBuffer& Names() const { return names_; }

 private:
  // Writes the six head bytes in the order of REC_SERIAL, REC_OWNER, REC_LENGTH and REC_KIND. The
  // appends must keep that order, as readers use the fixed offsets.
  void Head(uint16_t serial, uint16_t owner, uint8_t length, uint8_t kind) {
    records_.AppendWord(serial);
    records_.AppendWord(owner);
    records_.AppendByte(length);
    records_.AppendByte(kind);
  }
  void AreaRecord(uint16_t serial, uint8_t kind, uint16_t field6) {
    Head(serial, 0, REC_AREA_LENGTH, kind);
    records_.AppendWord(field6);
    records_.AppendWord(0);
  }
  // Copies the symbol's description record with owner in bytes 2-3; a
  // class keeps the serial of its base class there.
  void Copy(Symbol& symbol, uint16_t owner) {
    const uint8_t* record = symbol.Describe();
    // The owner is set in a local copy, so the record held by the symbol keeps its own bytes 2-3.
    // The limit on length keeps memcpy inside this array.
    uint8_t copy[DESCRIPTION_CAPACITY];
    uint8_t length =
        record[REC_LENGTH] <= DESCRIPTION_CAPACITY ? record[REC_LENGTH] : DESCRIPTION_CAPACITY;
    std::memcpy(copy, record, length);
    if (copy[REC_KIND] != REC_CLASS) store<uint16_t>(copy + REC_OWNER, owner);
    records_.Append(copy, length);
  }
  void TableRecords(SymbolTable* table, uint16_t owner);
  void ProcedureRecords(SymbolTable* table, uint16_t owner);
  // The 'i' record of a data area: the variables of `table`, and with
  // staticLocals also the STATIC locals of every procedure defined here,
  // which live in the module data too.
  void CleanupList(SymbolTable* table, uint16_t owner, bool staticLocals);
  void CleanupEntries(SymbolTable* table, bool onlyModuleData, uint16_t& count, int16_t& mode);
  void ProcedureStaticEntries(SymbolTable* table, uint16_t& count, int16_t& mode);
  // A compiler-made symbol of globalScope that names an area of the image.
  uint16_t AreaSymbol(const char* name);

  void Names(SymbolTable* table, const char* qualifier);
  void NameEntry(uint16_t serial, const char* name, const char* qualifier);

  GrowBuffer records_;
  GrowBuffer names_;
  bool failed_ = false;
};

// On failure the returned 0 is no usable serial, so Describe must test failed_ before it writes a
// record with it.
uint16_t ModuleDescription::AreaSymbol(const char* name) {
  ConstantSymbol* symbol = ConstantSymbol::Create(Job().globalScope, name);
  if (symbol == nullptr) {
    failed_ = true;
    return 0;
  }
  // Set by hand because this symbol does not go through Copy, and Names skips symbols that are not
  // described.
  symbol->described = 1;
  return symbol->serial;
}

// Writes a definition first and then its members with the definition's serial as owner. A variable
// of a record type is not descended into, so members appear once, under their type. Procedures and
// common zones are passed over here and written by ProcedureRecords and Describe.
void ModuleDescription::TableRecords(SymbolTable* table, uint16_t owner) {
  if (table == nullptr) return;
  for (uint16_t i = 1; i <= table->count; ++i) {
    Symbol* symbol = table->At(i);
    if (symbol == nullptr) continue;
    if (symbol->kind != SK_VARIABLE && symbol->kind != SK_ARRAY && symbol->kind != SK_RECORD)
      continue;
    Copy(*symbol, owner);
    if (isDefinition(*symbol))
      TableRecords(static_cast<RecordSymbol*>(symbol)->members, symbol->serial);
  }
}

void ModuleDescription::ProcedureRecords(SymbolTable* table, uint16_t owner) {
  if (table == nullptr) return;
  for (uint16_t i = 1; i <= table->count; ++i) {
    Symbol* symbol = table->At(i);
    if (symbol == nullptr || symbol->kind != SK_PROCEDURE) continue;
    auto* procedure = static_cast<ProcedureSymbol*>(symbol);
    // Still declared after AssignLinkIndices means never called, so the image needs no trace of
    // it.
    if (procedure->state == PROC_DECLARED) continue;
    Copy(*procedure, owner);
    // An external procedure gets its own record but none for its locals, since their storage is
    // not in this module.
    if (procedure->state != PROC_EXTERNAL) TableRecords(procedure->locals, procedure->serial);
  }
}

// Adds four bytes per entry, address then kind, which is REC_CLEANUP_ENTRY_BYTES. The caller's
// count and mode run on across several calls, so that many tables can feed one list.
void ModuleDescription::CleanupEntries(SymbolTable* table, bool onlyModuleData, uint16_t& count,
                                       int16_t& mode) {
  if (table == nullptr) return;
  for (uint16_t i = 1; i <= table->count; ++i) {
    const Symbol* symbol = table->At(i);
    if (symbol == nullptr) continue;
    // Keeps the STATIC locals and drops locals in other storage, whose addresses do not refer to
    // the module data area.
    if (onlyModuleData && symbol->mode != STORAGE_DATA) continue;
    uint16_t kind = cleanupKind(*symbol);
    if (kind == CLEAN_END) continue;
    records_.AppendWord(symbol->address);
    records_.AppendWord(kind);
    ++count;
    // The record has room for one mode, so the last entry decides it and all entries of a list
    // must share the same addressing mode.
    mode = symbol->mode;
  }
}

void ModuleDescription::ProcedureStaticEntries(SymbolTable* table, uint16_t& count, int16_t& mode) {
  if (table == nullptr) return;
  for (uint16_t i = 1; i <= table->count; ++i) {
    Symbol* symbol = table->At(i);
    if (symbol == nullptr || symbol->kind != SK_PROCEDURE) continue;
    auto* procedure = static_cast<ProcedureSymbol*>(symbol);
    if (isDefinedHere(*procedure)) CleanupEntries(procedure->locals, true, count, mode);
  }
}

// The number of entries is unknown until the tables have been walked, so the fixed part is written
// with zeros and patched afterwards. The length byte stays at 10 whatever follows: a list of 3
// entries takes 10 + 3 * 4 = 22 bytes, and a reader must use the count to step over it. An empty
// list still gets its record, with count and mode 0.
void ModuleDescription::CleanupList(SymbolTable* table, uint16_t owner, bool staticLocals) {
  uint16_t at = records_.Length();
  Head(owner, owner, REC_AREA_LENGTH, REC_CLEANUP);
  records_.AppendWord(0);
  records_.AppendWord(0);
  uint16_t count = 0;
  int16_t mode = 0;
  CleanupEntries(table, false, count, mode);
  if (staticLocals) {
    ProcedureStaticEntries(Job().globalScope, count, mode);
    // STATIC locals of methods are reached through the member tables of the definitions.
    for (uint16_t i = 1; Job().typeTable != nullptr && i <= Job().typeTable->count; ++i) {
      Symbol* symbol = Job().typeTable->At(i);
      if (symbol != nullptr && isDefinition(*symbol))
        ProcedureStaticEntries(static_cast<RecordSymbol*>(symbol)->members, count, mode);
    }
  }
  // If an append failed, the buffer has emptied itself and SetWord writes nothing, so the saved
  // position does no harm.
  records_.SetWord(at + REC_FIELD6, count);
  records_.SetWord(at + REC_FIELD8, uint16_t(mode));
}

// Writes the records in a fixed sequence: module, libraries, types, data area with globals and
// cleanup list, common zones, code area with procedures, end record. Along the way symbols are
// marked as described, which Name relies on, so Describe must run first.
bool ModuleDescription::Describe(uint16_t codeLength) {
  Head(0xFFFF, 0, REC_HEAD_LENGTH, REC_MODULE);
  for (uint16_t i = 1; Job().libraryTable != nullptr && i <= Job().libraryTable->count; ++i) {
    Symbol* entry = Job().libraryTable->At(i);
    if (entry == nullptr || !libraryNeeded(*entry)) continue;
    Head(entry->serial, 0, REC_HEAD_LENGTH, entry->dataType != 0 ? REC_LIBRARY_TYPED : REC_LIBRARY);
    // Library entries get a bare head without Copy, so the mark that lets Names write their name
    // is set here.
    entry->described = 1;
  }
  TableRecords(Job().typeTable, 0);

  uint16_t data = AreaSymbol("DATA@");
  if (failed_) return false;
  AreaRecord(data, REC_DATA, uint16_t(Job().globalScope->dataSize));
  TableRecords(Job().globalScope, data);
  // STATIC locals share the module data area, so they join this list; the zones below pass false
  // to avoid listing them again.
  CleanupList(Job().globalScope, data, true);

  for (uint16_t i = 1; i <= Job().globalScope->count; ++i) {
    Symbol* symbol = Job().globalScope->At(i);
    if (symbol == nullptr || symbol->kind != SK_COMMON) continue;
    auto* zone = static_cast<CommonZone*>(symbol);
    // A zone has owner 0, and its members name the zone's serial as their owner, just as globals
    // name the data area.
    Copy(*zone, 0);
    TableRecords(zone->members, zone->serial);
    CleanupList(zone->members, zone->serial, false);
  }

  // The code area needs its serial before the procedures, whose records carry it as owner. Methods
  // carry it too, instead of the serial of their class.
  uint16_t code = AreaSymbol("CODE@");
  if (failed_) return false;
  AreaRecord(code, REC_CODE, codeLength);
  ProcedureRecords(Job().globalScope, code);
  for (uint16_t i = 1; Job().typeTable != nullptr && i <= Job().typeTable->count; ++i) {
    Symbol* symbol = Job().typeTable->At(i);
    if (symbol != nullptr && isDefinition(*symbol))
      ProcedureRecords(static_cast<RecordSymbol*>(symbol)->members, code);
  }
  Head(0, 0, REC_HEAD_LENGTH, REC_END);
  return !Failed();
}

void ModuleDescription::NameEntry(uint16_t serial, const char* name, const char* qualifier) {
  // snprintf cuts a longer name to IMAGE_NAME_LIMIT characters and keeps its beginning, unlike
  // Name, which keeps the end of the module name.
  char text[IMAGE_NAME_LIMIT + 1];
  if (qualifier != nullptr)
    std::snprintf(text, sizeof text, "%s@%s", name, qualifier);
  else
    std::snprintf(text, sizeof text, "%s", name);
  size_t length = std::strlen(text);
  names_.AppendWord(serial);
  // The length byte counts the NUL. A local "total" qualified by "Sum" becomes "total@Sum", 9
  // characters, stored with length 10.
  names_.AppendByte(uint8_t(length + 1));
  names_.AppendText(text);
}

void ModuleDescription::Names(SymbolTable* table, const char* qualifier) {
  if (table == nullptr) return;
  for (uint16_t i = 1; i <= table->count; ++i) {
    Symbol* symbol = table->At(i);
    // Skipping an undescribed symbol also skips everything below it, so no name is written without
    // a record to match.
    if (symbol == nullptr || !symbol->described) continue;
    // Clearing the mark names each symbol once and leaves the tables ready for another Describe.
    symbol->described = 0;
    const char* name = symbol->kind == SK_PROCEDURE
                           ? static_cast<ProcedureSymbol*>(symbol)->DecoratedName()
                           : symbol->name;
    // Adds the qualifier to symbols of a nested table that live in module data, such as STATIC
    // locals. Two procedures may each have a STATIC of the same name, and the procedure's name
    // tells them apart.
    bool qualified = table->parent != nullptr && symbol->mode == STORAGE_DATA;
    NameEntry(symbol->serial, name, qualified ? qualifier : nullptr);
    switch (symbol->kind) {
      case SK_COMMON:
        Names(static_cast<CommonZone*>(symbol)->members, symbol->name);
        break;
      case SK_RECORD:
        if (symbol->IsDefinition())
          Names(static_cast<RecordSymbol*>(symbol)->members, symbol->name);
        break;
      case SK_PROCEDURE: {
        auto* procedure = static_cast<ProcedureSymbol*>(symbol);
        // Matches ProcedureRecords, which writes no locals for an external procedure.
        if (procedure->state != PROC_EXTERNAL) Names(procedure->locals, symbol->name);
        break;
      }
      default:
        break;
    }
  }
}

void ModuleDescription::Name(const char* moduleName) {
  names_.AppendWord(MODULE_NAME_ID);
  // A name too long for its length byte keeps its end, where the file name is.
  size_t length = std::strlen(moduleName);
  if (length > IMAGE_NAME_LIMIT) {
    moduleName += length - IMAGE_NAME_LIMIT;
    length = IMAGE_NAME_LIMIT;
  }
  names_.AppendByte(uint8_t(length + 1));
  names_.AppendText(moduleName);
  Names(Job().libraryTable, nullptr);
  Names(Job().typeTable, nullptr);
  Names(Job().globalScope, nullptr);
  // A zero word where the next serial would stand ends the section.
  names_.AppendWord(0);
}

// Header, code, pool, records and names as one malloc block of `total` bytes.
unsigned char* JoinBlock(uint32_t total, uint16_t stackSize, CodeEmitter& emitter,
                         const ModuleDescription& description) {
  unsigned char* block = static_cast<unsigned char*>(corekit::heapAlloc(total));
  if (block == nullptr) return nullptr;
  // The order here must match the offsets computed below, because the copy loop places the parts
  // one after another in this order. With 60 bytes of code and 10 of pool, the pool starts 60
  // bytes after the header's end and the records 70 bytes after it.
  const GrowBuffer* parts[] = {&emitter.Code(), &emitter.Pool(), &description.Records(),
                               &description.Names()};
  ModuleHeader header{};
  header.blockMagic = BLOCK_MAGIC;
  header.moduleFlags = emitter.ImageFlags();
  header.blockVersion = BLOCK_VERSION;
  header.totalSize = uint16_t(total);
  header.dataSize = uint16_t(Job().globalScope->dataSize);
  header.stackSize = stackSize;
  header.codeOffset = uint16_t(sizeof(ModuleHeader));
  header.constOffset = uint16_t(header.codeOffset + parts[0]->Length());
  header.descOffset = uint16_t(header.constOffset + parts[1]->Length());
  header.namesOffset = uint16_t(header.descOffset + parts[2]->Length());
  std::memcpy(block, &header, sizeof header);
  uint32_t at = sizeof header;
  for (const GrowBuffer* part : parts) {
    // A buffer without any append has null Data, which must not be passed to memcpy even for zero
    // bytes.
    if (part->Length() != 0) std::memcpy(block + at, part->Data(), part->Length());
    at += part->Length();
  }
  return block;
}

// Per 'P' record in record order: a length byte and its name.
bool BuildProcedureNames(PROGRAMIMAGE& image) {
  // Names are looked up through the finished module view, so image.module must already be set.
  const MODULEVIEW& view = *image.module;
  GrowBuffer names(PROC_NAMES_GRANULARITY);
  unsigned count = 0;
  for (const unsigned char* r = view.findRecord(REC_PROCEDURE); r;
       r = view.findRecord(REC_PROCEDURE, REC_END, ANY_OWNER, r)) {
    const char* name = view.nameOf(recordSerial(r));
    // A nameless procedure still gets an entry, a single zero byte, so that the nth entry keeps
    // belonging to the nth 'P' record.
    if (name == nullptr) name = "";
    size_t length = std::strlen(name);
    // Unlike in the names section, this length leaves out the NUL, and no NUL is stored.
    names.AppendByte(uint8_t(length));
    names.Append(name, uint32_t(length));
    ++count;
  }
  if (names.Failed()) return false;
  // The header has one byte for the count; procNamesSize tells the rest.
  image.header.procCount = uint8_t(count > 0xFF ? 0xFF : count);
  // Must be read before Detach, which empties the buffer.
  image.header.procNamesSize = names.Length();
  corekit::heapFree(image.procNames);
  image.procNames = names.Detach();
  return true;
}

bool CopySourceName(PROGRAMIMAGE& image, const char* sourceName) {
  // Without a name the image keeps the null pointer and zero size it was allocated with.
  if (sourceName == nullptr || sourceName[0] == 0) return true;
  size_t length = std::strlen(sourceName);
  // The size field in the header has 16 bits, so a longer name is cut to fit. The stored size does
  // not count the NUL.
  if (length > 0xFFFF) length = 0xFFFF;
  char* copy = static_cast<char*>(corekit::heapAlloc(length + 1));
  if (copy == nullptr) return false;
  std::memcpy(copy, sourceName, length);
  copy[length] = 0;
  image.sourceName = copy;
  image.header.sourceNameSize = uint16_t(length);
  return true;
}

PROGRAMIMAGE* NewImage(uint16_t imageFlags) {
  // Zeroed memory makes the pointers null, so a half-built image can be destroyed and the first
  // delete of its module does nothing.
  auto* image = static_cast<PROGRAMIMAGE*>(corekit::heapAllocZero(1, sizeof(PROGRAMIMAGE)));
  if (image == nullptr) return nullptr;
  std::memcpy(image->header.magic, IMAGE_MAGIC, sizeof IMAGE_MAGIC);
  image->header.version = IMAGE_VERSION;
  // The charset keeps its low seven bits and leaves the top bit clear: 204 is stored as 76.
  image->header.imageAttr = uint8_t(corekit::systemCharset() & 0x7F);
  if (imageFlags & MODULE_HAS_MAIN) image->header.imageAttr |= IMAGE_ATTR_HAS_MAIN;
  return image;
}

}  // namespace

// Numbers the called but undefined procedures from 0, globals first and then class methods, and
// returns how many were linked. Procedures already external are skipped, so a repeated call over
// unchanged tables returns 0.
uint16_t AssignLinkIndices(CodeEmitter& emitter) {
  uint16_t next = 0;
  for (uint16_t i = 1; Job().globalScope != nullptr && i <= Job().globalScope->count; ++i)
    linkProcedure(Job().globalScope->At(i), next, emitter);
  for (uint16_t i = 1; Job().typeTable != nullptr && i <= Job().typeTable->count; ++i) {
    Symbol* symbol = Job().typeTable->At(i);
    if (symbol == nullptr || !isDefinition(*symbol)) continue;
    auto* definition = static_cast<RecordSymbol*>(symbol);
    if (!definition->isClass || definition->members == nullptr) continue;
    for (uint16_t k = 1; k <= definition->members->count; ++k)
      linkProcedure(definition->members->At(k), next, emitter);
  }
  return next;
}

// Returns null on failure. An image passed in is then unchanged and still belongs to the caller,
// because its old module is replaced after the last step that can fail for it. A fresh image is
// released here on failure and otherwise handed to the caller.
PROGRAMIMAGE* BuildImage(const char* sourceName, uint16_t stackSize, PROGRAMIMAGE* image,
                         CodeEmitter* emitter) {
  if (emitter == nullptr || Job().globalScope == nullptr) return nullptr;
  if (Job().errorCount != 0) return nullptr;
  bool fresh = image == nullptr;
  // A recompiled image keeps the name it was first compiled under.
  const char* moduleName = sourceName != nullptr ? sourceName : "";
  if (!fresh && moduleName[0] == 0 && image->sourceName != nullptr) moduleName = image->sourceName;

  // Must come before Describe, which leaves out procedures that are still only declared. It
  // patches words in place, so the code length stays the same.
  AssignLinkIndices(*emitter);
  ModuleDescription description;
  if (!description.Describe(emitter->CodeLength())) return nullptr;
  description.Name(moduleName);
  if (description.Failed() || emitter->Code().Failed() || emitter->Pool().Failed()) return nullptr;

  // Added in 32 bits because each part has a 16-bit length: 40000 bytes of code and 30000 of pool
  // would wrap to 4464 and pass the size test.
  uint32_t total = uint32_t(sizeof(ModuleHeader)) + emitter->Code().Length() +
                   emitter->Pool().Length() + description.Records().Length() +
                   description.Names().Length();
  if (total > MAX_MODULE_SIZE) {
    ReportCodegenError(nullptr, ERR_PROGRAM_TOO_BIG);
    return nullptr;
  }

  // Each step yields null when the one before it failed, so a single branch can clean up. The
  // nothrow form of new is needed for that, as a thrown exception would skip the release of block
  // and image.
  PROGRAMIMAGE* built = fresh ? NewImage(emitter->ImageFlags()) : image;
  unsigned char* block = built ? JoinBlock(total, stackSize, *emitter, description) : nullptr;
  MODULEVIEW* view = block ? new (std::nothrow) MODULEVIEW(block, total) : nullptr;
  if (view == nullptr) {
    corekit::heapFree(block);
    if (fresh) corekit::heapFree(built);
    ReportCodegenError(nullptr, ERR_OUT_OF_MEMORY);
    return nullptr;
  }
  // The old view is dropped once its replacement exists.
  delete built->module;
  built->module = view;
  if (!fresh) return built;

  uint16_t tokensSize = 0;
  // Takes the recording over from the token source; from here on the image holds it, so later
  // failures go through destroyProgramImage instead of a plain heapFree.
  built->tokens = DetachTokenRecording(Job().tokenSource, tokensSize);
  built->header.tokensSize = built->tokens != nullptr ? tokensSize : 0;
  if (!CopySourceName(*built, sourceName)) {
    destroyProgramImage(built);
    ReportCodegenError(nullptr, ERR_OUT_OF_MEMORY);
    return nullptr;
  }
  if (!BuildProcedureNames(*built)) {  // ERR_PROGRAM_TOO_BIG reported by the buffer
    destroyProgramImage(built);
    return nullptr;
  }
  return built;
}

}  // namespace mirel
