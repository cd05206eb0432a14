#include "fuzz/fuzz_engine.h"

#include <fcntl.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "common/module_view.h"
#include "compiler/driver/compile_job.h"
#include "host/loader/image_run.h"
#include "platform/application.h"
#include "platform/console_sink.h"
#include "platform/far_memory.h"
#include "platform/file_guard.h"
#include "platform/timer.h"
#include "runtime/vm/vm.h"

namespace mirel::fuzz {

namespace {

// Boxes answer OK, input has ended (Cancel): a run can never wait. Screen
// text counts as shown line by line, as on a terminal, so that endless
// output costs no memory here either (and the forgetting is fuzzed too).
class SilentConsole : public panekit::ConsoleSink {
 public:
  int showMessageBox(const panekit::MessageBoxRequest&) override { return 1; }
  bool readInputLine(const panekit::InputRequest&, corekit::CoreString&) override { return false; }
  size_t screenTextGrown(panekit::ScreenTextId, std::string_view text) override {
    constexpr size_t LONGEST_KEPT_LINE = 64 * 1024;
    size_t lineEnd = text.rfind('\n');
    size_t open = lineEnd == std::string_view::npos ? text.size() : text.size() - lineEnd - 1;
    return open > LONGEST_KEPT_LINE ? text.size() : text.size() - open;
  }
};

// The timers' clock while fuzzing: it moves only when the harness says, so
// that timer events come where the input chooses, not when the host is slow.
uint64_t g_fuzzClock = 0;
uint64_t FuzzClock() { return g_fuzzClock; }

uint8_t IgnoreDiagnostic(const char*, int16_t, int16_t, int16_t) { return 1; }

// Inputs are untrusted programs: they may touch only relative names that
// stay below the working folder, and may start no process.
bool SandboxedPath(const char* path) {
  if (path[0] == '/' || path[0] == '\0') return false;
  for (const char* p = path; *p;) {
    // Each pass starts at a path component, so only a whole ".." is refused: "a/../b" fails, while
    // "a..b" and "..x" pass.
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
  panekit::setTimerClock(&FuzzClock);
  corekit::FileGuard guard;
  guard.pathAllowed = &SandboxedPath;
  guard.processesAllowed = false;
  corekit::setFileGuard(guard);
}

StepBudget::StepBudget(uint32_t codeSize)
    : reached_((size_t(codeSize) + 63) / 64), allowance_(stepAllowance(codeSize)) {}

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

int guardedScratchFolder() {
  static int fd = [] {
    const std::string& folder = scratchFolder();
    int opened = folder.empty() ? -1 : ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (opened < 0) std::abort();
    corekit::FileGuard guard = corekit::fileGuard();
    guard.folder = opened;
    corekit::setFileGuard(guard);
    return opened;
  }();
  return fd;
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

int loadAndRun(PROGRAMIMAGE* image, uint64_t timerSeed, bool forges) {
  const uint64_t refusedBefore = corekit::farRefusedReleases();
  int code = 0;
  {
    ImageRun run(image);
    code = run.loadError();
    // The pump of this application delivers the timers' time-outs.
    panekit::APPLICATION application;
    uint64_t chooser = timerSeed;
    StepBudget budget(run.loaded() ? run.machine().image->codeSize : 0);
    while (run.loaded() && run.machine().ISRUNNING()) {
      VM& machine = run.machine();
      if (chooser != 0) {
        // xorshift: about one step in 16 lets a second pass, so every
        // started timer falls due and its event comes at the next
        // statement start, wherever that is.
        chooser ^= chooser << 13, chooser ^= chooser >> 7, chooser ^= chooser << 17;
        if ((chooser & 15) == 0) {
          g_fuzzClock += 1000;
          application.processPendingMessages();
        }
      }
      code = machine.STEP();
      if (code >= FIRST_FATAL_ERROR || !budget.spend(machine.pc)) break;
    }
  }
  checkNoFarBlocksLeft(forges || corekit::farRefusedReleases() != refusedBefore);
  return code;
}

uint64_t timerSeedOf(const uint8_t* data, size_t size) {
  uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 1099511628211ull;
  return h | 1;
}

void checkNoFarBlocksLeft(bool orphansAllowed) {
  if (corekit::farLiveBlocks() == corekit::farPermanentBlocks()) return;
  size_t left = 0, pinned = 0, ofKind[corekit::FAR_KIND_MACHINE + 1] = {};
  for (uint32_t sel = 1; sel < 65536; ++sel) {
    const corekit::FarSegment& s = corekit::g_farSegments[sel];
    if (s.base == nullptr || s.pinned) {
      pinned += s.base != nullptr;
      continue;
    }
    ++left;
    if (s.kind <= corekit::FAR_KIND_MACHINE) ++ofKind[s.kind];
    if (orphansAllowed) corekit::farFree(corekit::FarPtr(sel) << 16);
  }
  pinned -= corekit::farPermanentBlocks();
  if (pinned == 0 && (left == 0 || orphansAllowed)) return;
  std::fprintf(stderr, "far memory leaked: %zu blocks, %zu of them pinned, live after unloading\n",
               left + pinned, pinned);
  for (unsigned k = 0; k <= corekit::FAR_KIND_MACHINE; ++k)
    if (ofKind[k]) std::fprintf(stderr, "  %zu unpinned of kind %u\n", ofKind[k], k);
  std::abort();
}

}  // namespace mirel::fuzz
