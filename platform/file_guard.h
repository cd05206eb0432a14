// What a BASIC program may do to the file system, to processes and to
// native code. By default everything the system allows; a host that runs
// programs it does not trust (the fuzz targets, mirel --sandbox) confines
// them: to names it allows, to names below one folder, without RUN and
// without native libraries. A refused operation is reported by the run time
// as access denied.
#pragma once
#include <sys/types.h>

#include <string>

#pragma GCC visibility push(default)
namespace corekit {

struct FileGuard {
  // True when a program may open, create, remove or enter `path`; null
  // allows every path.
  bool (*pathAllowed)(const char* path) = nullptr;
  // False refuses RUN.
  bool processesAllowed = true;
  // False: DECLARE ... LIB libraries are not loaded (the loader refuses them).
  bool librariesAllowed = true;
  // An open folder (kept open by the host) that confines every name: a
  // relative name starts there (or in the folder below it that CHDIR chose);
  // an absolute name, or one that leads out through ".." or a symbolic
  // link, is refused. -1: names go to the system as given.
  int folder = -1;
};

// Installs the guard (copied); FileGuard{} restores the default. The folder
// CHDIR chose below a guard's folder is forgotten.
void setFileGuard(const FileGuard& guard);
const FileGuard& fileGuard();
bool filePathAllowed(const char* path);
bool processStartAllowed();
bool nativeLibrariesAllowed();

// open(2) of `path` under the guard: -1 with errno, EACCES when the guard
// refuses the name.
int guardedOpen(const char* path, int flags, mode_t mode);

// A name for the *at calls (unlinkat, mkdirat, renameat2): the folder that
// holds its last part (AT_FDCWD without a guard's folder) and that part.
class GuardedName {
 public:
  GuardedName() = default;
  ~GuardedName();
  GuardedName(const GuardedName&) = delete;
  GuardedName& operator=(const GuardedName&) = delete;
  // False with errno (EACCES when the guard refuses the name).
  bool resolve(const char* path);
  int folder() const { return folder_; }
  const char* leaf() const { return leaf_.c_str(); }

 private:
  int folder_ = -100;  // AT_FDCWD
  bool owned_ = false;
  std::string leaf_;
};

// chdir(2) under the guard: below a guard's folder only the guard's own
// current folder changes. 0, or -1 with errno.
int guardedChangeFolder(const char* path);

}  // namespace corekit
#pragma GCC visibility pop
