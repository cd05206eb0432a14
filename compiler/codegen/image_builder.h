// The image builder: the last step of a successful compile job. It gives
// every procedure the program calls but does not define its link index,
// describes the symbol tables as descriptor records and a names section,
// joins them with the code and the constant pool into one module block, and
// fills the PROGRAMIMAGE around it (BuildImage, compiler/driver/build_image.h).
#pragma once
#include <cstdint>

#include "compiler/driver/build_image.h"

namespace mirel {

class CodeEmitter;

// Procedures of globalScope, then the methods of every class of typeTable,
// that were called but neither defined nor resolved: in that order they get
// the link indices 0, 1, ...; their chains of CALL operands are patched with
// 2 x index + 1 and they become external. Returns how many were linked.
uint16_t AssignLinkIndices(CodeEmitter& emitter);

// Names are stored with a length byte that counts the NUL: longer ones are cut.
constexpr uint16_t IMAGE_NAME_LIMIT = 254;

}  // namespace mirel
