#include "runtime/values/mrarray.h"

void destroyArrayObject(corekit::FarPtr array) { corekit::farFree(array); }
