/*
 * Loads the readline library at run time, so the program can start without it, and hands out its
 * entry points as one table. The first call to readlineLibrary does the work and later calls
 * return the same answer, the table or null.
 */
#include "host/mirel/readline_library.h"

#include <dlfcn.h>

#include <mutex>

#ifndef MIREL_READLINE_SONAME
#define MIREL_READLINE_SONAME "libreadline.so.8"
#endif

namespace mirel::host {

namespace {

template <typename T>
bool lookUp(void* handle, const char* name, T& into) {
  into = reinterpret_cast<T>(dlsym(handle, name));
  return into != nullptr;
}

bool load(ReadlineLibrary& library) {
  // Kept open for the life of the process, as a linked library would be.
  void* handle = dlopen(MIREL_READLINE_SONAME, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return false;
  bool found = lookUp(handle, "readline", library.readline) &&
               lookUp(handle, "add_history", library.addHistory) &&
               lookUp(handle, "clear_history", library.clearHistory) &&
               lookUp(handle, "rl_instream", library.instream) &&
               lookUp(handle, "rl_outstream", library.outstream);
  // Pointers already filled in are stale after this, but loaded stays false and the table is not
  // handed out.
  if (!found) dlclose(handle);
  return found;
}

}  // namespace

const ReadlineLibrary* readlineLibrary() {
  static ReadlineLibrary library{};
  static bool loaded = false;
  static std::once_flag once;
  std::call_once(once, [] { loaded = load(library); });
  return loaded ? &library : nullptr;
}

}  // namespace mirel::host
