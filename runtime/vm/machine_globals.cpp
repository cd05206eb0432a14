// The machine globals shared by all machines, and the static error setters.
#include <cstdio>
#include <cstring>

#include "runtime/vm/vm.h"

extern "C" {
// Holds the shared state through which an instruction gets its operand and reports failure: TOP
// gives the operand's type, the POPND pointers its place, and NERROR or ERRCODE takes the error
// code.
VM* CPU = nullptr;
VM* THISVM = nullptr;
DATATYPE TOP = DT_DOUBLE;
int16_t NERROR = 0;
int16_t ERRCODE = 0;
char ERRTEXT[80] = "";
int16_t FIXLEN = 0;
const char* PLASTFUNC = "";
uint8_t BTOS = 0;
mirel::i16u* POPNDINT = nullptr;
mirel::i32u* POPNDLNG = nullptr;
mirel::f64u* POPNDDBL = nullptr;
unsigned char* POPNDCHAR = nullptr;
MRSTRING* POPNDSTR = nullptr;
corekit::FarPtr POPNDFAR = 0;
uint32_t POPNDSIZE = 0;

short MRRUN_STACKSPACE(short size) { return mirel::stackSpace(size); }
}

void VM::SETERROR(short code) { ERRCODE = code; }

namespace {
// A number the error text is to show, written out only when the text is read:
// a host call names its command for the error it may raise, and most raise none.
int g_pendingErrNumber = -1;
}  // namespace

void VM::SETERRNUMBER(int number) { g_pendingErrNumber = number; }

void VM::SETERRTEXT(const char* text) {
  g_pendingErrNumber = -1;
  if (!text) text = "";
  size_t n = std::strlen(text);
  if (n > 79) n = 79;
  std::memcpy(ERRTEXT, text, n);
  ERRTEXT[n] = 0;
}

char* VM::GETERRTEXT() {
  if (g_pendingErrNumber >= 0) {
    std::snprintf(ERRTEXT, sizeof ERRTEXT, "%i", g_pendingErrNumber);
    g_pendingErrNumber = -1;
  }
  return ERRTEXT;
}
const char* VM::GETFUNCTIONNAME() { return PLASTFUNC; }
short VM::STACKSPACE(short size) { return mirel::stackSpace(size); }
