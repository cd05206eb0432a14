// The DEFtype table (it outlives a job, see CompilerMemory) and the storage
// sizes of the data types.
#include "compiler/driver/compile_job.h"
#include "compiler/symbols/symbol_table.h"

namespace mirel {

namespace {

// Bytes of storage per DATATYPE 0..8; 0 means the declaration gives it.
constexpr uint16_t STORAGE_SIZES[9] = {2, 4, 0, 8, 6, 0, 4, 4, 4};

int letterIndex(char letter) { return letter >= 'A' && letter <= 'Z' ? letter - 'A' : -1; }

}  // namespace

void SymbolTable::SetDefType(int16_t type, char first, char last) {
  int from = letterIndex(first);
  int to = last == 0 ? from : letterIndex(last);
  if (from < 0 || to < 0) return;
  for (int i = from; i <= to; ++i) Memory().defTypes[i] = type;
}

int16_t SymbolTable::DefType(char letter) {
  int i = letterIndex(letter);
  return i < 0 ? int16_t(DT_DOUBLE) : Memory().defTypes[i];
}

void SymbolTable::ResetDefTypes() {
  for (int16_t& type : Memory().defTypes) type = DT_DOUBLE;
}

uint16_t SymbolTable::StorageSize(int16_t type) {
  return type >= 0 && type <= 8 ? STORAGE_SIZES[type] : 0;
}

}  // namespace mirel
