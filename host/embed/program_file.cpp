/*
 * Opens a program file once and either fills the caller's buffer or returns the line to show; an
 * empty string means success. The plain check is the same read with its bytes thrown away. A
 * separate lookup finds the source whose lines belong to a program.
 */
#include "host/embed/program_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "compiler/input/source_file.h"

namespace mirel::host {

std::string readProgramFile(const std::string& path, bool source, std::string& bytes) {
  bytes.clear();
  auto refuse = [&](const char* reason) { return "cannot open '" + path + "': " + reason; };
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return refuse(std::strerror(errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    // close() may overwrite errno, so the reason is saved first.
    int e = errno;
    ::close(fd);
    return refuse(std::strerror(e));
  }
  if (S_ISDIR(st.st_mode)) {
    ::close(fd);
    return refuse(std::strerror(EISDIR));
  }
  std::string problem;
  // For a module only opening and the directory test count, and bytes stays empty.
  if (source) {
    // One byte past the compiler's limit is enough for it to report the
    // program as too big; a file without end is not read further.
    char buffer[65536];
    while (bytes.size() <= SOURCE_FILE_LIMIT) {
      ssize_t n = ::read(fd, buffer, sizeof buffer);
      // A signal interrupted the read before it got data, so it is simply repeated.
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
      bytes.append(buffer, size_t(n));
    }
  }
  ::close(fd);
  // A refused file leaves no partial contents behind.
  if (!problem.empty()) bytes.clear();
  return problem;
}

std::string checkProgramFile(const std::string& path, bool source) {
  std::string bytes;
  return readProgramFile(path, source, bytes);
}

std::string sourceFileOf(const PROGRAMIMAGE& image, const std::string& program) {
  bool module = program.size() > 4 && program.compare(program.size() - 4, 4, ".mrm") == 0;
  if (!module) return program;
  if (!image.sourceName || !*image.sourceName) return "";
  std::string recorded = image.sourceName;
  std::string lower = recorded;
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  // The recorded name wins; "DEMO.BAS" is then tried as "demo.bas".
  for (const std::string& candidate : {recorded, lower})
    if (::access(candidate.c_str(), R_OK) == 0) return candidate;
  return "";
}

}  // namespace mirel::host
