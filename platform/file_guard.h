// What a BASIC program may do to the file system and to processes. By
// default everything the system allows; a host that runs programs it does
// not trust (the fuzz targets) confines them, for example to relative names
// below its working folder and no RUN. A refused operation is reported by
// the run time as access denied.
#pragma once

#pragma GCC visibility push(default)
namespace corekit {

struct FileGuard {
  // True when a program may open, create, remove or enter `path`; null
  // allows every path.
  bool (*pathAllowed)(const char* path) = nullptr;
  // False refuses RUN.
  bool processesAllowed = true;
};

// Installs the guard (copied); FileGuard{} restores the default.
void setFileGuard(const FileGuard& guard);
bool filePathAllowed(const char* path);
bool processStartAllowed();

}  // namespace corekit
#pragma GCC visibility pop
