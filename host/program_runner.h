// What `mirel run` and `mirel compile` do: compile a source with its
// diagnostics on standard error, load and link the image, run it on a
// machine, and report an untrapped error. Results are the command's exit
// codes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "common/image.h"
#include "common/visibility.h"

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
};

// The message text of a code with its argument, or "" when there is none.
MIREL_EXPORT std::string messageText(int code, const char* argument);

// Compiles `source` (a file name as given). Diagnostics go to standard error
// as SOURCE:LINE:COLUMN: error CODE: TEXT. Returns the image or null.
MIREL_EXPORT PROGRAMIMAGE* compileSource(const char* source, const RunOptions& options);

// Loads, links and runs the image; returns the exit code.
MIREL_EXPORT int runImage(PROGRAMIMAGE* image, const char* source, const RunOptions& options);

}  // namespace mirel::host
