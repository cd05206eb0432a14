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
  FarPtr block = corekit::farAllocZero(uint16_t(size), corekit::FAR_KIND_RECORD);
  store<FarPtr>(variable, block);
  if (!block) {
    NERROR = ERR_OUT_OF_MEMORY;
    return;
  }
  m->objectReg = block;
  // A record nothing refers to any more when the program is unloaded is
  // released then, with the module whose data block names it.
  corekit::farSetOwner(block, corekit::farSelector(m->image->zoneBase[0]));
}

void opDispose() {
  unsigned char* variable = placeBytes(4);
  if (!variable) return;
  FarPtr block = load<FarPtr>(variable);
  // The variable is cleared first: it may lie inside the record itself.
  store<FarPtr>(variable, 0);
  // Only a record that NEW made is released; a null, stale or inner
  // pointer, or one to a block of another kind, is refused.
  if (block == 0 || !corekit::farFreeKind(block, corekit::FAR_KIND_RECORD))
    NERROR = ERR_BAD_POINTER;
}

}  // namespace mirel::vm
