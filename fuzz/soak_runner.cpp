// Long-running soak: compiles one program and runs it step by step, loading
// it again each time it ends, until the given number of machine steps has
// run. Every 10^8 steps it prints a progress line with the far memory in
// use, so that scripts/soak.sh can set it beside the resident memory it
// samples. Exit status 0 when every run ended normally.
//
// With --stream the program runs as under mirel run: its screen text goes
// through the mirel command's console to standard output line by line (and
// is not kept), and the machine's application pumps messages, so that its
// timers fire. The progress lines then go to standard error.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/fuzz_engine.h"
#include "host/loader/image_run.h"
#include "host/mirel/console_host.h"
#include "platform/application.h"
#include "platform/far_memory.h"
#include "runtime/vm/vm.h"

namespace mirel {
namespace {

constexpr uint64_t REPORT_EVERY = 100000000;

// Runs the program once, at most `budget` steps; adds the steps run to
// `steps`. Returns the code that ended the run (0 normal or cut off).
int runOnce(PROGRAMIMAGE* image, panekit::APPLICATION* application, FILE* progress, uint64_t budget,
            uint64_t& steps, uint64_t& nextReport) {
  ImageRun run(image, application);
  if (!run.loaded()) return run.loadError();
  VM& machine = run.machine();
  int code = 0;
  for (uint64_t done = 0; done < budget && machine.ISRUNNING() && code == 0; ++done) {
    // As the machine's own loop does: the message pump every 32 steps.
    if (application && (done & 31) == 0) application->processPendingMessages();
    code = machine.STEP();
    if (++steps == nextReport) {
      std::fprintf(progress, "steps %" PRIu64 " far_bytes %zu far_blocks %zu\n", steps,
                   corekit::farInUse(), corekit::farLiveBlocks());
      std::fflush(progress);
      nextReport += REPORT_EVERY;
    }
  }
  return code;
}

}  // namespace
}  // namespace mirel

int main(int argc, char** argv) {
  bool stream = argc == 4 && std::string(argv[1]) == "--stream";
  if (stream) ++argv, --argc;
  if (argc != 3) {
    std::fprintf(stderr, "usage: mirel_soak [--stream] PROGRAM.bas STEPS\n");
    return 64;
  }
  std::ifstream file(argv[1]);
  std::stringstream text;
  text << file.rdbuf();
  uint64_t total = std::strtoull(argv[2], nullptr, 10);
  mirel::fuzz::prepareProcess();
  mirel::PROGRAMIMAGE* image = mirel::fuzz::compileText(text.str());
  if (image == nullptr) {
    std::fprintf(stderr, "mirel_soak: %s does not compile\n", argv[1]);
    return 1;
  }
  std::optional<mirel::host::ConsoleHost> console;
  std::optional<panekit::APPLICATION> application;
  FILE* progress = stdout;
  if (stream) {
    console.emplace(true, std::vector<int>{});
    panekit::setConsoleSink(&*console);
    application.emplace();
    progress = stderr;
  }
  uint64_t steps = 0, nextReport = mirel::REPORT_EVERY, runs = 0;
  while (steps < total) {
    ++runs;
    int code = mirel::runOnce(image, application ? &*application : nullptr, progress, total - steps,
                              steps, nextReport);
    if (code != 0) {
      std::fprintf(stderr,
                   "mirel_soak: run %" PRIu64 " ended with error %d after %" PRIu64 " steps\n",
                   runs, code, steps);
      return 2;
    }
  }
  std::fflush(stdout);
  std::fprintf(progress, "done steps %" PRIu64 " runs %" PRIu64 " far_bytes %zu far_blocks %zu\n",
               steps, runs, corekit::farInUse(), corekit::farLiveBlocks());
  return 0;
}
