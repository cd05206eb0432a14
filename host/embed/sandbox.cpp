/*
 * Swaps the process's file guard for one tied to an open folder descriptor, and puts the old guard
 * back before closing that descriptor.
 */
#include "host/embed/sandbox.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace mirel::host {

Sandbox::~Sandbox() {
  if (folder_ < 0) return;
  corekit::setFileGuard(previous_);
  ::close(folder_);
}

bool Sandbox::enter(const std::string& folder, std::string& problem) {
  int fd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    problem = "cannot use '" + folder + "' as the sandbox: " + std::strerror(errno);
    return false;
  }
  // Entering again keeps the guard saved the first time, so the destructor restores the one from
  // before any confinement.
  if (folder_ >= 0) {
    ::close(folder_);
  } else {
    previous_ = corekit::fileGuard();
  }
  folder_ = fd;
  corekit::FileGuard guard = previous_;
  guard.processesAllowed = false;
  guard.librariesAllowed = false;
  guard.folder = fd;
  corekit::setFileGuard(guard);
  return true;
}

}  // namespace mirel::host
