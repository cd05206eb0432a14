/*
 * Creates symbols, gives them storage and writes their description records. A Create builds the
 * object, fills in what its kind needs and hands it to Enter, which takes address and mode from
 * the counters of the owner table, inserts the symbol and announces it. Enter also takes over
 * ownership: when it returns null the symbol is already gone, so fields may be set afterwards only
 * on success. The Describe functions share one buffer per job, so a record must be used or copied
 * before the next one is made.
 */
#include "compiler/symbols/symbol.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "common/memory_access.h"
#include "common/record_layout.h"
#include "compiler/codegen/codegen_report.h"
#include "compiler/driver/compile_job.h"
#include "compiler/symbols/symbol_letters.h"
#include "compiler/symbols/symbol_record.h"
#include "compiler/symbols/symbol_table.h"
#include "platform/heap_memory.h"

namespace mirel {

Symbol::JobDescribeBuffer::operator uint8_t*() const { return Job().describeBuffer; }

namespace {

// The caller owns the copy and releases it with heapFree; null means that memory ran out.
char* copyText(const char* text, size_t length) {
  char* copy = static_cast<char*>(corekit::heapAlloc(length + 1));
  if (copy == nullptr) return nullptr;
  std::memcpy(copy, text, length);
  copy[length] = '\0';
  return copy;
}

// 0 marks "no symbol" in the records and ends the names section, and 0xFFFF
// is the module's own name: a wrapped counter skips both.
uint16_t nextSerial() {
  // With the counter at 0xFFFE, the increment gives 0xFFFF, so serial 1 is handed out and the next
  // call returns 2.
  uint16_t serial = ++Memory().serialCounter;
  if (serial == 0xFFFF || serial == 0) {
    Memory().serialCounter = 1;
    serial = 1;
  }
  return serial;
}

uint16_t serialOf(const Symbol* symbol) { return symbol != nullptr ? symbol->serial : 0; }

void putHead(uint8_t* record, uint16_t serial, uint16_t other, uint8_t length, uint8_t letter) {
  store<uint16_t>(record + REC_SERIAL, serial);
  store<uint16_t>(record + REC_OWNER, other);
  record[REC_LENGTH] = length;
  record[REC_KIND] = letter;
}

}  // namespace

// ---- common part ----------------------------------------------------------

Symbol::Symbol(SymbolTable* owner, const char* text, int16_t type, int16_t symbolKind,
               uint16_t bytes) {
  if (text == nullptr) text = "";
  if (text[0] == '@' && symbolKind != SK_PROCEDURE) {
    // A compiler temporary, made unique by the table's next slot number.
    char unique[64];
    // With "@T" and 4 symbols in the table the name becomes "@T00005". Cutting the prefix at 50
    // characters leaves room for a ten-digit number and the terminator, so n is the true length.
    int n = std::snprintf(unique, sizeof unique, "%.50s%05u", text,
                          unsigned(owner != nullptr ? owner->count + 1 : 1));
    name = copyText(unique, size_t(n));
    nameLength = uint16_t(n);
  } else if (Job().borrowNames) {
    // Only the pointer is kept, so text must live as long as the symbol uses it; nameBorrowed
    // stops the destructor and Rename from freeing it.
    name = text;
    nameBorrowed = 1;
    nameLength = uint16_t(std::strlen(text));
  } else {
    size_t length = std::strlen(text);
    // The cut keeps nameLength, which has 16 bits, equal to the length of the copy.
    if (length > 0xFFFF) length = 0xFFFF;
    name = copyText(text, length);
    nameLength = uint16_t(length);
  }
  // The lookup uses the first character of the text: a name starting with anything but A to Z,
  // such as '@', gets DOUBLE.
  if (type == DT_VOID) type = SymbolTable::DefType(text[0]);
  if (bytes == 0 && (symbolKind == SK_VARIABLE || symbolKind == SK_ARRAY)) {
    bytes = SymbolTable::StorageSize(type);
  }
  dataType = type;
  kind = symbolKind;
  size = bytes;
  serial = nextSerial();
  // An array occupies only its cell here, whatever its element type. A constant gets size 0, so
  // Enter moves no storage counter for it.
  if (kind == SK_ARRAY) size = 4;
  if (kind == SK_CONSTANT) size = 0;
}

Symbol* Symbol::Enter(Symbol* symbol, SymbolTable* owner, bool isStatic) {
  if (symbol == nullptr) {
    ReportCodegenError(nullptr, ERR_OUT_OF_MEMORY);
    return nullptr;
  }
  // The symbol is in no table yet, so the delete only frees its own parts. A missing owner is
  // reported in the same way as a failed name copy.
  if (!symbol->NameOk() || owner == nullptr) {
    delete symbol;
    ReportCodegenError(nullptr, ERR_OUT_OF_MEMORY);
    return nullptr;
  }
  // Static symbols draw on the root table's counter even when they are inserted into a procedure's
  // table.
  if (isStatic || owner->staticLocals) {
    SymbolTable* root = owner->Root();
    symbol->address = uint16_t(root->dataSize);
    symbol->mode = root->storageMode;
    // dataSize is signed but read as 16 unsigned bits, so data may grow past 32767. At 65530, a
    // size of 4 ends at 65534 and passes, while a size of 8 gives 65538 and is reported.
    if (uint32_t(uint16_t(root->dataSize)) + symbol->size > 0xFFFF) {
      ReportCodegenError(nullptr, ERR_PROGRAM_TOO_BIG);
    }
    root->dataSize = int16_t(uint16_t(root->dataSize) + symbol->size);
  } else if (owner->parent == nullptr || symbol->kind == SK_CONSTANT) {
    symbol->address = uint16_t(owner->dataSize);
    symbol->mode = owner->storageMode;
    if (uint32_t(uint16_t(owner->dataSize)) + symbol->size > 0xFFFF) {
      ReportCodegenError(nullptr, ERR_PROGRAM_TOO_BIG);
    }
    owner->dataSize = int16_t(uint16_t(owner->dataSize) + symbol->size);
  } else {
    // A frame is addressed with signed 16-bit offsets below the frame pointer.
    if (int32_t(owner->dataSize) - symbol->size < INT16_MIN) {
      ReportCodegenError(nullptr, ERR_PROGRAM_TOO_BIG);
    }
    // Locals grow downwards and the address is the lowest byte: from 0, a size of 8 gives -8
    // (0xFFF8), and a following size of 4 gives -12 (0xFFF4).
    if (symbol->size != 0) owner->dataSize = int16_t(owner->dataSize - symbol->size);
    symbol->address = uint16_t(owner->dataSize);
    symbol->mode = STORAGE_FRAME;
  }
  if (!owner->Insert(symbol)) {
    delete symbol;
    return nullptr;
  }
  // Sent only after storage and insertion are settled, so the callback sees a symbol with its
  // address and mode assigned by Enter.
  RecordSymbolEvent(SymbolEventKind::DECLARED, symbol);
  return symbol;
}

Symbol* Symbol::CreateVariable(SymbolTable* owner, const char* text, int16_t type, uint16_t bytes,
                               bool isStatic) {
  return Enter(new (std::nothrow) Symbol(owner, text, type, SK_VARIABLE, bytes), owner, isStatic);
}

Symbol* Symbol::CreateLibraryEntry(SymbolTable* owner, const char* text, int16_t type) {
  return CreateVariable(owner, text, type, 0, false);
}

Symbol::~Symbol() {
  // The table is left while the name is still valid. Destructors of derived classes have already
  // run, so only the common part remains at this point.
  if (table != nullptr) table->Remove(this);
  if (!nameBorrowed) corekit::heapFree(const_cast<char*>(name));
}

void Symbol::Rename(const char* text) {
  if (text == nullptr) text = "";
  size_t length = std::strlen(text);
  if (length > 0xFFFF) length = 0xFFFF;
  // Copying before freeing lets text point into the present name, and keeps that name in place
  // when memory runs out.
  char* copy = copyText(text, length);
  if (copy == nullptr) {
    ReportCodegenError(nullptr, ERR_OUT_OF_MEMORY);
    return;
  }
  if (!nameBorrowed) corekit::heapFree(const_cast<char*>(name));
  name = copy;
  nameLength = uint16_t(length);
  nameBorrowed = 0;
  // The table is told last, when name and nameLength already agree.
  if (table != nullptr) table->NameChanged(this);
}

void Symbol::SetTypeDef(Symbol* definition) {
  if (firstTypeDef == nullptr) firstTypeDef = definition;
  typeDef = definition;
}

void Symbol::DescribeVariable(uint8_t* record, uint8_t length, uint8_t letter) const {
  // Clearing the full capacity keeps bytes of a longer, earlier record out of fields that this one
  // does not set.
  std::memset(record, 0, DESCRIPTION_CAPACITY);
  putHead(record, serial, serialOf(container), length, letter);
  store<uint16_t>(record + REC_VAR_SIZE, size);
  store<uint16_t>(record + REC_VAR_ADDRESS, address);
  store<uint16_t>(record + REC_VAR_TYPEDEF, serialOf(typeDef));
  record[REC_VAR_TYPE] = isPointer ? RECORD_POINTER_TYPE : uint8_t(dataType);
  record[REC_VAR_ACCESS] = accessLetter(access);
}

const uint8_t* Symbol::Describe() {
  DescribeVariable(describeBuffer, REC_VARIABLE_LENGTH, REC_VARIABLE);
  described = 1;
  return describeBuffer;
}

// ---- constants and labels -------------------------------------------------

ConstantSymbol* ConstantSymbol::Create(SymbolTable* owner, const char* text) {
  ConstantSymbol* symbol =
      new (std::nothrow) ConstantSymbol(owner, text, DT_DOUBLE, SK_CONSTANT, 0);
  // Set before Enter, so that the DECLARED event already shows it.
  if (symbol != nullptr) symbol->visibility = VISIBLE_EVERYWHERE;
  return static_cast<ConstantSymbol*>(Enter(symbol, owner, false));
}

ConstantSymbol::~ConstantSymbol() { corekit::heapFree(text); }

bool ConstantSymbol::SetText(const char* newText) {
  char* copy = nullptr;
  if (newText != nullptr) {
    // The old text is freed only after the copy succeeded: a failure leaves it unchanged, and
    // newText may be the present text itself.
    copy = copyText(newText, std::strlen(newText));
    if (copy == nullptr) {
      ReportCodegenError(nullptr, ERR_OUT_OF_MEMORY);
      return false;
    }
  }
  corekit::heapFree(text);
  text = copy;
  return true;
}

// ---- records, definitions, arrays -----------------------------------------

RecordSymbol* RecordSymbol::CreateVariable(SymbolTable* owner, const char* text, Symbol* definition,
                                           uint16_t bytes, bool isStatic) {
  RecordSymbol* symbol = new (std::nothrow) RecordSymbol(owner, text, DT_POINTER, SK_RECORD, bytes);
  if (symbol != nullptr) {
    symbol->SetTypeDef(definition);
    // The size must be known before Enter, which reserves that many bytes; the constructor does
    // not fill it in for records.
    if (symbol->size == 0 && definition != nullptr) symbol->size = definition->size;
  }
  return static_cast<RecordSymbol*>(Enter(symbol, owner, isStatic));
}

RecordSymbol* RecordSymbol::CreateDefinition(SymbolTable* owner, const char* text,
                                             SymbolTable* sharedTable) {
  RecordSymbol* symbol = new (std::nothrow) RecordSymbol(owner, text, DT_POINTER, SK_RECORD, 0);
  if (symbol == nullptr) return static_cast<RecordSymbol*>(Enter(nullptr, owner, false));
  // Both pointers to itself are what IsDefinition tests; they are set directly, before any other
  // definition can become the first.
  symbol->typeDef = symbol;
  symbol->firstTypeDef = symbol;
  if (sharedTable != nullptr) {
    symbol->members = sharedTable;
    symbol->sharedMembers = 1;
  } else {
    // Without a parent, the table makes Enter give members offsets that grow upwards instead of
    // frame offsets.
    symbol->members = SymbolTable::Create(nullptr, 32);
    if (symbol->members == nullptr) {
      delete symbol;
      return static_cast<RecordSymbol*>(Enter(nullptr, owner, false));
    }
  }
  return static_cast<RecordSymbol*>(Enter(symbol, owner, false));
}

RecordSymbol::~RecordSymbol() {
  if (!sharedMembers) delete members;
}

const uint8_t* RecordSymbol::Describe() {
  if (!IsDefinition()) return Symbol::Describe();
  std::memset(describeBuffer, 0, DESCRIPTION_CAPACITY);
  // For a definition the owner field holds the serial of the base class, or 0, where a variable's
  // record holds its container.
  putHead(describeBuffer, serial, serialOf(baseClass), REC_DEFINITION_LENGTH,
          isClass ? REC_CLASS : REC_TYPE);
  store<uint16_t>(describeBuffer + REC_VAR_SIZE, size);
  described = 1;
  return describeBuffer;
}

ArraySymbol* ArraySymbol::Create(SymbolTable* owner, const char* text, int16_t type,
                                 bool isStatic) {
  return static_cast<ArraySymbol*>(
      Enter(new (std::nothrow) ArraySymbol(owner, text, type, SK_ARRAY, 4), owner, isStatic));
}

const uint8_t* ArraySymbol::Describe() {
  DescribeVariable(describeBuffer, REC_ARRAY_LENGTH, REC_ARRAY);
  // These stores must follow DescribeVariable, which clears the record and writes the symbol's own
  // size.
  store<uint16_t>(describeBuffer + REC_VAR_SIZE, 4);  // the array cell
  store<uint16_t>(describeBuffer + REC_ARRAY_DIMS, dimensions);
  described = 1;
  return describeBuffer;
}

// ---- COMMON zones ---------------------------------------------------------

CommonZone* CommonZone::Create(SymbolTable* owner, const char* text) {
  CommonZone* zone = new (std::nothrow) CommonZone(owner, text, DT_VOID, SK_COMMON, 0);
  if (zone == nullptr || owner == nullptr)
    return static_cast<CommonZone*>(Enter(zone, owner, false));
  // The constructor replaced DT_VOID with the DEFtype of the first letter, so it is put back.
  zone->dataType = DT_VOID;
  zone->members = SymbolTable::Create(nullptr, 32);
  if (zone->members == nullptr) {
    delete zone;
    return static_cast<CommonZone*>(Enter(nullptr, owner, false));
  }
  uint16_t number = ++owner->zoneCount;
  // Enter copies a table's storageMode into the symbols it places there: members of the second
  // zone get mode 2, with offsets counted within that zone.
  zone->members->storageMode = int16_t(number);
  if (Enter(zone, owner, false) == nullptr) return nullptr;
  // Enter has just written the owner's data offset and mode into these fields, so the zone number
  // can only be stored after it.
  zone->address = number;
  zone->mode = int16_t(number);
  return zone;
}

CommonZone::~CommonZone() { delete members; }

const uint8_t* CommonZone::Describe() {
  std::memset(describeBuffer, 0, DESCRIPTION_CAPACITY);
  putHead(describeBuffer, serial, 0, REC_AREA_LENGTH, REC_ZONE);
  // The zone's size is the data counter of its member table, so it covers the members entered up
  // to this call.
  store<uint16_t>(describeBuffer + REC_ZONE_SIZE,
                  uint16_t(members != nullptr ? members->dataSize : 0));
  store<uint16_t>(describeBuffer + REC_ZONE_NUMBER, address);
  described = 1;
  return describeBuffer;
}

}  // namespace mirel
