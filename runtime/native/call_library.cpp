/*
 * Binds libffi at run time. The first callLibrary call runs load, which opens the library and
 * fills one static table through lookUp; threads arriving meanwhile wait for it. Callers get the
 * table only if every symbol was found, so they need to test just the returned pointer.
 */
#include "runtime/native/call_library.h"

#include <dlfcn.h>

#include <mutex>

namespace mirel::native {

namespace {

#ifndef MIREL_LIBFFI_SONAME
#define MIREL_LIBFFI_SONAME "libffi.so.8"
#endif

// For the ffi_type names, dlsym gives the address of a variable, which is itself the ffi_type
// pointer wanted.
template <typename T>
bool lookUp(void* handle, const char* name, T& into) {
  into = reinterpret_cast<T>(dlsym(handle, name));
  return into != nullptr;
}

bool load(CallLibrary& library) {
  // Kept open for the life of the process: prepared calls point into it.
  void* handle = dlopen(MIREL_LIBFFI_SONAME, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return false;
  bool found = lookUp(handle, "ffi_prep_cif", library.prepCif) &&
               lookUp(handle, "ffi_call", library.call) &&
               lookUp(handle, "ffi_type_sint16", library.sint16) &&
               lookUp(handle, "ffi_type_sint32", library.sint32) &&
               lookUp(handle, "ffi_type_double", library.double_) &&
               lookUp(handle, "ffi_type_pointer", library.pointer) &&
               lookUp(handle, "ffi_type_void", library.void_);
  // Pointers already stored are invalid after this close, which is why callLibrary returns null
  // instead of a partly filled table.
  if (!found) dlclose(handle);
  return found;
}

}  // namespace

const char* callLibraryName() { return MIREL_LIBFFI_SONAME; }

const CallLibrary* callLibrary() {
  static CallLibrary library{};
  static bool loaded = false;
  static std::once_flag once;
  std::call_once(once, [] { loaded = load(library); });
  return loaded ? &library : nullptr;
}

}  // namespace mirel::native
