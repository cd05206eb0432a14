// What `mirel run`, `mirel compile` and `mirel debug` share: compiling a
// source with its diagnostics on standard error, loading and linking the
// image, and the console around a running machine. Results are the
// command's exit codes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "common/image.h"
#include "common/visibility.h"
#include "host/builtin_resolver.h"
#include "host/console_host.h"
#include "host/diagnostics.h"
#include "host/loader.h"

namespace mirel::host {

enum ExitCode : int {
  EXIT_OK = 0,
  EXIT_COMPILE_FAILED = 1,
  EXIT_RUN_ERROR = 2,
  EXIT_LOAD_FAILED = 3,
  EXIT_USAGE = 64,
};

struct RunOptions {
  int warningLevel = 1;
  bool lineNumbers = true;
  bool nonvirtual = false;
  uint16_t stackSize = 0;
  std::string includeDir;
  bool listing = false;
  bool plain = false;
  std::vector<int> answers;
  bool traceHost = false;
  DiagnosticForm diagnostics = DiagnosticForm::ONE_LINE;
};

// The message text of a code with its argument (Windows-1252), or "".
MIREL_EXPORT std::string messageText(int code, const char* argument);

// Compiles `source` (a file name as given). Diagnostics go to `reporter`.
// Returns the image or null.
MIREL_EXPORT PROGRAMIMAGE* compileSource(const char* source, const RunOptions& options,
                                         DiagnosticReporter& reporter);

// The console of a run: the console host is the platform's sink and
// LPRINT's printer is standard output for its lifetime.
class MIREL_EXPORT RunConsole {
 public:
  explicit RunConsole(const RunOptions& options);
  ~RunConsole();
  RunConsole(const RunConsole&) = delete;
  RunConsole& operator=(const RunConsole&) = delete;
  ConsoleHost& host() { return host_; }

 private:
  ConsoleHost host_;
  panekit::ConsoleSink* previous_;
};

// Loads and links the image with the run time's procedures; on failure
// reports the loader's error on standard error and returns null.
MIREL_EXPORT LoadedProgram* loadForRun(PROGRAMIMAGE* image, const char* source, HOSTLINK* hostLink);

// Loads, links and runs the image; returns the exit code. An untrapped
// run-time error goes to `reporter`.
MIREL_EXPORT int runImage(PROGRAMIMAGE* image, const char* source, const RunOptions& options,
                          DiagnosticReporter& reporter);

}  // namespace mirel::host
