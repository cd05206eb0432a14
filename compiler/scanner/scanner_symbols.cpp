/*
 * Answers the scanner's questions about names from the symbol tables that Job() holds, and enters
 * the constants and libraries it meets. Each function first checks that the tables it uses exist,
 * and otherwise returns false or does nothing. What DefineConstant stores is what FindConstant
 * later hands out, and the text handed out is still the symbol's own pointer.
 */
#include "compiler/scanner/scanner_symbols.h"

#include "compiler/driver/compile_job.h"
#include "compiler/input/token_source.h"
#include "compiler/symbols/symbol.h"
#include "compiler/symbols/symbol_table.h"

namespace mirel {

bool IsKnownProcedure(const char* name) {
  return Job().globalScope != nullptr &&
         Job().globalScope->Find(name, DT_VOID, SK_PROCEDURE) != nullptr;
}

bool FindConstant(const char* name, ConstantValue& found) {
  if (Job().currentScope == nullptr) return false;
  auto* constant =
      static_cast<ConstantSymbol*>(Job().currentScope->Find(name, DT_VOID, SK_CONSTANT));
  if (constant == nullptr) return false;
  // Either the text or the type marks a string, so found.text can be null although isString is
  // true.
  found.isString = constant->text != nullptr || constant->dataType == DT_STRING ||
                   constant->dataType == DT_FIXSTRING;
  found.type = constant->dataType;
  found.value = constant->value;
  found.text = constant->text;
  return true;
}

void DefineConstant(const char* name, double value, int16_t type, const char* text,
                    TokenSource& reporter) {
  if (Job().globalScope == nullptr || Job().currentScope == nullptr) return;
  auto* constant =
      static_cast<ConstantSymbol*>(Job().globalScope->Find(name, DT_VOID, SK_CONSTANT));
  if (constant != nullptr && constant->nameBorrowed) {
    // A host constant the lookup just brought in: the program's own
    // definition replaces it without a redefinition warning.
    constant->Rename(name);
  } else if (constant != nullptr) {
    // The warning does not stop the redefinition: the symbol is kept and takes the new value
    // below.
    reporter.SetErrorText(name);
    reporter.ReportError(WARN_CONSTANT_REDEFINED);
  } else {
    constant = ConstantSymbol::Create(Job().currentScope, name);
    if (constant == nullptr) return;  // ERR_OUT_OF_MEMORY reported
  }
  if (text == nullptr) {
    // Old text must go, since FindConstant takes a constant with text for a string whatever its
    // type.
    constant->SetText(nullptr);
    constant->value = value;
    constant->dataType = type;
  } else {
    constant->value = 0.0;
    if (!constant->SetText(text)) return;
    constant->dataType = DT_FIXSTRING;
  }
}

void RegisterLibrary(const char* name) {
  if (Job().libraryTable == nullptr) return;
  Symbol* entry = Job().libraryTable->FindAny(name);
  if (entry == nullptr) entry = Symbol::CreateLibraryEntry(Job().libraryTable, name, 0);
  if (entry == nullptr) return;
  entry->namedByLibrary = 1;
  // Set for a known module too, so naming an earlier library again switches back to it.
  Job().libraryTable->current = entry->index;
}

}  // namespace mirel
