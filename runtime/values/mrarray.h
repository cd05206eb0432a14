// The array object behind every array variable. Until the array operations
// arrive, only its release is needed (variable cleanup).
#pragma once
#include "platform/far_memory.h"

// Destroys and releases the array object at `array`.
void destroyArrayObject(corekit::FarPtr array);
