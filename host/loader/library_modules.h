// LIBRARY modules: a program that names one with the LIBRARY metacommand
// is loaded together with that module's file, found beside the program or
// in the --include folder, and so on for the modules those name in turn.
//
// The image records a LIBRARY module as a library record ('D') that no
// procedure names with LIB (those are the shared libraries of DECLARE ...
// LIB, which the native resolver opens). The file is looked for under the
// name as written, then in lower case, each with ".mrm" appended unless the
// name ends with it. A module that is found nowhere is ERR_LIBRARY_NOT_FOUND with its
// name; a file that cannot be read is refused with its own load error.
#pragma once
#include <string>
#include <vector>

#include "common/image.h"
#include "host/loader/load_error.h"

namespace mirel::host {

class LibraryModules {
 public:
  LibraryModules() = default;
  ~LibraryModules();
  LibraryModules(const LibraryModules&) = delete;
  LibraryModules& operator=(const LibraryModules&) = delete;

  // Reads every LIBRARY module that `program` (read from programPath, a
  // source or a module file) needs. On failure error is set and `where`
  // names the file the error belongs to.
  bool collect(PROGRAMIMAGE* program, const std::string& programPath, const std::string& includeDir,
               LoadError& error, std::string& where);

  // The images read, in the order they were found (the program not among them).
  const std::vector<PROGRAMIMAGE*>& images() const { return images_; }

 private:
  bool collectFrom(PROGRAMIMAGE* image, const std::string& folder, LoadError& error,
                   std::string& where);

  std::string includeDir_;
  std::vector<std::string> paths_;  // real paths of the program and the modules read
  std::vector<PROGRAMIMAGE*> images_;
};

// The names of the LIBRARY modules an image names, in record order.
std::vector<std::string> libraryModuleNames(const PROGRAMIMAGE& image);

}  // namespace mirel::host
