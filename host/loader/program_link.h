// Loading a program for a run: the image together with the LIBRARY
// modules it names (found beside its source or in the include folder),
// linked with the run time's procedures, the host's commands and the shared
// libraries of DECLARE ... LIB.
#pragma once
#include <string>

#include "common/image.h"
#include "host/loader/load_error.h"
#include "host/loader/loader.h"

namespace mirel::host {

// Returns the loaded program, or null with `error` set and in `where` the
// name of the module it concerns.
LoadedProgram* linkProgram(PROGRAMIMAGE* image, const char* source, HOSTLINK* hostLink,
                           const std::string& includeDir, LoadError& error, std::string& where);

}  // namespace mirel::host
