#include "runtime/library/error_entries.h"

#include "runtime/library/entry_arguments.h"
#include "runtime/vm/vm.h"

namespace mirel::library {

void ERR(unsigned char*, unsigned char* result) {
  storeResultDouble(result, THISVM ? THISVM->GETERR() : 0);
}

void ERL(unsigned char*, unsigned char* result) {
  storeResultDouble(result, THISVM ? THISVM->GETERL() : 0);
}

// Any code, unchecked: ERR_STOP stops the program, fatal codes end it.
void ERROR(unsigned char* arguments, unsigned char*) {
  int16_t code = 0;
  if (argumentInt(arguments, 0, code)) VM::SETERROR(code);
}

}  // namespace mirel::library
