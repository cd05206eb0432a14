#include "platform/file_guard.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace corekit {

namespace {

struct GuardState {
  FileGuard guard;
  // The folder CHDIR chose, relative to guard.folder, without "." and ".."
  // parts; empty for the folder itself.
  std::string current;
  bool noOpenat2 = false;  // the kernel has no openat2: walk the name
};
GuardState g_state;

bool confined() { return g_state.guard.folder >= 0; }

// The name relative to the guard's folder; false for an absolute name.
bool relativeName(const char* path, std::string& name) {
  if (path[0] == '/') return false;
  name = g_state.current.empty() ? path : g_state.current + "/" + path;
  return true;
}

// The parts of a relative name with "." and ".." taken away; false when
// ".." would leave the folder.
bool normalParts(const std::string& name, std::vector<std::string>& parts) {
  parts.clear();
  size_t at = 0;
  while (at <= name.size()) {
    size_t end = name.find('/', at);
    if (end == std::string::npos) end = name.size();
    std::string part = name.substr(at, end - at);
    at = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (parts.empty()) return false;
      parts.pop_back();
    } else {
      parts.push_back(part);
    }
  }
  return true;
}

// Without openat2: one part after the other, no symbolic link followed at
// all (a link even to inside the folder is refused).
int walkBeneath(const std::string& name, int flags, mode_t mode) {
  std::vector<std::string> parts;
  if (!normalParts(name, parts)) return errno = EACCES, -1;
  int at = g_state.guard.folder;
  if (parts.empty()) return ::openat(at, ".", flags | O_CLOEXEC, mode);
  int folder = -1;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    int next = ::openat(folder < 0 ? at : folder, parts[i].c_str(),
                        O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    int error = errno;
    if (folder >= 0) ::close(folder);
    if (next < 0) return errno = error == ELOOP ? EACCES : error, -1;
    folder = next;
  }
  int fd = ::openat(folder < 0 ? at : folder, parts.back().c_str(), flags | O_NOFOLLOW | O_CLOEXEC,
                    mode);
  int error = errno;
  if (folder >= 0) ::close(folder);
  if (fd < 0) errno = error == ELOOP ? EACCES : error;
  return fd;
}

// Opens a name relative to the guard's folder, never leaving it.
int openBeneath(const std::string& name, int flags, mode_t mode) {
  if (!g_state.noOpenat2) {
    open_how how{};
    how.flags = uint64_t(flags | O_CLOEXEC);
    how.mode = (flags & (O_CREAT | O_TMPFILE)) ? mode : 0;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    const char* path = name.empty() ? "." : name.c_str();
    long fd = ::syscall(SYS_openat2, g_state.guard.folder, path, &how, sizeof how);
    if (fd >= 0) return int(fd);
    if (errno == EXDEV || errno == ELOOP) return errno = EACCES, -1;
    if (errno != ENOSYS && errno != EPERM) return -1;
    g_state.noOpenat2 = true;  // no openat2 here (or a filter refuses it)
  }
  return walkBeneath(name, flags, mode);
}

}  // namespace

void setFileGuard(const FileGuard& guard) {
  g_state.guard = guard;
  g_state.current.clear();
}

const FileGuard& fileGuard() { return g_state.guard; }

bool filePathAllowed(const char* path) {
  return g_state.guard.pathAllowed == nullptr || g_state.guard.pathAllowed(path ? path : "");
}

bool processStartAllowed() { return g_state.guard.processesAllowed; }

bool nativeLibrariesAllowed() { return g_state.guard.librariesAllowed; }

int guardedOpen(const char* path, int flags, mode_t mode) {
  if (!path) path = "";
  if (!filePathAllowed(path)) return errno = EACCES, -1;
  if (!confined()) return ::open(path, flags, mode);
  std::string name;
  if (*path == 0) return errno = ENOENT, -1;
  if (!relativeName(path, name)) return errno = EACCES, -1;
  return openBeneath(name, flags, mode);
}

GuardedName::~GuardedName() {
  if (owned_) ::close(folder_);
}

bool GuardedName::resolve(const char* path) {
  if (owned_) ::close(folder_);
  owned_ = false;
  folder_ = AT_FDCWD;
  if (!path) path = "";
  if (!filePathAllowed(path)) return errno = EACCES, false;
  if (!confined()) {
    leaf_ = path;
    return true;
  }
  std::string name;
  if (*path == 0) return errno = ENOENT, false;
  if (!relativeName(path, name)) return errno = EACCES, false;
  while (name.size() > 1 && name.back() == '/') name.pop_back();
  size_t slash = name.rfind('/');
  std::string parent = slash == std::string::npos ? "" : name.substr(0, slash);
  leaf_ = slash == std::string::npos ? name : name.substr(slash + 1);
  // "." and ".." name no entry of their folder that could be changed.
  if (leaf_.empty() || leaf_ == "." || leaf_ == "..") return errno = EACCES, false;
  int fd = openBeneath(parent, O_PATH | O_DIRECTORY, 0);
  if (fd < 0) return false;
  folder_ = fd;
  owned_ = true;
  return true;
}

int guardedChangeFolder(const char* path) {
  if (!path) path = "";
  if (!filePathAllowed(path)) return errno = EACCES, -1;
  if (!confined()) return ::chdir(path);
  std::string name;
  std::vector<std::string> parts;
  if (*path == 0) return errno = ENOENT, -1;
  if (!relativeName(path, name) || !normalParts(name, parts)) return errno = EACCES, -1;
  int fd = openBeneath(name, O_PATH | O_DIRECTORY, 0);
  if (fd < 0) return -1;
  ::close(fd);
  std::string current;
  for (const std::string& part : parts) current += (current.empty() ? "" : "/") + part;
  g_state.current = current;
  return 0;
}

}  // namespace corekit
