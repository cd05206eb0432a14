// The step of the job that turns a compiled program into its image.
#pragma once
#include <cstdint>

#include "common/image.h"

namespace mirel {

class CodeEmitter;

// Called only when no error was reported. `image` null: a new image;
// otherwise that image is rebuilt (it keeps its token stream, source name
// and procedure names). Null when the program does not fit (ERR_PROGRAM_TOO_BIG).
PROGRAMIMAGE* BuildImage(const char* sourceName, uint16_t stackSize, PROGRAMIMAGE* image,
                         CodeEmitter* emitter);

}  // namespace mirel
