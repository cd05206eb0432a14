// A listing of a program image for people: header, code with opcode names,
// modes and flags, the constant pool, the descriptor records and the names.
#pragma once
#include <cstdio>

#include "common/image.h"

namespace mirel::host {

void disassemble(const PROGRAMIMAGE& image, FILE* out);

}  // namespace mirel::host
