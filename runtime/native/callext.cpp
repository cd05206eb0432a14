// VM::CALLEXT: the host calls a native function by its decorated name, with
// the machine standing as THISVM so that code called back reaches it.
#include "common/error_codes.h"
#include "runtime/native/native_call.h"
#include "runtime/vm/handlers.h"

using namespace mirel;

void VM::CALLEXT(const char* decoratedName, void* function, const void* arguments) {
  VM* saved = THISVM;
  THISVM = this;
  PLASTFUNC = decoratedName ? decoratedName : "";
  if (accType != DT_STRING) acc.string = MRSTRING{0, 0};
  native::NativeProcedure procedure;
  procedure.function = function;
  // A BASIC procedure ('B') is no external function; neither is a name whose
  // letters no native call can take.
  if (!native::parseSignature(decoratedName, procedure.signature) ||
      !native::prepareProcedure(procedure)) {
    ERRCODE = mirel::ERR_INTERNAL;
  } else {
    unsigned char result[32] = {};
    short code = native::callProcedure(procedure, static_cast<const unsigned char*>(arguments),
                                       procedure.signature.blockBytes, result);
    int16_t type = native::resultDataType(procedure.signature);
    if (code != 0)
      ERRCODE = code;
    else if (type == DT_VOID)
      accSetNumber(0.0);
    else
      vm::accTakeResult(*this, type, result);
  }
  THISVM = saved;
}
