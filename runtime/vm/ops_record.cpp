// Record blocks reached through pointer variables: NEW allocates one and
// makes it the object register's record, DISPOSE releases it.
#include "runtime/vm/handlers.h"

using corekit::FarPtr;
using namespace mirel;
using namespace mirel::vm;

namespace mirel::vm {

void opNew() {
  VM* m = CPU;
  int16_t size;
  if (!m->DOPOP(&size, DT_INTEGER)) return;
  unsigned char* variable = placeBytes(4);
  if (!variable) return;
  // The size is a 16-bit count of bytes: records up to 65535 bytes.
  FarPtr block = corekit::farAllocZero(uint16_t(size));
  store<FarPtr>(variable, block);
  if (!block) {
    NERROR = ERR_OUT_OF_MEMORY;
    return;
  }
  m->objectReg = block;
}

void opDispose() {
  unsigned char* variable = placeBytes(4);
  if (!variable) return;
  FarPtr block = load<FarPtr>(variable);
  // The variable is cleared first: it may lie inside the record itself.
  store<FarPtr>(variable, 0);
  // Only a block that NEW made (the start of a live block) is released; a
  // null, stale or inner pointer is refused.
  if (corekit::farBlockSize(block) == 0) {
    NERROR = ERR_BAD_POINTER;
    return;
  }
  corekit::farFree(block);
}

}  // namespace mirel::vm
