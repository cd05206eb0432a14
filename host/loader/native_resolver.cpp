/*
 * Turns a procedure declared with LIB into a NativeProcedure for the machine to call: open
 * supplies the library handle, dlsym the function, and the letters of the decorated name the
 * signature. The resolver owns both libraries and procedures while link entries only point at
 * them, so it must outlive every program loaded with it.
 */
#include "host/loader/native_resolver.h"

#include <dlfcn.h>

#include <cctype>
#include <new>

#include "common/error_codes.h"
#include "platform/file_guard.h"
#include "runtime/native/call_library.h"
#include "runtime/native/native_call.h"

namespace mirel {

NativeResolver::NativeResolver() = default;

NativeResolver::~NativeResolver() {
  // The procedures hold function addresses inside the libraries, so they go before the libraries
  // are closed.
  procedures_.clear();
  for (Library& library : libraries_) dlclose(library.handle);
}

void* NativeResolver::open(const char* library, LoadError& error) {
  if (!corekit::nativeLibrariesAllowed()) {
    error.set(ERR_LIBRARY_NOT_FOUND, library);
    error.reason = "native libraries are not loaded in the sandbox";
    return nullptr;
  }
  for (const Library& open : libraries_)
    if (open.name == library) return open.handle;
  // RTLD_NOW makes a library with functions that cannot be resolved fail here and not in the
  // middle of a run.
  void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    error.set(ERR_LIBRARY_NOT_FOUND, library);
    return nullptr;
  }
  libraries_.push_back({library, handle});
  return handle;
}

bool NativeResolver::resolveNative(const LinkRequest& request, LINKENTRY& entry, LoadError& error) {
  if (!request.library) return false;
  void* handle = open(request.library, error);
  if (!handle) return false;

  // "ABS#CDD" with baseLength 3 is looked up as "ABS" and, if that is missing, as "abs".
  std::string base(request.name, request.baseLength);
  void* function = dlsym(handle, base.c_str());
  if (!function) {
    for (char& c : base) c = char(std::tolower(static_cast<unsigned char>(c)));
    function = dlsym(handle, base.c_str());
  }
  if (!function) return false;

  // The call must be one the letters describe: the block the caller pushes
  // and the result it takes; anything else would be read wrongly.
  auto procedure =
      std::unique_ptr<native::NativeProcedure>(new (std::nothrow) native::NativeProcedure);
  if (!procedure) {
    error.set(ERR_OUT_OF_MEMORY, "");
    return false;
  }
  procedure->function = function;
  // libffi, which makes the call, is opened now; without it no call can be made.
  if (!native::callLibrary()) {
    error.set(ERR_LIBRARY_NOT_FOUND, native::callLibraryName());
    return false;
  }
  // parseSignature must come first, as the other checks read what it fills in. Returning false
  // without an error makes linkEntry report ERR_PROCEDURE_NOT_FOUND.
  if (!native::parseSignature(request.name, procedure->signature) ||
      procedure->signature.blockBytes != request.argBytes ||
      native::resultDataType(procedure->signature) != request.resultType ||
      !native::prepareProcedure(*procedure))
    return false;
  // This plain pointer stays valid because the push_back below moves the ownership, not the
  // object.
  entry.target = procedure.get();
  entry.command = 0;
  procedures_.push_back(std::move(procedure));
  return true;
}

}  // namespace mirel
