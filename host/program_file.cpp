/*
 * Checks that a program file can be opened and is not a directory, and that a source holds no NUL
 * bytes, before it is used. The result is the message to show, or an empty string when nothing was
 * found.
 */
#include "host/program_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace mirel::host {

std::string checkProgramFile(const std::string& path, bool source) {
  auto refuse = [&](const char* reason) { return "cannot open '" + path + "': " + reason; };
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return refuse(std::strerror(errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    // Saved first, because close may change errno.
    int e = errno;
    ::close(fd);
    return refuse(std::strerror(e));
  }
  // Opening a directory read-only succeeds, so it has to be refused here.
  if (S_ISDIR(st.st_mode)) {
    ::close(fd);
    return refuse(std::strerror(EISDIR));
  }
  std::string problem;
  if (source) {
    char buffer[65536];
    for (;;) {
      ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        problem = refuse(std::strerror(errno));
        break;
      }
      if (n == 0) break;
      if (std::memchr(buffer, 0, size_t(n))) {
        problem = refuse("not a text file (it holds NUL bytes)");
        break;
      }
    }
  }
  ::close(fd);
  return problem;
}

}  // namespace mirel::host
