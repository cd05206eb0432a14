#include "fuzz/fuzz_engine.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "common/module_view.h"
#include "compiler/driver/compile_job.h"
#include "host/loader/image_run.h"
#include "platform/console_sink.h"
#include "platform/far_memory.h"
#include "platform/file_guard.h"
#include "runtime/vm/vm.h"

namespace mirel::fuzz {

namespace {

// Boxes answer OK, input has ended (Cancel): a run can never wait.
class SilentConsole : public panekit::ConsoleSink {
 public:
  int showMessageBox(const panekit::MessageBoxRequest&) override { return 1; }
  bool readInputLine(const panekit::InputRequest&, corekit::CoreString&) override { return false; }
};

uint8_t IgnoreDiagnostic(const char*, int16_t, int16_t, int16_t) { return 1; }

// Inputs are untrusted programs: they may touch only relative names that
// stay below the working folder, and may start no process.
bool SandboxedPath(const char* path) {
  if (path[0] == '/' || path[0] == '\0') return false;
  for (const char* p = path; *p;) {
    if (p[0] == '.' && p[1] == '.' && (p[2] == '/' || p[2] == '\0')) return false;
    while (*p && *p != '/') ++p;
    while (*p == '/') ++p;
  }
  return true;
}

}  // namespace

void prepareProcess() {
  static bool prepared = false;
  if (prepared) return;
  prepared = true;
  static SilentConsole console;
  panekit::setConsoleSink(&console);
  corekit::farSetCap(FAR_MEMORY_CAP);
  corekit::FileGuard guard;
  guard.pathAllowed = &SandboxedPath;
  guard.processesAllowed = false;
  corekit::setFileGuard(guard);
}

const std::string& scratchFolder() {
  static std::string folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "mirel_fuzz_XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return std::string();
    return pattern;
  }();
  static bool removedAtExit = [] {
    std::atexit([] {
      std::error_code ignored;
      if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
    });
    return true;
  }();
  (void)removedAtExit;
  return folder;
}

PROGRAMIMAGE* compileText(const std::string& source) {
  CompileOptions options{};
  options.reportProc = &IgnoreDiagnostic;
  options.sourceName = "fuzz.bas";
  options.sourceText = source.c_str();
  options.warningLevel = 2;
  options.lineNumbers = 1;
  return COMPILER(&options, nullptr);
}

PROGRAMIMAGE* recompile(PROGRAMIMAGE* image) {
  CompileOptions options{};
  options.reportProc = &IgnoreDiagnostic;
  options.warningLevel = 2;
  return COMPILER(&options, image);
}

int loadAndRun(PROGRAMIMAGE* image) {
  ImageRun run(image);
  if (!run.loaded()) return run.loadError();
  VM& machine = run.machine();
  int code = 0;
  for (int step = 0; step < STEP_LIMIT && machine.ISRUNNING(); ++step) {
    code = machine.STEP();
    if (code >= FIRST_FATAL_ERROR) break;
  }
  return code;
}

}  // namespace mirel::fuzz
