#include "host/formats/container_library.h"

#include <dlfcn.h>
#include <unistd.h>

#include <mutex>

namespace mirel::formats {

namespace {

struct Loaded {
  const ContainerLibrary* library = nullptr;
  std::string why;
};

// The folder of the file (library or program) that holds this code, with
// its trailing slash; empty when the loader cannot tell.
std::string ownFolder() {
  Dl_info info;
  if (dladdr(reinterpret_cast<void*>(&containerLibrary), &info) == 0 || !info.dli_fname) return {};
  std::string path = info.dli_fname;
  // The program itself may be named as it was started (a relative path,
  // wrong after a change of folder): its own file then.
  if (path.empty() || path[0] != '/') {
    char own[4096];
    ssize_t n = readlink("/proc/self/exe", own, sizeof own - 1);
    if (n <= 0) return {};
    path.assign(own, size_t(n));
  }
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

Loaded load() {
  Loaded result;
  std::string folder = ownFolder();
  if (folder.empty()) {
    result.why = std::string("cannot find ") + CONTAINER_LIBRARY_FILE +
                 " (the folder of this program is not known)";
    return result;
  }
  // Beside libmrdoc.so, or in the lib folder beside a program's bin folder.
  // Never through the search path: the module is the engine's own.
  void* handle = nullptr;
  std::string tried;
  for (const char* relative : {"", "../lib/"}) {
    std::string path = folder + relative + CONTAINER_LIBRARY_FILE;
    // Kept open for the life of the process, as a linked library would be.
    handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle) break;
    const char* detail = dlerror();
    if (!tried.empty()) tried += "; ";
    tried += detail ? detail : path;
  }
  if (!handle) {
    result.why = std::string("cannot load ") + CONTAINER_LIBRARY_FILE + " (" + tried + ")";
    return result;
  }
  auto entry = reinterpret_cast<ContainerLibraryEntry>(dlsym(handle, CONTAINER_LIBRARY_ENTRY));
  const ContainerLibrary* library = entry ? entry() : nullptr;
  if (!library || library->version != CONTAINER_LIBRARY_VERSION ||
      library->size != sizeof(ContainerLibrary)) {
    dlclose(handle);
    result.why =
        std::string(CONTAINER_LIBRARY_FILE) + " is not the one this program was built with";
    return result;
  }
  result.library = library;
  return result;
}

}  // namespace

const ContainerLibrary* containerLibrary(std::string* why) {
  static Loaded loaded;
  static std::once_flag once;
  std::call_once(once, [] { loaded = load(); });
  if (!loaded.library && why) *why = loaded.why;
  return loaded.library;
}

}  // namespace mirel::formats
