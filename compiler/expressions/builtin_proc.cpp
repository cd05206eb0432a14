// Procedure symbols made from the entries of BuiltinTable and of the host
// command table.
#include <cstdio>

#include "common/datatype.h"
#include "compiler/driver/compile_job.h"
#include "compiler/expressions/builtin_table.h"
#include "compiler/expressions/call_compiler.h"
#include "compiler/symbols/symbol.h"
#include "compiler/symbols/symbol_table.h"
#include "compiler/vocabulary/builtin_lookup.h"
#include "compiler/vocabulary/proc_entry.h"

namespace mirel {

namespace {

// Indexed directly by the type code that ScalarType returns, so the order must follow the DT_
// values up to DT_FIXSTRING.
constexpr uint16_t DECLARED_SIZES[] = {2, 4, 4, 8, 4, 4};

// The scalar type (DT_INTEGER .. DT_FIXSTRING) a parameter letter names, or -1.
int ScalarType(char letter) {
  for (int type = DT_INTEGER; type <= DT_FIXSTRING; ++type)
    if (TYPE_LETTERS[type] == letter) return type;
  return -1;
}

// 'A' is tested before the scalar letters; a letter that names no scalar type ends as a 4-byte
// record variable.
Symbol* MakeParameter(SymbolTable* locals, const char* name, char letter) {
  if (letter == 'A') return ArraySymbol::Create(locals, name, DT_REFERENCE);
  int type = ScalarType(letter);
  if (type < 0) return RecordSymbol::CreateVariable(locals, name, nullptr, 4);
  return Symbol::CreateVariable(locals, name, int16_t(type), DECLARED_SIZES[type]);
}

}  // namespace

Symbol* MakeBuiltinProc(const ProcEntry& entry, SymbolTable& table) {
  // The caller's setting is put back before the null check, so a failed Create leaves it unchanged
  // too.
  bool borrowed = Job().borrowNames;
  Job().borrowNames = true;
  ProcedureSymbol* proc = ProcedureSymbol::Create(&table, entry.name, entry.resultType);
  Job().borrowNames = borrowed;
  if (proc == nullptr) return nullptr;
  // A nonzero number marks a host command; the call compiler treats only CK_BUILTIN with
  // declNumber 0 as a run-time function.
  if (entry.commandNumber != 0) {
    proc->declNumber = int16_t(entry.commandNumber);
    proc->callConv = CK_CDECL;
  } else {
    proc->callConv = CK_BUILTIN;
  }
  // Parameter names are copies: the table's letters are not names.
  Job().borrowNames = false;
  bool optional = false;
  int16_t count = 0;
  for (const char* letter = entry.signature; letter != nullptr && *letter != '\0'; ++letter) {
    // The '.' makes no parameter itself but turns all later ones optional: two letters, '.', one
    // letter give PAR1 and PAR2 required, PAR3 optional.
    if (*letter == '.') {
      optional = true;
      continue;
    }
    char name[16];
    std::snprintf(name, sizeof name, "PAR%d", count + 1);
    Symbol* parameter = MakeParameter(proc->locals, name, *letter);
    // When memory runs out the procedure is still returned, with paramCount covering just the
    // parameters made so far.
    if (parameter == nullptr) break;
    parameter->typeFixed = 1;
    parameter->mode = STORAGE_BYREF;
    // Each argument takes a 4-byte address: PAR1 at 0, PAR2 at 4, PAR3 at 8.
    parameter->address = uint16_t(4 * count);
    parameter->optionalParam = optional;
    parameter->byVal = 0;
    ++count;
  }
  Job().borrowNames = borrowed;
  proc->paramCount = count;
  proc->typeFixed = 1;
  return proc;
}

void InstallBuiltinLookup() {
  // The lookup gets its table and its symbol maker before the symbol tables can call it.
  SetBuiltinProcedures(BuiltinTable, MakeBuiltinProc);
  SymbolTable::SetBuiltinLookup(LookupBuiltinName);
}

}  // namespace mirel
