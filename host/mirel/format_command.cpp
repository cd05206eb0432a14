#include "host/mirel/format_command.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "common/module_view.h"
#include "compiler/format/format_source.h"
#include "compiler/modulefile/module_file.h"
#include "host/embed/compile_program.h"
#include "host/embed/program_file.h"
#include "host/mirel/diagnostics.h"
#include "host/mirel/line_diff.h"

namespace mirel::host {

namespace {

bool readFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  text = bytes.str();
  return !in.bad();
}

// The module file of `text` compiled in a child process. An image holds
// values that depend on what the process compiled before, so both texts
// are compiled from the same state: each in a fork of this process.
bool compiledModule(const std::string& path, const std::string& text, const RunOptions& options,
                    const std::string& module, std::string& bytes) {
  std::fflush(nullptr);
  pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    PROGRAMIMAGE* image = compileProgram(
        path.c_str(), text.c_str(), options, [](void*, const CompileDiagnostic&) {}, nullptr);
    bool ok = image && SaveModuleFile(*image, module.c_str()) == 0;
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0)
    if (errno != EINTR) return false;
  bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && readFile(module, bytes);
  std::remove(module.c_str());
  return ok;
}

// Whether both texts compile to the same module, byte for byte.
bool sameModule(const std::string& path, const std::string& original, const std::string& formatted,
                const RunOptions& options) {
  const char* tmp = std::getenv("TMPDIR");
  std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/mirel-fmt-XXXXXX";
  if (!mkdtemp(folder.data())) return false;
  std::string first, second;
  bool same = compiledModule(path, original, options, folder + "/original.mrm", first) &&
              compiledModule(path, formatted, options, folder + "/formatted.mrm", second) &&
              first == second;
  rmdir(folder.c_str());
  return same;
}

// Replaces `path` by `text` through a temporary file beside it, so that the
// file is either the old or the new text; the permissions are kept.
std::string replaceFile(const std::string& path, const std::string& text) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return std::strerror(errno);
  std::string temporary = path + ".fmt-XXXXXX";
  int fd = mkstemp(temporary.data());
  if (fd < 0) return std::strerror(errno);
  const char* p = text.data();
  size_t left = text.size();
  int error = 0;
  while (left > 0 && error == 0) {
    ssize_t n = write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = errno;
    } else {
      p += n;
      left -= size_t(n);
    }
  }
  if (error == 0 && fchmod(fd, info.st_mode & 07777) != 0) error = errno;
  if (error == 0 && fsync(fd) != 0) error = errno;
  if (close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    unlink(temporary.c_str());
    return std::strerror(error);
  }
  return "";
}

// 0 formatted (or already so), 1 not.
int formatFile(const std::string& path, bool check, const RunOptions& options) {
  std::string refusal = checkProgramFile(path, true);
  if (!refusal.empty()) {
    std::fprintf(stderr, "mirel: %s\n", refusal.c_str());
    return 1;
  }
  std::string text;
  if (!readFile(path, text)) {
    std::fprintf(stderr, "mirel: cannot read '%s'\n", path.c_str());
    return 1;
  }
  DiagnosticReporter reporter(path, options.diagnostics);
  // Both texts are compiled from memory, so that only their text differs.
  PROGRAMIMAGE* original = compileProgram(
      path.c_str(), text.c_str(), options,
      [](void* context, const CompileDiagnostic& diagnostic) {
        static_cast<DiagnosticReporter*>(context)->compileDiagnostic(diagnostic);
      },
      &reporter);
  reporter.finish();
  if (!original) {
    std::fprintf(stderr, "mirel: '%s' does not compile; left as it is\n", path.c_str());
    return 1;
  }
  format::FormatResult result = format::FormatSource(text);
  int status = 0;
  if (result.status != 0) {
    std::fprintf(stderr, "mirel: '%s': out of memory while formatting\n", path.c_str());
    status = 1;
  } else if (result.changed) {
    if (!sameModule(path, text, result.text, options)) {
      // The formatter must never change a program; keep the file.
      std::fprintf(stderr,
                   "mirel: '%s': the formatted text would compile differently; left as it is\n",
                   path.c_str());
      status = 1;
    } else if (check) {
      std::fputs(unifiedDiff(text, result.text, path, path + " (formatted)").c_str(), stdout);
      status = 1;
    } else {
      std::string problem = replaceFile(path, result.text);
      if (!problem.empty()) {
        std::fprintf(stderr, "mirel: cannot write '%s': %s\n", path.c_str(), problem.c_str());
        status = 1;
      }
    }
  }
  destroyProgramImage(original);
  return status;
}

}  // namespace

int formatFiles(const std::vector<std::string>& files, bool check, const RunOptions& options) {
  RunOptions quiet = options;
  quiet.warningLevel = 0;  // only errors keep a file from being formatted
  quiet.listing = false;
  int status = 0;
  for (const std::string& file : files)
    if (formatFile(file, check, quiet) != 0) status = 1;
  return status;
}

}  // namespace mirel::host
