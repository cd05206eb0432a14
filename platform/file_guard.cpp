/*
 * Keeps one process-wide guard by value and answers permission questions from it, turning a null
 * path into empty text.
 */
#include "platform/file_guard.h"

namespace corekit {

namespace {
FileGuard g_guard;
}

void setFileGuard(const FileGuard& guard) { g_guard = guard; }

bool filePathAllowed(const char* path) {
  return g_guard.pathAllowed == nullptr || g_guard.pathAllowed(path ? path : "");
}

bool processStartAllowed() { return g_guard.processesAllowed; }

}  // namespace corekit
