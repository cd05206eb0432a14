// A run confined for programs nobody has checked (mirel --sandbox DIR and
// the embedding interface's Program::setSandbox): file channels and file
// operations reach only names below the folder (relative names start
// there), RUN is refused, and DECLARE ... LIB libraries are not loaded.
#pragma once
#include <string>

#include "platform/file_guard.h"

namespace mirel::host {

// Installs the confinement for its lifetime and restores the guard that
// was installed before.
class Sandbox {
 public:
  Sandbox() = default;
  ~Sandbox();
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  // Opens `folder` and confines from now on; false with the line to show
  // ("cannot use 'box' as the sandbox: No such file or directory").
  bool enter(const std::string& folder, std::string& problem);

 private:
  int folder_ = -1;
  corekit::FileGuard previous_;
};

}  // namespace mirel::host
