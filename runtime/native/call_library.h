// libffi, opened with dlopen on the first native call, so that a program
// that calls no shared library does not load it (nor a process that embeds
// the run time). The functions and types the calls use are looked up once.
#pragma once
#include <ffi.h>

#include "common/visibility.h"

namespace mirel::native {

struct CallLibrary {
  decltype(&::ffi_prep_cif) prepCif;
  decltype(&::ffi_call) call;
  ffi_type* sint16;
  ffi_type* sint32;
  ffi_type* double_;
  ffi_type* pointer;
  ffi_type* void_;
};

// The file name dlopen is given (the soname the build found).
MIREL_EXPORT const char* callLibraryName();

// libffi, loaded on the first call; null when it cannot be loaded or lacks
// one of its functions (then it is not tried again).
MIREL_EXPORT const CallLibrary* callLibrary();

}  // namespace mirel::native
