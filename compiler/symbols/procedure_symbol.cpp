// Procedure symbols: creation, description record, decorated name,
// parameter bytes and the chain of calls that waits for the entry.
#include <cstdlib>
#include <cstring>
#include <new>

#include "common/decorated_name.h"
#include "common/memory_access.h"
#include "common/record_layout.h"
#include "compiler/codegen/code_emitter.h"
#include "compiler/codegen/codegen_report.h"
#include "compiler/driver/compile_job.h"
#include "compiler/symbols/symbol.h"
#include "compiler/symbols/symbol_letters.h"
#include "compiler/symbols/symbol_table.h"
#include "platform/heap_memory.h"

namespace mirel {

namespace {

// Decorated names are built in the job's buffer: class$name#conv result params, cut at the end.

// Letter of a parameter in a decorated name; 0 for kinds that have none.
char parameterLetter(const Symbol& parameter) {
  switch (parameter.kind) {
    case SK_VARIABLE:
    case SK_PROCEDURE:
      return typeLetter(parameter.dataType);
    case SK_ARRAY:
      return 'A';
    case SK_RECORD:
      return 'R';
    default:
      return 0;
  }
}

}  // namespace

ProcedureSymbol* ProcedureSymbol::Create(SymbolTable* owner, const char* text, int16_t resultType) {
  ProcedureSymbol* procedure =
      new (std::nothrow) ProcedureSymbol(owner, text, resultType, SK_PROCEDURE, 0);
  if (procedure == nullptr) return static_cast<ProcedureSymbol*>(Enter(nullptr, owner, false));
  // The common part turns type 8 into the DEFtype; a SUB keeps "no result".
  procedure->dataType = resultType;
  procedure->typeFixed = 1;
  procedure->state = PROC_DECLARED;
  SymbolTable* scope =
      Job().globalScope != nullptr ? Job().globalScope : (owner ? owner->Root() : nullptr);
  procedure->locals = SymbolTable::Create(scope, 8);
  if (procedure->locals == nullptr) {
    delete procedure;
    return static_cast<ProcedureSymbol*>(Enter(nullptr, owner, false));
  }
  if (Enter(procedure, owner, false) == nullptr) return nullptr;
  procedure->address = 0;
  return procedure;
}

ProcedureSymbol::~ProcedureSymbol() {
  delete locals;
  corekit::heapFree(workMethods);
  corekit::heapFree(workMethodMembers);
  corekit::heapFree(workObjects);
}

bool ProcedureSymbol::EnsureWorkLists() {
  if (workMethods != nullptr) return true;
  size_t bytes = sizeof(Symbol*) * WORK_LIST_CAPACITY;
  Symbol** methods = static_cast<Symbol**>(corekit::heapAllocZero(1, bytes));
  Symbol** members = static_cast<Symbol**>(corekit::heapAllocZero(1, bytes));
  Symbol** objects = static_cast<Symbol**>(corekit::heapAllocZero(1, bytes));
  if (methods == nullptr || members == nullptr || objects == nullptr) {
    corekit::heapFree(methods);
    corekit::heapFree(members);
    corekit::heapFree(objects);
    ReportCodegenError(nullptr, ERR_OUT_OF_MEMORY);
    return false;
  }
  workMethods = methods;
  workMethodMembers = members;
  workObjects = objects;
  return true;
}

Symbol* ProcedureSymbol::Param(uint16_t i) const {
  if (i < 1 || i > paramCount || locals == nullptr) return nullptr;
  return locals->At(i);
}

uint16_t ProcedureSymbol::ParamBytes(uint16_t first, uint16_t last) const {
  if (first < 1) first = 1;
  if (last > paramCount || first > last) return 0;
  if (callConv == CK_BASIC) return uint16_t(4 * (last - first + 1));
  uint32_t bytes = 0;
  for (uint16_t i = first; i <= last; ++i) {
    const Symbol* parameter = Param(i);
    if (parameter == nullptr) continue;
    // A value lies on the machine stack in its stack space, as the run
    // time lays it out.
    bytes += parameter->byVal ? uint16_t(StackSpace(int16_t(parameter->size))) : 4;
  }
  return uint16_t(bytes);
}

const char* ProcedureSymbol::DecoratedName() const {
  char* decorated = Job().decoratedName;
  constexpr size_t capacity = sizeof Job().decoratedName - 1;
  size_t length = 0;
  auto put = [&](const char* text, size_t n) {
    if (n > capacity - length) n = capacity - length;
    std::memcpy(decorated + length, text, n);
    length += n;
  };
  auto putChar = [&](char c) {
    if (length < capacity) decorated[length++] = c;
  };
  if (container != nullptr && container->name != nullptr) {
    put(container->name, container->nameLength);
    putChar('$');
  }
  put(name, nameLength);
  if (std::memchr(name, '#', nameLength) == nullptr && !localProc) {
    putChar('#');
    putChar(CALLKIND_LETTERS[callConv & 3]);
    putChar(typeLetter(dataType));
    // A procedure of an external library is called with the argument block
    // its letters describe: I, L and D are values of 2, 4 and 8 bytes, so a
    // number passed by reference (a 4-byte far address) is written in lower
    // case: i, l, d.
    bool native = library != 0 && (callConv == CK_CDECL || callConv == CK_PASCAL);
    for (uint16_t i = 1; i <= paramCount; ++i) {
      const Symbol* parameter = Param(i);
      char letter = parameter != nullptr ? parameterLetter(*parameter) : 0;
      if (native && !parameter->byVal && (letter == 'I' || letter == 'L' || letter == 'D'))
        letter = char(letter - 'A' + 'a');
      if (letter != 0) putChar(letter);
    }
  }
  decorated[length] = '\0';
  return decorated;
}

const uint8_t* ProcedureSymbol::Describe() {
  uint8_t* record = describeBuffer;
  std::memset(record, 0, DESCRIPTION_CAPACITY);
  uint8_t letter = localProc                ? REC_LOCAL_PROCEDURE
                   : state == PROC_EXTERNAL ? REC_EXTERNAL
                                            : REC_PROCEDURE;
  store<uint16_t>(record + REC_SERIAL, serial);
  record[REC_LENGTH] = REC_PROCEDURE_LENGTH;
  record[REC_KIND] = letter;
  store<uint16_t>(record + REC_PROC_PARAM_BYTES, ParamBytes());
  store<uint16_t>(record + REC_PROC_ADDRESS, address);
  store<uint16_t>(record + REC_PROC_CLASS, container != nullptr ? container->serial : 0);
  record[REC_PROC_RESULT] = isPointer ? RECORD_POINTER_TYPE : uint8_t(dataType);
  record[REC_PROC_ACCESS] = accessLetter(access);
  const Symbol* entry =
      library != 0 && Job().libraryTable != nullptr ? Job().libraryTable->At(library) : nullptr;
  store<uint16_t>(record + REC_PROC_LIBRARY, entry != nullptr ? entry->serial : 0);
  store<uint16_t>(record + REC_PROC_DECL, uint16_t(declNumber));
  record[REC_PROC_SLOT] = uint8_t(slot);
  record[REC_PROC_CALLCONV] = uint8_t(callConv);
  described = 1;
  return record;
}

uint16_t ProcedureSymbol::CallTarget(CodeEmitter& emitter) {
  if (state == PROC_DEFINED) return address;
  return emitter.LinkOperand(address);
}

void ProcedureSymbol::DefineEntry(CodeEmitter& emitter) {
  if (state != PROC_DEFINED) emitter.PatchChain(address, -1);
  address = emitter.CodeLength();
  state = PROC_DEFINED;
  RecordSymbolEvent(SymbolEventKind::DEFINED, this);
}

}  // namespace mirel
