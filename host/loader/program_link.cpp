#include "host/loader/program_link.h"

#include <vector>

#include "host/loader/library_modules.h"
#include "host/loader/native_resolver.h"

namespace mirel::host {

LoadedProgram* linkProgram(PROGRAMIMAGE* image, const char* source, HOSTLINK* hostLink,
                           const std::string& includeDir, LoadError& error, std::string& where) {
  // The link entries of native procedures point into the resolver: it lives
  // as long as the process.
  static NativeResolver resolver;
  LibraryModules libraries;
  where = source;
  if (!libraries.collect(image, source, includeDir, error, where)) return nullptr;
  std::vector<PROGRAMIMAGE*> images{image};
  images.insert(images.end(), libraries.images().begin(), libraries.images().end());
  return loadProgram(images.data(), int(images.size()), &resolver, hostLink, error);
}

}  // namespace mirel::host
