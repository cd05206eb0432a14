// What a mirel_program handle holds: the compiled image, its loaded data,
// the host's callbacks, the stop request and the last failure. Shared by
// the files of the C interface.
#pragma once
#include <atomic>
#include <string>

#include "common/image.h"
#include "host/embed/api_host.h"
#include "host/embed/message_text.h"
#include "host/embed/mirel.h"
#include "host/embed/sandbox.h"
#include "host/loader/loader.h"
#include "runtime/vm/vm.h"

struct mirel_program {
  mirel::PROGRAMIMAGE* image = nullptr;
  mirel::LoadedProgram* loaded = nullptr;
  bool ran = false;            // the loaded data has seen a run of the main program
  bool active = false;         // it runs (a run or a call)
  bool utf8TextFiles = false;  // files in UTF-8 with LF line ends
  std::atomic<bool> stopRequested{false};
  mirel::embed::HostCallbacks callbacks;
  mirel::embed::ApiHostLink link{callbacks};
  int errorCode = 0;
  int errorLine = 0;
  std::string errorText;   // UTF-8
  std::string textResult;  // the text a call returned last (UTF-8)
  std::string sandbox;     // the folder that confines loads, runs and calls; empty: none

  ~mirel_program();
};

namespace mirel::embed {

// Marks the program as running for its lifetime.
struct ActiveProgram {
  explicit ActiveProgram(mirel_program& p) : program(p) { program.active = true; }
  ~ActiveProgram() { program.active = false; }
  ActiveProgram(const ActiveProgram&) = delete;
  ActiveProgram& operator=(const ActiveProgram&) = delete;
  mirel_program& program;
};

// Records a failure (0 clears it) with the message text of `code` and
// `argument`; returns the code.
int fail(mirel_program& program, int code, const char* argument = nullptr, int line = 0);
// Confines what the program does while `sandbox` lives, when the program
// has a sandbox folder; 0, or ERR_PATH_NOT_FOUND (recorded) when the
// folder cannot be opened.
int confine(mirel_program& program, host::Sandbox& sandbox);
// Loads the program afresh; 0 or the loader's code.
int loadAfresh(mirel_program& program);
// Loads it when nothing is loaded; 0 or the loader's code.
int ensureLoaded(mirel_program& program);

// Gives the machine's channels the program's file format.
void useTextFiles(VM& vm, const mirel_program& program);
// UTF-8 text as engine text (host::engineToConsole goes back).
std::string toEngine(std::string_view text);

}  // namespace mirel::embed
